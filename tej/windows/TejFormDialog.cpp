/*
 * A modal form whose editors, registered in order with addField, form a chain that key presses
 * walk. The dialog filters key presses on each editor, and on an editable combo box's inner line
 * edit, maps each one back to its editor's index, then moves focus or accepts. Accepting goes
 * through tryAccept, which runs the caller's save callback and closes only when it returns no
 * problems; otherwise it lists them in red under the form. tejTypedNumber reads the French-typed
 * numbers such forms collect.
 */
#include "tej/windows/TejFormDialog.h"

#include "data/AppError.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <optional>

TejFormDialog::TejFormDialog(const QString &caption, QWidget *parent) : QDialog(parent) {
    setWindowTitle(caption);
    m_form = new QFormLayout;
    m_problems = new QLabel(this);
    m_problems->setWordWrap(true);
    m_problems->setStyleSheet(QStringLiteral("color: #b00000;"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    auto *cancel = new QPushButton(QStringLiteral("Annuler"), this);
    // Neither button may become the default, so Enter never presses one and is left to
    // eventFilter, which moves to the next field instead.
    ok->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, &TejFormDialog::tryAccept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(m_problems);
    layout->addLayout(buttons);
}

void TejFormDialog::addField(const QString &caption, QWidget *editor) {
    m_form->addRow(caption, editor);
    editor->installEventFilter(this);
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && combo->lineEdit())
        combo->lineEdit()->installEventFilter(this);
    if (!m_editors.isEmpty())
        setTabOrder(m_editors.last(), editor);
    // m_editors and m_captions stay parallel, index for index, which field() and eventFilter rely
    // on; rows added by addNote are in neither list, so focus moves skip them.
    m_editors << editor;
    m_captions << caption;
}

void TejFormDialog::addNote(const QString &caption, QWidget *widget) {
    m_form->addRow(caption, widget);
}

QWidget *TejFormDialog::field(const QString &caption) const {
    const qsizetype i = m_captions.indexOf(caption);
    // With duplicate captions the first one added is returned.
    return i < 0 ? nullptr : m_editors.at(i);
}

void TejFormDialog::tryAccept() {
    QStringList problems;
    try {
        // With no save set the list is empty and the dialog accepts. An AppError thrown by the
        // save keeps the dialog open like a returned problem; other exceptions are not caught
        // here.
        problems = m_save ? m_save() : QStringList();
    } catch (const AppError &e) {
        problems << e.message();
    }
    m_problems->setText(problems.join(QLatin1Char('\n')));
    if (problems.isEmpty())
        accept();
}

void TejFormDialog::showEvent(QShowEvent *event) {
    QDialog::showEvent(event);
    if (const QScreen *s = screen()) {
        // Example: 1920×1040 available gives 1728×936, so an 800×1000 dialog becomes 800×936; only
        // a side that exceeds the room shrinks.
        const QSize room = s->availableGeometry().size() * 9 / 10;
        if (width() > room.width() || height() > room.height())
            resize(qMin(width(), room.width()), qMin(height(), room.height()));
    }
    if (!m_editors.isEmpty())
        m_editors.first()->setFocus(Qt::OtherFocusReason);
}

bool TejFormDialog::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    QWidget *editor = qobject_cast<QWidget *>(watched);
    // A key pressed in a child, such as the line edit inside an editable combo box, is walked up
    // to the editor that owns it.
    while (editor && !m_editors.contains(editor))
        editor = editor->parentWidget();
    const qsizetype index = m_editors.indexOf(editor);
    if (index < 0)
        return QDialog::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // On the last field Enter is still consumed and focus stays where it is.
        if (index + 1 < m_editors.size())
            m_editors.at(index + 1)->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Up:
        // In a combo box the Up arrow keeps its own meaning of changing the item.
        if (qobject_cast<QComboBox *>(editor))
            return QDialog::eventFilter(watched, event);
        if (index > 0)
            m_editors.at(index - 1)->setFocus(Qt::BacktabFocusReason);
        return true;
    case Qt::Key_F10: tryAccept(); return true;
    default: return QDialog::eventFilter(watched, event);
    }
}

std::optional<double> tejTypedNumber(const QString &text, bool *ok) {
    QString t = text;
    // Spaces and no-break spaces used as thousand separators are dropped and the decimal comma
    // becomes a point: "1 234,500" becomes "1234.500", read as 1234.5; text made only of spaces
    // counts as empty, with *ok true.
    t.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.'));
    *ok = true;
    if (t.isEmpty())
        return std::nullopt;
    const double value = t.toDouble(ok);
    return *ok ? std::optional<double>(value) : std::nullopt;
}
