/*
 * Gives the next number by rerunning the prepared max query with the caller's parameters and
 * adding one.
 */
#include "data/Numbering.h"

Numbering::Numbering(FbTransaction &transaction, QString statement)
    : m_query(QStringLiteral("QueryMaxNumero"), transaction) {
    m_query.setSql(statement);
}

int Numbering::next(const QList<QPair<QString, QVariant>> &params) {
    m_query.close(); // the prepared statement stays; only its cursor is opened again
    for (const auto &p : params)
        m_query.setParam(p.first, p.second);
    m_query.open();
    const QString max = m_query.text(QStringLiteral("MaxNumero"));
    m_query.close();
    // Empty text, when no row is saved, gives 1; a maximum of 41 gives 42.
    return max.isEmpty() ? 1 : max.toInt() + 1;
}
