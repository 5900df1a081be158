/*
 * Reads query results forward through one prepared FbStatement into one record buffer sized from
 * its layout. Each fetch overwrites that buffer, and the accessors read the current row from it
 * through the statement's RecordLayout. Column indexes are looked up by name once and cached.
 * number() and integer() copy the stored bytes directly for common types and fall back to a
 * variant otherwise.
 */
#include "data/RowCursor.h"

#include "data/DbError.h"

#include <cstring>

RowCursor::RowCursor(FbTransaction &transaction, const QString &sql) : m_statement(transaction) {
    m_statement.prepare(sql);
    // The buffer is sized once from the layout; each fetch writes into this same buffer.
    m_record.assign(static_cast<std::size_t>(m_statement.layout().recordSize()), 0);
}

void RowCursor::setParameter(const QString &name, const QVariant &value) {
    if (!m_statement.setParameter(name, value))
        throw DbError(QStringLiteral("La requête n'a pas de paramètre « %1 ».").arg(name));
}

void RowCursor::open() {
    m_statement.execute();
}

bool RowCursor::next() {
    return m_statement.fetch(m_record.data());
}

int RowCursor::column(const QString &name) const {
    // The cache is keyed by the exact name asked, while the layout ignores case, so "Nom" and
    // "NOM" each cost one lookup and give the same index.
    const auto known = m_columns.constFind(name);
    if (known != m_columns.constEnd())
        return *known;
    const int index = m_statement.layout().indexOf(name);
    if (index < 0)
        throw DbError(QStringLiteral("La requête ne donne pas la colonne « %1 ».").arg(name));
    m_columns.insert(name, index);
    return index;
}

double RowCursor::number(int column) const {
    const RecordLayout &layout = m_statement.layout();
    if (layout.isNull(m_record.data(), column))
        return 0;
    // DOUBLE is copied straight from the record; scaled integers and other types go through
    // read(), so a SHORT of 1234 with scale -2 gives 12.34.
    if (layout.column(column).sqlType == SQL_DOUBLE) {
        double value = 0;
        std::memcpy(&value, m_record.data() + layout.column(column).offset, sizeof value);
        return value;
    }
    return layout.read(m_record.data(), column).toDouble();
}

qint64 RowCursor::integer(int column) const {
    const RecordLayout &layout = m_statement.layout();
    if (layout.isNull(m_record.data(), column))
        return 0;
    const ColumnInfo &info = layout.column(column);
    const char *p = m_record.data() + info.offset;
    // An unscaled integer is copied at its own width and widened; a scaled or non-integer column
    // goes through read() and the variant's conversion.
    if (info.sqlScale == 0) {
        switch (info.sqlType) {
        case SQL_SHORT: {
            qint16 v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case SQL_LONG: {
            qint32 v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        case SQL_INT64: {
            qint64 v = 0;
            std::memcpy(&v, p, sizeof v);
            return v;
        }
        default: break;
        }
    }
    return layout.read(m_record.data(), column).toLongLong();
}

QByteArrayView RowCursor::bytes(int column) const {
    const RecordLayout &layout = m_statement.layout();
    const ColumnInfo &info = layout.column(column);
    if (!info.isText() || layout.isNull(m_record.data(), column))
        return {};
    const char *p = m_record.data() + info.offset;
    // A fixed column gives all sqlLen bytes, padding included; a varying one gives as many bytes
    // as its two-byte prefix says.
    if (info.isFixedText())
        return QByteArrayView(p, info.sqlLen);
    short length = 0;
    std::memcpy(&length, p, sizeof length);
    return QByteArrayView(p + 2, length);
}

QString RowCursor::text(int column) const {
    return isNull(column) ? QString() : value(column).toString();
}
