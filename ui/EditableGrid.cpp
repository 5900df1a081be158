#include "ui/EditableGrid.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/FieldConversion.h"
#include "data/FieldErrors.h"
#include "ui/DateLineEdit.h"
#include "ui/FieldDelegate.h"
#include "ui/Messages.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace {

QList<GridColumn> gridColumns(const QList<EditField> &fields) {
    QList<GridColumn> columns;
    for (const EditField &f : fields)
        columns.append({f.caption, f.column});
    return columns;
}

// The dataset model with its stored columns editable and the stored value under Qt::EditRole, for the
// cell editors to show through the field conversion.
class EditableModel : public DatasetTableModel {
public:
    EditableModel(Dataset &dataset, const QList<EditField> &fields, QObject *parent)
        : DatasetTableModel(dataset, gridColumns(fields), parent), m_fields(fields) {}

    Qt::ItemFlags flags(const QModelIndex &index) const override {
        Qt::ItemFlags flags = DatasetTableModel::flags(index);
        if (index.isValid() && dataset().isWritable() && dataset().column(fieldOf(index)))
            flags |= Qt::ItemIsEditable;
        return flags;
    }

    QVariant data(const QModelIndex &index, int role) const override {
        const EditField *f = index.isValid() ? &m_fields[index.column()] : nullptr;
        // A cell shows what its editor shows: an amount through its mask, a padded text without its blanks.
        if (role == Qt::DisplayRole && f && (f->kind == FieldKind::Amount || f->padded)) {
            const int field = fieldOf(index);
            return field >= 0 ? toDisplay(*f, dataset().valueAt(index.row(), field)) : QVariant();
        }
        if (role != Qt::EditRole)
            return DatasetTableModel::data(index, role);
        const int field = fieldOf(index);
        return field >= 0 ? dataset().valueAt(index.row(), field) : QVariant();
    }

private:
    QList<EditField> m_fields;

    int fieldOf(const QModelIndex &index) const {
        return dataset().isOpen() ? dataset().fieldIndex(columns().value(index.column()).field) : -1;
    }
};

} // namespace

EditableGrid::EditableGrid(Dataset &dataset, QList<EditField> fields, QWidget *parent)
    : QTableView(parent), m_fields(std::move(fields)) {
    // Connected before the model exists, so before it: while the model adds or removes a row, the moves
    // of the view's current cell are the view's own, not the user's, and must not move the dataset.
    connect(&dataset, &Dataset::rowAboutToBeInserted, this, [this] { m_syncing = true; });
    connect(&dataset, &Dataset::rowAboutToBeRemoved, this, [this] { m_syncing = true; });
    m_model = new EditableModel(dataset, m_fields, this);
    connect(&dataset, &Dataset::rowInserted, this, [this] { m_syncing = false; });
    connect(&dataset, &Dataset::rowRemoved, this, [this] { m_syncing = false; });

    m_delegate = new FieldDelegate(m_fields, this);
    m_delegate->setEditorCreatedHandler([this](QWidget *editor, const QModelIndex &index) {
        m_editor = editor;
        m_editorIndex = index;
        if (auto *date = qobject_cast<DateLineEdit *>(editor))
            date->setFallbackDate([this] { return dateInFiscalYear(this->dataset()); });
    });
    connect(m_delegate, &FieldDelegate::enterPressed, this, [this](QWidget *editor) {
        if (editor != m_editor)
            return;
        const QModelIndex index = m_editorIndex;
        if (leaveCell())
            advance(index.row(), index.column(), 1);
    });
    connect(m_delegate, &FieldDelegate::backtabPressed, this, [this](QWidget *editor) {
        if (editor != m_editor)
            return;
        const QModelIndex index = m_editorIndex;
        if (leaveCell())
            advance(index.row(), index.column(), -1);
    });
    connect(m_delegate, &FieldDelegate::escapePressed, this, [this] { cancelRow(); });
    m_delegate->setVerticalKeyHandler(
        [this](QWidget *editor, int key) { return editor == m_editor && abandonEmptyRow(key); });

    setModel(m_model);
    setItemDelegate(m_delegate);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::DoubleClicked);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 8);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);

    connect(&dataset, &Dataset::currentChanged, this, &EditableGrid::followDataset);
    connect(&dataset, &Dataset::reset, this, [this] { followDataset(this->dataset().currentRow()); });
}

int EditableGrid::columnOf(const QString &column) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].column.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Writes an editor's text into the row, putting the row in entry when it changes it. False, with the
// message shown, when the conversion or the dataset refuses it.
bool EditableGrid::storeCell(QWidget *editor, const QModelIndex &index) {
    if (m_storing || !editor || !index.isValid())
        return true;
    const EditField &f = m_fields[index.column()];
    const QString text = FieldDelegate::editorText(editor);
    Dataset &ds = dataset();
    const int field = ds.fieldIndex(f.column);
    if (text == toDisplay(f, ds.valueAt(index.row(), field)))
        return true; // unchanged: a row only passed through is not put in entry
    const ColumnInfo *info = ds.column(field);
    const FieldInput input = fromText(f, text, info ? info->width() : 0);
    m_storing = true;
    bool stored = input.ok();
    if (!stored) {
        showMessage(this, input.error);
    } else {
        try {
            if (ds.currentRow() != index.row())
                ds.moveTo(index.row());
            ds.edit();
            ds.setValue(f.column, input.value);
        } catch (const AppError &e) {
            showError(this, messageForFields(e.message(), m_fields));
            stored = false;
        }
    }
    m_storing = false;
    if (!stored)
        editor->setFocus();
    return stored;
}

