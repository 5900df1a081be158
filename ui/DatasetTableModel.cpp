/*
 * Shows a Dataset to Qt views as a flat, read-only table. The constructor maps each GridColumn to
 * a dataset field index and maps them again at every reset. It also turns the dataset's row
 * signals into the model's insert, remove and change notifications. Through them a view follows
 * entry, saving and block fetching without a full reset. data derives text, tooltip, alignment and
 * colours from the dataset's values. fetchMore reads the next block and reports a failure through
 * fetchFailed.
 */
#include "ui/DatasetTableModel.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "data/FieldConversion.h"
#include "data/NumberFormat.h"

#include <QDate>

DatasetTableModel::DatasetTableModel(Dataset &dataset, QList<GridColumn> columns, QObject *parent)
    : QAbstractTableModel(parent), m_dataset(dataset), m_columns(std::move(columns)) {
    resolveFields();
    // The dataset may reopen with another statement whose fields are in another order, so the
    // indexes are mapped again inside the reset, before views ask for data.
    connect(&m_dataset, &Dataset::reset, this, [this] {
        beginResetModel();
        resolveFields();
        endResetModel();
    });
    // A row outside the rows counted so far, or any row while the dataset is closed, is not
    // notified.
    connect(&m_dataset, &Dataset::rowChanged, this, [this](int row) {
        if (row >= 0 && row < rowCount())
            emit dataChanged(index(row, 0), index(row, columnCount() - 1));
    });
    // Row by row, not a reset per row: an import appends thousands of rows under a shown grid.
    connect(&m_dataset, &Dataset::rowAboutToBeInserted, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    // Each begin must be closed by its matching end before the next begin, so the dataset's
    // about-to and done signals have to come in pairs.
    connect(&m_dataset, &Dataset::rowInserted, this, [this] { endInsertRows(); });
    connect(&m_dataset, &Dataset::rowAboutToBeRemoved, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(&m_dataset, &Dataset::rowRemoved, this, [this] { endRemoveRows(); });
    // A fetched block arrives as one insertion of rows first..last, appended after the rows
    // already counted.
    connect(&m_dataset, &Dataset::rowsAboutToBeFetched, this,
            [this](int first, int last) { beginInsertRows(QModelIndex(), first, last); });
    connect(&m_dataset, &Dataset::rowsFetched, this, [this] { endInsertRows(); });
}

QList<GridColumn> columnsOfEveryField(const Dataset &dataset) {
    QList<GridColumn> columns;
    for (int f = 0; f < dataset.fieldCount(); ++f)
        columns.append({dataset.fieldName(f), dataset.fieldName(f)});
    return columns;
}

// A column gets -1 when the dataset is closed or has no such field; displayText then shows its
// cells empty.
void DatasetTableModel::resolveFields() {
    m_fieldIndex.clear();
    for (const GridColumn &c : m_columns)
        m_fieldIndex << (m_dataset.isOpen() ? m_dataset.fieldIndex(c.field) : -1);
}

int DatasetTableModel::columnOf(const QString &caption) const {
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].caption == caption)
            return i;
    return -1;
}

// marked is a column of this model, not a field index; -1 marks no column.
void DatasetTableModel::setColumnColours(const QColor &all, int marked, const QColor &markedColour) {
    m_background = all;
    m_marked = marked;
    m_markedColour = markedColour;
    // The guard avoids building index(-1, …) when there are no rows.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::BackgroundRole});
}

int DatasetTableModel::rowCount(const QModelIndex &parent) const {
    // The rows fetched so far, not the table's total; zero for a child index or a closed dataset.
    return parent.isValid() || !m_dataset.isOpen() ? 0 : m_dataset.fetchedCount();
}

bool DatasetTableModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && m_dataset.isOpen() && m_dataset.canFetchMore();
}

void DatasetTableModel::fetchMore(const QModelIndex &parent) {
    if (!canFetchMore(parent))
        return;
    try {
        // An AppError is turned into the fetchFailed signal instead of escaping into the view's
        // layout code, which called this.
        m_dataset.fetchMore();
    } catch (const AppError &e) {
        emit fetchFailed(e.message());
    }
}

int DatasetTableModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_columns.size());
}

QString DatasetTableModel::displayText(int row, int column) const {
    // value() with a default also covers a column beyond the mapped list.
    const int field = m_fieldIndex.value(column, -1);
    if (field < 0)
        return {};
    const QVariant v = m_dataset.valueAt(row, field);
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    // "MONTANT" of type SQL_DOUBLE with no display format gets kAmountMask. "TAUX_TVA" keeps an
    // empty mask. A calculated double with no ColumnInfo counts as an amount.
    case QMetaType::Double: {
        // The double precision columns of every table are amounts, but for the rates (TAUX...), and so are
        // the calculated nets: shown as amounts unless the dataset says otherwise.
        QString mask = m_dataset.displayFormat(m_columns[column].field);
        const ColumnInfo *info = m_dataset.column(field);
        const bool amount = (!info || info->sqlType == SQL_DOUBLE) &&
                            !m_columns[column].field.startsWith(QLatin1String("TAUX"), Qt::CaseInsensitive);
        if (mask.isEmpty() && amount)
            mask = QString::fromLatin1(kAmountMask);
        return formatNumber(v.toDouble(), mask);
    }
    case QMetaType::QDate: return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    // A timestamp shows only its date part.
    case QMetaType::QDateTime: return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    default: return v.toString();
    }
}

QVariant DatasetTableModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole: return displayText(index.row(), index.column());
    // The whole text under the pointer, for a cell too narrow to show it all.
    case Qt::ToolTipRole: {
        // Trimmed so that a padded text of spaces only gives no tooltip at all.
        const QString text = displayText(index.row(), index.column()).trimmed();
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::ForegroundRole: {
        // The row's colour (a line to review, say) before the column's own.
        QColor colour = m_rowForeground ? m_rowForeground(index.row()) : QColor();
        if (!colour.isValid())
            colour = m_columns[index.column()].foreground;
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
    case Qt::BackgroundRole:
        // The sort column's colour wins over the common background.
        if (index.column() == m_marked && m_markedColour.isValid())
            return m_markedColour;
        return m_background.isValid() ? QVariant(m_background) : QVariant();
    case Qt::TextAlignmentRole: {
        const int field = m_fieldIndex.value(index.column(), -1);
        const ColumnInfo *c = field >= 0 ? m_dataset.column(field) : nullptr;
        if (c && c->isNumeric())
            return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        // A calculated column (a net, say) has no column of the table: its numbers align as the table's.
        if (!c && field >= 0) {
            // A calculated column is aligned from the value in this row, so its alignment can
            // differ from row to row.
            const int type = m_dataset.valueAt(index.row(), field).typeId();
            if (type == QMetaType::Double || type == QMetaType::Int || type == QMetaType::LongLong)
                return QVariant(Qt::AlignRight | Qt::AlignVCenter);
        }
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
    default: return {};
    }
}

QVariant DatasetTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only horizontal titles come from the columns; the row numbers and other roles come from the
    // base class.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < m_columns.size())
        return m_columns[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

void DatasetTableModel::setRowForeground(std::function<QColor(int row)> colour) {
    m_rowForeground = std::move(colour);
    // Every cell's foreground is refreshed, since the function may colour any row.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::ForegroundRole});
}
