#pragma once

#include "data/EditField.h"
#include "ui/DatasetTableModel.h"

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableView>
#include <functional>

class FieldDelegate;

// A grid whose cells are entered, one field definition per column (caption, column, kind, choices), over
// a writable dataset. A key typed on a cell, F2 or a double click opens the cell's editor (a pick list
// for a coded choice, a line otherwise), which shows and takes its text through the field conversion.
// - Enter (or Tab) stores the cell and moves to the next column of the row that is not passed by; from the
//   last one it saves the row and goes to the first column of the next row, or of a new row appended
//   after the last one. The editor opens in the cell reached. Backtab goes back one column of the row.
// - A cell's text that the conversion or the dataset refuses shows the French message and stays in its
//   editor.
// - Leaving the row (arrow keys, a click) saves it first; a refused save shows the data layer's message
//   and keeps the cursor on the row, still in entry.
// - Escape abandons the row's entry: a new row disappears, a changed one shows its stored values again.
// - Up or Down on a row in entry whose abandon column (when one is set) is still empty abandons the row's
//   entry the same way, whether a cell editor is open or not; the cursor then moves as the key says.
// The grid's current row follows the dataset's in both directions.
class EditableGrid : public QTableView {
    Q_OBJECT
public:
    EditableGrid(Dataset &dataset, QList<EditField> fields, QWidget *parent = nullptr);

    Dataset &dataset() const { return m_model->dataset(); }
    DatasetTableModel *datasetModel() const { return m_model; }
    const QList<EditField> &fields() const { return m_fields; }
    int columnOf(const QString &column) const;       // by the dataset column, -1 when absent
    QWidget *cellEditor() const { return m_editor; } // the editor open, null when none

    // Called with the dataset column of a cell once the user has left it and its value is in the row, while
    // the row is in entry.
    void setCellLeftHandler(std::function<void(const QString &column)> handler) {
        m_leftHandler = std::move(handler);
    }

    // The column whose emptiness makes Up and Down abandon the row's entry; empty for none.
    void setAbandonColumn(const QString &column) { m_abandonColumn = column; }

    // Appends a row and opens the editor of its first column; false (with the message shown) when the
    // dataset refuses.
    bool appendRow();
    // Stores the open editor and saves the row in entry; false (message shown, row still in entry) when
    // refused.
    bool saveRow();
    // Closes the open editor without storing it and abandons the row's entry.
    void cancelRow();
    // Moves the cursor to a cell and opens its editor.
    void editCell(int row, int column);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void commitData(QWidget *editor) override;
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    bool storeCell(QWidget *editor, const QModelIndex &index);
    bool leaveCell();
    void cellLeft(int column);
    void advance(int row, int column, int step);
    int nextColumn(int column, int step) const;
    void followDataset(int row);
    void backTo(const QModelIndex &index);
    bool abandonEmptyRow(int key);

    QList<EditField> m_fields;
    DatasetTableModel *m_model;
    FieldDelegate *m_delegate;
    QPointer<QWidget> m_editor;
    QPersistentModelIndex m_editorIndex;
    std::function<void(const QString &)> m_leftHandler;
    QString m_abandonColumn;
    bool m_syncing = false;    // the view follows the dataset: no move of the dataset back
    bool m_storing = false;    // a cell is being stored (its messages take the focus away)
    bool m_keepEditor = false; // the editor's text was refused as the focus left it
};