// Stores the open editor and closes it; false when its text is refused (the editor stays).
bool EditableGrid::leaveCell() {
    QWidget *editor = m_editor;
    if (!editor)
        return true;
    const QModelIndex index = m_editorIndex;
    if (!storeCell(editor, index))
        return false;
    m_keepEditor = false;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    cellLeft(index.column());
    return true;
}

void EditableGrid::cellLeft(int column) {
    if (m_leftHandler && column >= 0 && column < m_fields.size() && dataset().isEditing())
        m_leftHandler(m_fields[column].column);
}

int EditableGrid::nextColumn(int column, int step) const {
    for (int c = column + step; c >= 0 && c < m_fields.size(); c += step)
        if (!m_fields[c].skipped && !isColumnHidden(c) &&
            (m_model->flags(m_model->index(0, c)) & Qt::ItemIsEditable))
            return c;
    return -1;
}

void EditableGrid::advance(int row, int column, int step) {
    const int next = nextColumn(column, step);
    if (next >= 0) {
        editCell(row, next);
        return;
    }
    if (step < 0)
        return;
    if (!saveRow())
        return;
    const int first = nextColumn(-1, 1);
    if (row + 1 < m_model->rowCount())
        editCell(row + 1, first);
    else
        appendRow();
}

void EditableGrid::editCell(int row, int column) {
    const QModelIndex target = m_model->index(row, column);
    if (!target.isValid())
        return;
    if (currentIndex() != target)
        setCurrentIndex(target);
    if (currentIndex() == target && !m_editor)
        edit(target);
}

bool EditableGrid::appendRow() {
    if (!leaveCell())
        return false;
    try {
        dataset().append();
    } catch (const AppError &e) {
        showError(this, messageForFields(e.message(), m_fields));
        return false;
    }
    editCell(dataset().currentRow(), nextColumn(-1, 1));
    return true;
}

bool EditableGrid::saveRow() {
    if (!leaveCell())
        return false;
    try {
        dataset().post();
    } catch (const AppError &e) {
        showError(this, messageForFields(e.message(), m_fields));
        return false;
    }
    return true;
}

void EditableGrid::cancelRow() {
    m_keepEditor = false;
    if (QWidget *editor = m_editor)
        closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    dataset().cancel();
    setFocus();
}

// Up or Down on a row in entry whose abandon column is empty, as stored or as its open editor shows it.
bool EditableGrid::abandonEmptyRow(int key) {
    const int column = m_abandonColumn.isEmpty() ? -1 : columnOf(m_abandonColumn);
    Dataset &ds = dataset();
    if (column < 0 || !ds.isEditing())
        return false;
    const bool typed = m_editor && m_editorIndex.column() == column;
    const QString text = typed                        ? FieldDelegate::editorText(m_editor)
                         : ds.isNull(m_abandonColumn) ? QString()
                                                      : ds.text(m_abandonColumn);
    if (!text.trimmed().isEmpty())
        return false;
    const bool inserted = ds.state() == Dataset::State::Insert;
    const int row = ds.currentRow();
    cancelRow();
    // A new row is gone, the cursor already on the row above; a changed one moves as the key says.
    const int target = inserted ? ds.currentRow() : row + (key == Qt::Key_Up ? -1 : 1);
    if (target >= 0 && target < m_model->rowCount() && target != ds.currentRow()) {
        const QModelIndex index = m_model->index(target, qMax(0, currentIndex().column()));
        setCurrentIndex(index);
    }
    return true;
}

void EditableGrid::keyPressEvent(QKeyEvent *event) {
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && abandonEmptyRow(event->key()))
        return;
    if (!m_editor) {
        const QModelIndex current = currentIndex();
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (current.isValid())
                advance(current.row(), current.column(), 1);
            return;
        case Qt::Key_Escape: cancelRow(); return;
        default: break;
        }
    }
    QTableView::keyPressEvent(event);
}

// The user moves the cursor: the cell left is stored, and a change of row moves the dataset, which saves
// the row left. Either refused, the cursor goes back.
void EditableGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous) {
    if (!m_syncing && previous.isValid()) {
        if (m_editor && m_editorIndex == previous && !leaveCell()) {
            backTo(previous);
            return;
        }
        if (current.isValid() && current.row() != dataset().currentRow()) {
            try {
                dataset().moveTo(current.row());
            } catch (const AppError &e) {
                showError(this, messageForFields(e.message(), m_fields));
                backTo(previous);
                return;
            }
        }
    }
    QTableView::currentChanged(current, previous);
}

void EditableGrid::backTo(const QModelIndex &index) {
    m_syncing = true;
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

// The editor loses the focus to another widget: its text is stored as it closes.
void EditableGrid::commitData(QWidget *editor) {
    if (editor != m_editor || m_storing)
        return;
    const QModelIndex index = m_editorIndex;
    if (storeCell(editor, index))
        cellLeft(index.column());
    else
        m_keepEditor = true; // the closing that follows leaves the refused text in its editor
}

void EditableGrid::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    // While a refused text's message is shown, and just after, the editor stays open to be mended.
    if (editor == m_editor && (m_storing || m_keepEditor)) {
        m_keepEditor = false;
        return;
    }
    if (editor == m_editor) {
        m_editor = nullptr;
        m_editorIndex = QPersistentModelIndex();
    }
    QTableView::closeEditor(editor, hint);
}

void EditableGrid::followDataset(int row) {
    m_syncing = true;
    if (row >= 0 && row < m_model->rowCount()) {
        const QModelIndex index = m_model->index(row, qMax(0, currentIndex().column()));
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    m_syncing = false;
}
