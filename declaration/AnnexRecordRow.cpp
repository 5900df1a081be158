/*
 * Reads an annex file's fixed-width record as an annex row, through its RecordFormat. Columns are
 * found by name among the fields taken from a column, and texts and amounts are cut from the
 * record by each field's 1-based position and width. Amounts are cached per column and tagged with
 * the record's generation, so setRecord makes every cached entry stale just by raising the
 * generation, with no clearing.
 */
#include "declaration/AnnexRecordRow.h"

#include <cstring>

int AnnexRecordRow::columnIndex(const char *name) const {
    // A linear scan that returns the first field of that name taken from a column. The -1 it
    // returns otherwise is taken by the other methods as no column.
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

bool AnnexRecordRow::readMillimes(int column, Millimes *value) const {
    if (column < 0)
        return false;
    const Cached &cached = m_amounts[static_cast<std::size_t>(column)];
    // A stale entry is parsed now and cached; a failure is cached too, as unknown.
    if (cached.generation != m_generation)
        return parseAmount(static_cast<std::size_t>(column), value);
    *value = cached.value;
    return cached.known;
}

bool AnnexRecordRow::parseAmount(std::size_t column, Millimes *value) const {
    Cached &cached = m_amounts[column];
    cached.generation = m_generation;
    cached.known = false;
    const Field &f = m_format.fields[column];
    qint64 millimes = 0;
    // f.first counts from 1, hence the - 1. A field that is not an amount or not all digits leaves
    // the column unknown.
    if (f.encoding != Encoding::Amount || !readDigits(m_record.sliced(f.first - 1, f.width), &millimes))
        return false;
    cached.known = true;
    cached.value = millimes;
    *value = cached.value;
    return true;
}

std::optional<QByteArray> AnnexRecordRow::text(int column) const {
    if (column < 0)
        return std::nullopt;
    const Field &f = m_format.fields[static_cast<std::size_t>(column)];
    const QByteArrayView v = m_record.sliced(f.first - 1, f.width);
    // fromRawData shares the record's bytes without copying them, so the text is valid only while
    // the record's buffer lives.
    return QByteArray::fromRawData(v.data(), v.size()); // read while the record is, never kept
}

int AnnexRecordRow::ordre() const {
    const int i = columnIndex("NUMEROORDRE");
    if (i < 0)
        return 0;
    const Field &f = m_format.fields[static_cast<std::size_t>(i)];
    // Gives 0 when the layout has no NUMEROORDRE; toInt also gives 0 on text that is not a number.
    return m_record.sliced(f.first - 1, f.width).toInt();
}
