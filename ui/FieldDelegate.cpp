/*
 * Builds the cell editors of the grid from one field definition per column: createEditor picks the
 * widget by the field's kind, setEditorData fills it with the stored value turned into text by the
 * field conversion, and editorText reads the typed text back for the grid to store. setModelData
 * does nothing, so no value reaches the model through the delegate. The view installs the delegate
 * as the event filter of each editor it opens, where Enter, Return, Tab, Backtab and Escape become
 * signals and Up and Down go first to the vertical-key handler.
 */
#include "ui/FieldDelegate.h"

#include "data/FieldConversion.h"
#include "ui/DateLineEdit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>

// An integer takes an optional minus and at most nine digits: "-123456789" passes, while a tenth
// digit is refused as it is typed. An amount takes digits and blanks, then at most one "," or "."
// followed by digits: "1 250,75" passes and "1,2,3" stops at the second comma. Other kinds get no
// validator.
void setFieldValidator(QLineEdit *line, FieldKind kind) {
    if (kind == FieldKind::Integer)
        line->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d{0,9}")), line));
    else if (kind == FieldKind::Amount)
        line->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("-?[\\d ]*([.,]\\d*)?")), line));
}

FieldDelegate::FieldDelegate(QList<EditField> fields, QObject *parent)
    : QStyledItemDelegate(parent), m_fields(std::move(fields)) {}

QWidget *FieldDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                     const QModelIndex &index) const {
    // A column with no field definition gets no editor, so its cell cannot be opened.
    if (index.column() < 0 || index.column() >= m_fields.size())
        return nullptr;
    const EditField &field = m_fields[index.column()];
    QWidget *editor = nullptr;
    if (field.kind == FieldKind::Choice || field.kind == FieldKind::NumberChoice) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(true);
        // Typed text stays in the line without ever being added to the list, so the choices remain
        // exactly field.choices.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(field.choices);
        editor = combo;
    } else if (field.kind == FieldKind::Date) {
        editor = new DateLineEdit(parent);
    } else {
        auto *line = new QLineEdit(parent);
        setFieldValidator(line, field.kind);
        editor = line;
    }
    // The editor is named after its dataset column, and the created handler sees it only once its
    // name and hint are set.
    editor->setObjectName(field.column);
    editor->setToolTip(field.hint);
    if (m_created)
        m_created(editor, index);
    return editor;
}

void FieldDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    // A column beyond the definitions is converted with an empty field rather than read out of
    // range.
    const QString text =
        toDisplay(m_fields.value(index.column(), EditField("", "")), index.data(Qt::EditRole));
    if (auto *combo = qobject_cast<QComboBox *>(editor)) {
        // findText gives -1 for a text not in the list, which clears the selection; setting the
        // edit text afterwards still shows a stored value that is not among the choices.
        combo->setCurrentIndex(combo->findText(text));
        combo->setEditText(text);
    } else if (auto *line = qobject_cast<QLineEdit *>(editor)) {
        line->setText(text);
        // Selecting everything makes the first key typed replace the old value.
        line->selectAll();
    }
}

void FieldDelegate::setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const {
    // The grid stores the cell through the field conversion, with its messages.
}

QString FieldDelegate::editorText(const QWidget *editor) {
    if (const auto *combo = qobject_cast<const QComboBox *>(editor))
        return combo->currentText();
    if (const auto *line = qobject_cast<const QLineEdit *>(editor))
        return line->text();
    return {};
}

bool FieldDelegate::eventFilter(QObject *object, QEvent *event) {
    auto *editor = qobject_cast<QWidget *>(object);
    if (editor && event->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        // Returning true keeps the key from the view, so the grid alone decides where the cursor
        // goes.
        case Qt::Key_Tab: emit enterPressed(editor); return true;
        case Qt::Key_Backtab: emit backtabPressed(editor); return true;
        case Qt::Key_Escape: emit escapePressed(editor); return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // Without a handler, or when it declines, the key reaches the base filter as usual.
            if (m_vertical && m_vertical(editor, static_cast<QKeyEvent *>(event)->key()))
                return true;
            break;
        default: break;
        }
    }
    return QStyledItemDelegate::eventFilter(object, event);
}
