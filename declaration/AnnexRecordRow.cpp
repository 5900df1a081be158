#include "declaration/AnnexRecordRow.h"

#include <cstring>

bool allDigits(QByteArrayView v) {
    for (char c : v)
        if (c < '0' || c > '9')
            return false;
    return !v.isEmpty();
}

int AnnexRecordRow::columnIndex(const char *name) const {
    for (std::size_t i = 0; i < m_format.fields.size(); ++i) {
        const Field &f = m_format.fields[i];
        if (f.source == Source::Column && std::strcmp(f.name, name) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

QString AnnexRecordRow::columnName(int column) const {
    return column < 0 ? QString() : QLatin1String(m_format.fields[static_cast<std::size_t>(column)].name);
}

std::optional<double> AnnexRecordRow::amount(int column) const {
    if (column < 0)
        return std::nullopt;
    const Field &f = m_format.fields[static_cast<std::size_t>(column)];
    const QByteArrayView v = m_record.sliced(f.first - 1, f.width);
    if (f.encoding != Encoding::Amount || !allDigits(v))
        return std::nullopt;
    return static_cast<double>(v.toLongLong()) / 1000.0; // millimes written, dinars read
}

std::optional<QByteArray> AnnexRecordRow::text(int column) const {
    if (column < 0)
        return std::nullopt;
    const Field &f = m_format.fields[static_cast<std::size_t>(column)];
    return m_record.sliced(f.first - 1, f.width).toByteArray();
}

int AnnexRecordRow::ordre() const {
    const int i = columnIndex("NUMEROORDRE");
    if (i < 0)
        return 0;
    const Field &f = m_format.fields[static_cast<std::size_t>(i)];
    return m_record.sliced(f.first - 1, f.width).toInt();
}
