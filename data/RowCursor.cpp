#include "data/RowCursor.h"

#include "data/DbError.h"

#include <cstring>

RowCursor::RowCursor(FbTransaction &transaction, const QString &sql) : m_statement(transaction) {
    m_statement.prepare(sql);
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
    const int index = m_statement.layout().indexOf(name);
    if (index < 0)
        throw DbError(QStringLiteral("La requête ne donne pas la colonne « %1 ».").arg(name));
    return index;
}

double RowCursor::number(int column) const {
    const RecordLayout &layout = m_statement.layout();
    if (layout.isNull(m_record.data(), column))
        return 0;
    // A double read in place, without a variant: the sums of a run over millions of rows.
    if (layout.column(column).sqlType == SQL_DOUBLE) {
        double value = 0;
        std::memcpy(&value, m_record.data() + layout.column(column).offset, sizeof value);
        return value;
    }
    return layout.read(m_record.data(), column).toDouble();
}

QString RowCursor::text(int column) const {
    return isNull(column) ? QString() : value(column).toString();
}
