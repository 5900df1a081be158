/*
 * Builds the about window: a title panel, a selectable word-wrapped label and a Close button. The
 * label shows the version, the database path and the schema state. schemaState collects what each
 * missing upgrade step describes, and adds the TEJ tables when they are absent. An AppError while
 * checking yields an "illisible" state carrying its message, so the window still opens.
 */
#include "app/windows/AboutWindow.h"

#include "app/Subsystems.h"
#include "data/AppError.h"
#include "data/TDatadeclaration.h"
#include "db/SchemaUpgrade.h"
#include "tej/TejSchema.h"
#include "ui/BrowseWindow.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// What the upgrade check says of the database in use.
QString schemaState(TDatadeclaration &dm) {
    try {
        // missingSchemaSteps compares the program's step list with the database behind
        // dm.italvane.
        std::vector<SchemaStep> missing = missingSchemaSteps(talvaneSchemaSteps(), dm.italvane);
        QStringList lacking;
        for (const SchemaStep &step : missing)
            lacking << step.what();
        // The TEJ tables are checked by a separate test, apart from the upgrade steps.
        if (!tejSchemaPresent(dm))
            lacking << QStringLiteral("les tables des certificats électroniques (TEJ)");
        if (lacking.isEmpty())
            return QStringLiteral("à jour pour cette version");
        return QStringLiteral("à mettre à jour avec « talvane-cli upgrade-db » ; il lui manque : %1")
            .arg(lacking.join(QStringLiteral(", ")));
    } catch (const AppError &e) {
        return QStringLiteral("illisible : %1").arg(e.message());
    }
}

} // namespace

TFrmapropos::TFrmapropos(TDatadeclaration &dm, QWidget *parent) : QWidget(parent) {
    setWindowTitle(QStringLiteral("Talvane"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(newTitlePanel(QStringLiteral("Talvane - Retenues à la Source"), this));
    const QString version = QStringLiteral(TALVANE_VERSION);
    m_details = new QLabel(this);
    // The object name and details() make the label reachable from outside the window.
    m_details->setObjectName(QStringLiteral("details"));
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details->setWordWrap(true);
    m_details->setText(
        QStringLiteral("Version du programme : %1\nBase de données : %2\nSchéma de la base : %3")
            .arg(version, QDir::toNativeSeparators(dm.italvane.databaseName()), schemaState(dm)));
    layout->addWidget(m_details);
    const QList<QPushButton *> buttons = addButtonRow(layout, this, {QStringLiteral("Fermer")});
    connect(buttons[0], &QPushButton::clicked, this, &QWidget::close);
}
