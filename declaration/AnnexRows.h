#pragma once

#include "annexes/AnnexData.h"
#include "data/FbStatement.h"
#include "declaration/BlockRing.h"

#include <QByteArrayView>
#include <QString>
#include <QVariant>
#include <exception>
#include <optional>
#include <vector>

class Dataset;
class TDatadeclaration;

// The rows of one annex as the file writers and the recap sums read them: forward, one at a time, with
// their number known before the first. Either the rows a dataset holds, or the rows of a statement read as
// they come, so that a run over a million rows holds one row at a time.
class AnnexRows {
public:
    virtual ~AnnexRows() = default;
    virtual qint64 count() const = 0; // -1 when not known before reading
    // Whether there are at least `limit` rows; asked before the first next().
    virtual bool countReaches(qint64 limit) { return count() >= limit; }
    // Whether there is a row to read; asked before the first next(), the answer holds for the whole run.
    virtual bool hasRows() = 0;
    // Moves to the next row, the first on the first call; false past the last.
    virtual bool next() = 0;
    virtual int columnIndex(const QString &name) const = 0; // case-insensitive, -1 when absent
    virtual const ColumnInfo &column(int index) const = 0;
    // Of the current row: the value, and the stored bytes of a text column (null when the column is null).
    virtual QVariant value(int column) const = 0;
    virtual QVariant bytes(int column) const = 0;
    // Of the current row, a DOUBLE PRECISION column read without a variant (0 when null, as the variant
    // reads it); nullopt when these rows cannot read the column so, and the variant is to be read.
    virtual std::optional<double> doubleValue(int) const { return std::nullopt; }
    // Of the current row, the stored bytes of a text column that is not null, valid until next(); nullopt
    // when these rows cannot read the column so, and bytes() is to be read.
    virtual std::optional<QByteArrayView> textView(int) const { return std::nullopt; }
};

// The rows of an open dataset, from the first.
class DatasetRows : public AnnexRows {
public:
    explicit DatasetRows(const Dataset &rows) : m_rows(rows) {}
    qint64 count() const override;
    bool hasRows() override { return count() > 0; }
    bool next() override;
    int columnIndex(const QString &name) const override;
    const ColumnInfo &column(int index) const override;
    QVariant value(int column) const override;
    QVariant bytes(int column) const override;

private:
    const Dataset &m_rows;
    int m_row = -1;
};

// The rows of an annex for a declarant code and fiscal year, in the order of its file, read once through a
// forward-only statement of the annex's rows (annexRowsSql: its conditions and order) that selects only
// `columns`. With `countFirst` the count is taken first, by the same conditions (one more reading of
// the rows on the server); without, count() is -1 (not known) and hasRows() reads the first row ahead.
// From the first next() on, a thread of its own fetches the rows ahead in blocks, while the caller
// encodes and sums the rows before them: the database's work and the caller's overlap on two cores, and
// memory holds a few blocks whatever the number of rows. The caller makes no other call on the connection
// while it reads the rows (the reading thread is done once next() returned false, or once the rows are
// destroyed).
class AnnexStatementRows : public AnnexRows {
public:
    AnnexStatementRows(TDatadeclaration &dm, int annex, const QString &code, const QString &exercice,
                       const QStringList &columns, bool countFirst = true);
    ~AnnexStatementRows() override;
    qint64 count() const override { return m_count; }
    // Without reading the rows: order numbers are distinct within a company and year, so rows numbered
    // from 1 to less than `limit` are fewer than `limit` (two index look-ups); otherwise they are counted on
    // the server, up to `limit`.
    bool countReaches(qint64 limit) override;
    bool hasRows() override;
    bool next() override;
    int columnIndex(const QString &name) const override { return m_statement.layout().indexOf(name); }
    const ColumnInfo &column(int index) const override { return m_statement.layout().column(index); }
    QVariant value(int column) const override;
    QVariant bytes(int column) const override;
    std::optional<double> doubleValue(int column) const override;
    std::optional<QByteArrayView> textView(int column) const override;

private:
    // Fetched rows handed from the reading thread to the caller, a block at a time.
    struct Block {
        std::vector<char> records;
        int rows = 0;
        bool last = false;          // no row follows this block
        std::exception_ptr failure; // the fetch that ended the block failed
    };
    static constexpr int kBlockRows = 1024;
    bool fill(Block &block);

    TDatadeclaration &m_dm;
    int m_annex;
    QString m_code, m_exercice;
    FbStatement m_statement;
    std::size_t m_recordSize = 0;
    std::vector<char> m_first;      // the row hasRows() read ahead
    const char *m_record = nullptr; // the current row
    qint64 m_count = 0;
    bool m_executed = false;
    std::optional<bool> m_hasRows;
    bool m_firstAhead = false; // the first row is in m_first

    BlockRing<Block, 3> m_ring; // after the statement it reads: stopped before the statement goes
    Block *m_block = nullptr;   // of the current row
    int m_row = 0;              // in m_block
    bool m_ended = false;
};

// The number of rows of an annex for a declarant code and fiscal year (a count, no row read).
qint64 countAnnexRows(TDatadeclaration &dm, int annex, const QString &code, const QString &exercice);

// The columns an annex file and the recap lines read of an annex's rows (NUMEROORDRE first).
QStringList annexFileColumns(int annex);
// The columns the recap lines read of an annex's rows, with NUMEROORDRE to name a row.
QStringList annexRecapColumns(int annex);
