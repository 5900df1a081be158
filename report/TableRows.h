#pragma once

#include <QStringList>
#include <QVariant>
#include <vector>

class Dataset;

// The rows a table report prints, whatever holds them: a count and a value by row and column name.
namespace report {

class TableRows {
public:
    virtual ~TableRows() = default;
    virtual int rowCount() const = 0;
    // A null value for an empty column.
    virtual QVariant value(int row, const QString &column) const = 0;
};

// The fetched rows of an open dataset; a column it does not have throws DbError, as the dataset does.
class DatasetRows : public TableRows {
public:
    explicit DatasetRows(const Dataset &rows) : m_rows(rows) {}
    int rowCount() const override;
    QVariant value(int row, const QString &column) const override;

private:
    const Dataset &m_rows;
};

// Rows held in memory, their values in the order of the column names (case-insensitive); a column not
// named reads as null.
class ListRows : public TableRows {
public:
    explicit ListRows(QStringList columns, std::vector<QVariantList> rows = {})
        : m_columns(std::move(columns)), m_rows(std::move(rows)) {}
    void append(QVariantList row) { m_rows.push_back(std::move(row)); }
    int rowCount() const override { return static_cast<int>(m_rows.size()); }
    QVariant value(int row, const QString &column) const override;

private:
    QStringList m_columns;
    std::vector<QVariantList> m_rows;
};

} // namespace report
