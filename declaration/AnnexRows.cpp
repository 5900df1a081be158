#include "declaration/AnnexRows.h"

#include "data/Dataset.h"
#include "data/TDatadeclaration.h"
#include "declaration/RecapLines.h"
#include "declaration/RecordFormats.h"

#include <QRegularExpression>
#include <cstring>

namespace {

// The annex query of the data module with `select` in place of its column list, and without its order when
// `ordered` is false: one definition of which rows an annex holds for a company and year.
QString annexSql(TDatadeclaration &dm, int annex, const QString &select, bool ordered) {
    QString sql = dm.annexQuery(annex).sql();
    static const QRegularExpression selectAll(QStringLiteral("^\\s*select\\s+\\*"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression orderBy(QStringLiteral("\\border\\s+by\\b.*$"),
                                            QRegularExpression::CaseInsensitiveOption |
                                                QRegularExpression::DotMatchesEverythingOption);
    sql.replace(selectAll, QStringLiteral("select ") + select);
    if (!ordered)
        sql.remove(orderBy);
    return sql;
}

void bindScope(FbStatement &statement, const QString &code, const QString &exercice) {
    statement.setParameter(QLatin1String(CompanyScope::kCodeParam), code);
    statement.setParameter(QLatin1String(CompanyScope::kYearParam), exercice);
}

void addOnce(QStringList &columns, const char *name) {
    const QString column = QLatin1String(name);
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
    : m_statement(dm.IBTransaction1), m_count(countFirst ? countAnnexRows(dm, annex, code, exercice) : -1) {
    m_statement.prepare(annexSql(dm, annex, columns.join(QStringLiteral(", ")), true));
    bindScope(m_statement, code, exercice);
    m_record.resize(static_cast<std::size_t>(m_statement.layout().recordSize()));
}

bool AnnexStatementRows::hasRows() {
    if (m_count >= 0)
        return m_count > 0;
    if (!m_hasRows) {
        if (!m_executed) {
            m_statement.execute();
            m_executed = true;
        }
        m_firstAhead = m_statement.fetch(m_record.data());
        m_hasRows = m_firstAhead;
    }
    return *m_hasRows;
}

bool AnnexStatementRows::next() {
    if (m_firstAhead) {
        m_firstAhead = false;
        return true;
    }
    if (m_hasRows == false)
        return false;
    if (!m_executed) {
        if (m_count == 0)
            return false;
        m_statement.execute();
        m_executed = true;
    }
    return m_statement.fetch(m_record.data());
}

QVariant AnnexStatementRows::value(int column) const {
    return m_statement.layout().read(m_record.data(), column);
}

std::optional<double> AnnexStatementRows::doubleValue(int column) const {
    const RecordLayout &layout = m_statement.layout();
    const ColumnInfo &info = layout.column(column);
    if (info.sqlType != SQL_DOUBLE)
        return std::nullopt;
    if (layout.isNull(m_record.data(), column))
        return 0.0;
    double value = 0;
    std::memcpy(&value, m_record.data() + info.offset, sizeof value);
    return value;
}

std::optional<QByteArrayView> AnnexStatementRows::textView(int column) const {
    const RecordLayout &layout = m_statement.layout();
    const ColumnInfo &info = layout.column(column);
    if (!info.isText() || layout.isNull(m_record.data(), column))
        return std::nullopt;
    const char *p = m_record.data() + info.offset;
    if (info.isFixedText())
        return QByteArrayView(p, info.sqlLen);
    short length = 0;
    std::memcpy(&length, p, sizeof length);
    return QByteArrayView(p + 2, length);
}

QVariant AnnexStatementRows::bytes(int column) const {
    const RecordLayout &layout = m_statement.layout();
    if (layout.isNull(m_record.data(), column))
        return {};
    return layout.readBytes(m_record.data(), column);
}

qint64 countAnnexRows(TDatadeclaration &dm, int annex, const QString &code, const QString &exercice) {
    FbStatement count(dm.IBTransaction1);
    count.prepare(annexSql(dm, annex, QStringLiteral("count(*)"), false));
    bindScope(count, code, exercice);
    count.execute();
    std::vector<char> record(static_cast<std::size_t>(count.layout().recordSize()));
    const qint64 n = count.fetch(record.data()) ? count.layout().read(record.data(), 0).toLongLong() : 0;
    count.closeCursor();
    return n;
}

QStringList annexFileColumns(int annex) {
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
