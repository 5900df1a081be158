/*
 * Reads an annex's rows for the declaration in two ways. DatasetRows walks a dataset already
 * loaded. AnnexStatementRows runs a prepared statement over the company and year, fetching records
 * on a reading thread into a ring of blocks of kBlockRows records and handing them out one at a
 * time. A row stays a raw record read through the statement's layout, so doubles and text views
 * are decoded in place. annexFileColumns and annexRecapColumns build the column lists: the file
 * layout's columns and those the recap lines test or sum, each once.
 */
#include "declaration/AnnexRows.h"

#include "annexes/AnnexData.h"
#include "data/Dataset.h"
#include "data/TDatadeclaration.h"
#include "declaration/RecapLines.h"
#include "declaration/RecordFormats.h"

#include <cstring>

namespace {

void bindScope(FbStatement &statement, const QString &code, const QString &exercice) {
    statement.setParameter(QLatin1String(CompanyScope::kCodeParam), code);
    statement.setParameter(QLatin1String(CompanyScope::kYearParam), exercice);
}

// The number of the first row of a query of an annex's rows that selects one; empty when there is no row
// or it is null.
std::optional<qint64> firstNumber(TDatadeclaration &dm, const QString &sql, const QString &code,
                                  const QString &exercice) {
    FbStatement statement(dm.IBTransaction1);
    statement.prepare(sql);
    bindScope(statement, code, exercice);
    statement.execute();
    std::vector<char> record(static_cast<std::size_t>(statement.layout().recordSize()));
    std::optional<qint64> value;
    if (statement.fetch(record.data()) && !statement.layout().isNull(record.data(), 0))
        value = statement.layout().read(record.data(), 0).toLongLong();
    statement.closeCursor();
    return value;
}

void addOnce(QStringList &columns, const char *name) {
    const QString column = QLatin1String(name);
    // Case-insensitive, so a name given in another case does not add a second copy of the same
    // column.
    if (!columns.contains(column, Qt::CaseInsensitive))
        columns << column;
}

void addRecapColumns(QStringList &columns, int annex) {
    for (const recap::Line &line : recap::lines())
        for (const recap::Source &s : line.sources) {
            if (s.annex != annex)
                continue;
            for (const recap::Condition &c : s.conditions) {
                addOnce(columns, c.column);
                // For this test the condition's value is itself read as a column name, so that
                // column is selected too.
                if (c.test == recap::Test::EitherPositive)
                    addOnce(columns, c.value);
            }
            for (const char *base : s.base)
                addOnce(columns, base);
            addOnce(columns, s.withholding);
        }
}

} // namespace

qint64 DatasetRows::count() const {
    return m_rows.rowCount();
}

bool DatasetRows::next() {
    // Once past the last row it returns false and stays there without moving m_row further.
    if (m_row >= m_rows.rowCount())
        return false;
    return ++m_row < m_rows.rowCount();
}

int DatasetRows::columnIndex(const QString &name) const {
    return m_rows.layout().indexOf(name);
}

const ColumnInfo &DatasetRows::column(int index) const {
    return m_rows.layout().column(index);
}

QVariant DatasetRows::value(int column) const {
    return m_rows.valueAt(m_row, column);
}

QVariant DatasetRows::bytes(int column) const {
    return m_rows.bytesAt(m_row, column);
}

AnnexStatementRows::AnnexStatementRows(TDatadeclaration &dm, int annex, const QString &code,
                                       const QString &exercice, const QStringList &columns, bool countFirst)
    : m_dm(dm), m_annex(annex), m_code(code), m_exercice(exercice), m_statement(dm.IBTransaction1),
      m_count(countFirst ? countAnnexRows(dm, annex, code, exercice) : -1) {
    m_statement.prepare(annexRowsSql(annex, columns.join(QStringLiteral(", "))));
    bindScope(m_statement, code, exercice);
    m_recordSize = static_cast<std::size_t>(m_statement.layout().recordSize());
    // Holds the one record hasRows fetches ahead, which next hands out first.
    m_first.resize(m_recordSize);
}

bool AnnexStatementRows::countReaches(qint64 limit) {
    if (m_count >= 0)
        return m_count >= limit;
    auto single = [&](const QString &select) { return firstNumber(m_dm, select, m_code, m_exercice); };
    // min and max apart: each is then read from the end of an index.
    const std::optional<qint64> first =
        single(annexRowsSql(m_annex, QStringLiteral("min(NUMEROORDRE)"), false));
    if (!first)
        return limit <= 0;
    const std::optional<qint64> last =
        single(annexRowsSql(m_annex, QStringLiteral("max(NUMEROORDRE)"), false));
    // Relies on order numbers of 1 and over being distinct, so the rows number at most the
    // highest. For example, with numbers 1 to 500 and limit 1000, the answer is false without
    // counting.
    if (*first >= 1 && last && *last < limit)
        return false;
    // Otherwise at most limit rows are counted: with limit 1000 and 1000 rows present, the count
    // is 1000, so the answer is true.
    const QString counted = QStringLiteral("select count(*) from (%1 rows %2)")
                                .arg(annexRowsSql(m_annex, QStringLiteral("1 as ROW_PRESENT"), false))
                                .arg(limit);
    return single(counted).value_or(0) >= limit;
}

