#pragma once

#include "data/EditField.h"

#include <QList>
#include <QStyledItemDelegate>
#include <functional>

class QLineEdit;

// The characters a line edit takes for a kind of field: digits for an integer, digits, blanks and one
// decimal point ("," or ".") for an amount; anything for the others.
void setFieldValidator(QLineEdit *line, FieldKind kind);

// The cell editor of an editable grid, one field definition per column: a pick list for a coded choice
// (which also takes typed text), a line for every other kind, filled through the field conversion from the
// stored value that the model gives under Qt::EditRole. Enter, Tab and Escape in an editor are reported to
// the grid, which decides where the cursor goes and what becomes of the row; the grid also stores the
// cell's text itself, so that a refused value keeps its editor open with the message.
class FieldDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit FieldDelegate(QList<EditField> fields, QObject *parent = nullptr);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

    // The text the user typed or chose in an editor.
    static QString editorText(const QWidget *editor);

    // Told of each editor made, with its cell.
    void setEditorCreatedHandler(std::function<void(QWidget *, const QModelIndex &)> handler) {
        m_created = std::move(handler);
    }

    // Asked first of Up and Down in an editor; true when it took the key.
    void setVerticalKeyHandler(std::function<bool(QWidget *, int key)> handler) {
        m_vertical = std::move(handler);
    }

signals:
    void enterPressed(QWidget *editor); // Enter, Return or Tab
    void backtabPressed(QWidget *editor);
    void escapePressed(QWidget *editor);

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    QList<EditField> m_fields;
    std::function<void(QWidget *, const QModelIndex &)> m_created;
    std::function<bool(QWidget *, int)> m_vertical;
};
