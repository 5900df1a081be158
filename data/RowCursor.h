#pragma once

#include "data/FbStatement.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QVariant>
#include <vector>

class FbTransaction;

// A query read forward once, one row at a time into one record: nothing of the rows already read is kept,
// so a run over millions of rows holds one row whatever their number. For the runs that walk a large
// result and keep only what they need of it (sums, the current group); windows use datasets.
class RowCursor {
public:
    // Prepares the query; throws DbError.
    RowCursor(FbTransaction &transaction, const QString &sql);

    // Sets every occurrence of a named parameter; throws DbError when the query has none of that name.
    void setParameter(const QString &name, const QVariant &value);
    // Runs the query (again, from its first row, when it ran before).
    void open();
    // Reads the next row; false past the last one, and the cursor is closed.
    bool next();

    // The index of a column of the result; throws DbError when the result has none of that name.
    int column(const QString &name) const;
    // Of the current row.
    bool isNull(int column) const { return m_statement.layout().isNull(m_record.data(), column); }
    QVariant value(int column) const { return m_statement.layout().read(m_record.data(), column); }
    // A number column, 0 when null. Read in place, without a variant: the sums of a run over millions of
    // rows.
    double number(int column) const;
    // A whole number column, 0 when null; read in place too.
    qint64 integer(int column) const;
    // The stored bytes of a text column (a fixed one with its padding), valid until the next row; empty
    // when null.
    QByteArrayView bytes(int column) const;
    // A text column, trailing blanks of a fixed column kept; empty when null.
    QString text(int column) const;

private:
    FbStatement m_statement;
    std::vector<char> m_record;
    mutable QHash<QString, int> m_columns; // by name, once asked
};
