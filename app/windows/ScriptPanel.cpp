/*
 * Dock panel in which the user types SQL into a plain editor and runs it through a query named
 * "ExecuterSql" taken from the data module. A database refusal is shown in French, and success
 * with a short notice.
 */
#include "app/windows/ScriptPanel.h"

#include "data/DbError.h"
#include "data/SqlErrorText.h"
#include "data/TDatadeclaration.h"
#include "ui/Guarded.h"

#include <QHBoxLayout>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

ScriptPanel::ScriptPanel(TDatadeclaration &dm, QWidget *parent)
    : QDockWidget(QStringLiteral("Exécuter Un Script"), parent),
      ExecuterSql(dm.newQuery(QStringLiteral("ExecuterSql"))), m_editor(new QPlainTextEdit),
      m_execute(new QPushButton(QStringLiteral("Exécuter Script"))),
      m_close(new QPushButton(QStringLiteral("Fermer"))) {
    setObjectName(QStringLiteral("ScriptPanel"));
    // Without DockWidgetClosable the title bar has no close box, so the "Fermer" button, which
    // only hides the panel, is the way to put it away.
    setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetFloatable);
    m_editor->setObjectName(QStringLiteral("Memo"));
    m_editor->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_execute);
    buttons->addWidget(m_close);
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(m_editor);
    layout->addLayout(buttons);
    setWidget(content);

    connect(m_execute, &QPushButton::clicked, this, guarded(this, [this] { BtnExecuterClick(); }));
    connect(m_close, &QPushButton::clicked, this, &QWidget::hide);
}

ScriptPanel::~ScriptPanel() = default;

void ScriptPanel::BtnExecuterClick() {
    // The whole text is one statement, behind one blank.
    try {
        // Closing first lets the same query take new text on every click. An exception other than
        // DbError skips both message boxes and leaves the method.
        ExecuterSql->close();
        ExecuterSql->setSql(QLatin1Char(' ') + m_editor->toPlainText());
        ExecuterSql->open();
    } catch (const DbError &e) {
        QMessageBox::critical(this, QStringLiteral("Talvane"), sqlRefusalInFrench(e.message()));
        return;
    }
    QMessageBox::information(this, QStringLiteral("Talvane"), QStringLiteral("Sql Exécuté"));
}
