/*
 * Adapts a Dataset and in-memory lists to TableRows. DatasetRows forwards to the dataset; ListRows
 * finds a column by name.
 */
#include "report/TableRows.h"

#include "data/Dataset.h"

namespace report {

int DatasetRows::rowCount() const {
    return m_rows.rowCount();
}

QVariant DatasetRows::value(int row, const QString &column) const {
    return m_rows.valueAt(row, column);
}

QVariant ListRows::value(int row, const QString &column) const {
    // An out-of-range row is null; the first case-insensitive match wins, and a short row returns
    // null.
    if (row < 0 || row >= rowCount())
        return {};
    for (qsizetype field = 0; field < m_columns.size(); ++field)
        if (m_columns[field].compare(column, Qt::CaseInsensitive) == 0)
            return m_rows[static_cast<std::size_t>(row)].value(field);
    return {};
}

} // namespace report