AnnexStatementRows::~AnnexStatementRows() {
    // Stops the reading thread first, since it calls fill, which fetches through m_statement.
    m_ring.stop();
}

// On the reading thread: the rows of one block.
bool AnnexStatementRows::fill(Block &block) {
    // A block shorter than kBlockRows is the last, and returning false stops further reading. A
    // failure is captured here and rethrown by next on the consuming side.
    block.rows = 0;
    block.last = false;
    block.failure = nullptr;
    try {
        while (block.rows < kBlockRows &&
               m_statement.fetch(block.records.data() + static_cast<std::size_t>(block.rows) * m_recordSize))
            ++block.rows;
        block.last = block.rows < kBlockRows;
    } catch (...) {
        block.failure = std::current_exception();
        block.last = true;
    }
    return !block.last;
}

bool AnnexStatementRows::hasRows() {
    if (m_count >= 0)
        return m_count > 0;
    if (!m_hasRows) {
        if (!m_executed) {
            m_statement.execute();
            m_executed = true;
        }
        // The cursor moves past the first record, which next then hands out before any block.
        m_firstAhead = m_statement.fetch(m_first.data());
        m_hasRows = m_firstAhead;
    }
    return *m_hasRows;
}

bool AnnexStatementRows::next() {
    if (m_firstAhead) {
        m_firstAhead = false;
        m_record = m_first.data();
        return true;
    }
    // m_hasRows == false holds only when hasRows ran and found none, not when it never ran.
    if (m_ended || m_hasRows == false)
        return false;
    if (!m_executed) {
        // Rows counted as zero: the statement is never executed.
        if (m_count == 0)
            return false;
        m_statement.execute();
        m_executed = true;
    }
    // The first call sizes every block to kBlockRows records and starts the ring, then falls
    // through to take the first block.
    if (!m_ring.started()) {
        for (Block &block : m_ring.blocks())
            block.records.resize(m_recordSize * kBlockRows);
        m_ring.start([this](Block &block) { return fill(block); });
    } else if (++m_row < m_block->rows) {
        m_record = m_block->records.data() + static_cast<std::size_t>(m_row) * m_recordSize;
        return true;
    } else if (m_block->last) {
        m_ended = true;
        return false;
    }
    m_block = &m_ring.take();
    m_row = 0;
    if (m_block->failure) {
        m_ended = true;
        std::rethrow_exception(m_block->failure);
    }
    // An empty block comes when the rows end at an exact multiple of kBlockRows.
    if (m_block->rows == 0) {
        m_ended = true;
        return false;
    }
    m_record = m_block->records.data();
    return true;
}

QVariant AnnexStatementRows::value(int column) const {
    return m_statement.layout().read(m_record, column);
}

std::optional<double> AnnexStatementRows::doubleValue(int column) const {
    const RecordLayout &layout = m_statement.layout();
    const ColumnInfo &info = layout.column(column);
    // Only DOUBLE columns are read here, and an empty optional tells the caller to read the column
    // another way. A null reads as 0.0.
    if (info.sqlType != SQL_DOUBLE)
        return std::nullopt;
    if (layout.isNull(m_record, column))
        return 0.0;
    double value = 0;
    // The value is copied out, since the record offset need not be aligned for a double.
    std::memcpy(&value, m_record + info.offset, sizeof value);
    return value;
}

std::optional<QByteArrayView> AnnexStatementRows::textView(int column) const {
    const RecordLayout &layout = m_statement.layout();
    const ColumnInfo &info = layout.column(column);
    if (!info.isText() || layout.isNull(m_record, column))
        return std::nullopt;
    const char *p = m_record + info.offset;
    // A fixed-width text keeps its padding in its sqlLen bytes. A variable one starts with a
    // 2-byte length: "AB" gives length 2 and a view of the 2 bytes after the prefix.
    if (info.isFixedText())
        return QByteArrayView(p, info.sqlLen);
    short length = 0;
    std::memcpy(&length, p, sizeof length);
    return QByteArrayView(p + 2, length);
}

QVariant AnnexStatementRows::bytes(int column) const {
    const RecordLayout &layout = m_statement.layout();
    if (layout.isNull(m_record, column))
        return {};
    return layout.readBytes(m_record, column);
}

qint64 countAnnexRows(TDatadeclaration &dm, int annex, const QString &code, const QString &exercice) {
    // A count that cannot be read gives 0.
    return firstNumber(dm, annexRowsSql(annex, QStringLiteral("count(*)"), false), code, exercice)
        .value_or(0);
}

QStringList annexFileColumns(int annex) {
    // NUMEROORDRE always comes first; the other names are added after it, each once.
    QStringList columns{QStringLiteral("NUMEROORDRE")};
    for (const Field &f : annexFormat(annex).line.fields)
        if (f.source == Source::Column)
            addOnce(columns, f.name);
    addRecapColumns(columns, annex);
    return columns;
}

QStringList annexRecapColumns(int annex) {
    QStringList columns{QStringLiteral("NUMEROORDRE")};
    addRecapColumns(columns, annex);
    return columns;
}
