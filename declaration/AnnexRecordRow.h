#pragma once

#include "declaration/RecapSums.h"
#include "declaration/RecordFormats.h"

#include <QByteArrayView>
#include <cstring>
#include <optional>
#include <vector>

// Whether a zone of a record holds a whole number: digits only, at least one.
inline bool allDigits(QByteArrayView zone) {
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    qsizetype i = 0;
    for (; i + 8 <= zone.size(); i += 8) {
        quint64 x;
        std::memcpy(&x, zone.data() + i, 8);
        // Every byte within '0'..'9': its high nibble 3, and still 3 once 6 is added.
        if ((x & (0xF0 * kOnes)) != 0x30 * kOnes || ((x + 0x06 * kOnes) & (0xF0 * kOnes)) != 0x30 * kOnes)
            return false;
    }
    for (; i < zone.size(); ++i)
        if (zone[i] < '0' || zone[i] > '9')
            return false;
    return !zone.isEmpty();
}

// The number written by eight digit values (0 to 9), the first in the lowest byte.
inline qint64 eightDigitValues(quint64 x) {
    x = (x * 10 + (x >> 8)) & 0x00FF00FF00FF00FFULL;
    x = (x * 100 + (x >> 16)) & 0x0000FFFF0000FFFFULL;
    return static_cast<qint64>((x * 10000 + (x >> 32)) & 0xFFFFFFFFULL);
}

// The whole number a zone holds, false when it is not digits only (at least one); eight digits at a time,
// as every amount of every record of a declaration goes through it.
inline bool readDigits(QByteArrayView zone, qint64 *value) {
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    qint64 n = 0;
    qsizetype i = 0;
    for (; i + 8 <= zone.size(); i += 8) {
        quint64 x;
        std::memcpy(&x, zone.data() + i, 8);
        if ((x & (0xF0 * kOnes)) != 0x30 * kOnes || ((x + 0x06 * kOnes) & (0xF0 * kOnes)) != 0x30 * kOnes)
            return false;
        n = n * 100000000 + eightDigitValues(x - 0x30 * kOnes);
    }
    for (; i < zone.size(); ++i) {
        const char c = zone[i];
        if (c < '0' || c > '9')
            return false;
        n = n * 10 + (c - '0');
    }
    *value = n;
    return !zone.isEmpty();
}

// Whether two short runs of bytes are the same, eight at a time and without a call: the declarant code and
// the codes of the recap conditions are compared on every record.
inline bool sameBytes(const char *a, const char *b, qsizetype n) {
    for (; n >= 8; n -= 8, a += 8, b += 8) {
        quint64 x, y;
        std::memcpy(&x, a, 8);
        std::memcpy(&y, b, 8);
        if (x != y)
            return false;
    }
    for (; n > 0; --n)
        if (*a++ != *b++)
            return false;
    return true;
}

// The whole number of a zone known to hold digits only (RecordTemplate), at least nine of them, read eight
// at a time: the last eight overlap the first, the digits read twice counted as zeros.
inline qint64 digitsValue(QByteArrayView zone) {
    constexpr quint64 kOnes = 0x0101010101010101ULL;
    auto eight = [](const char *p, int zeros) {
        quint64 x;
        std::memcpy(&x, p, 8);
        x -= 0x30 * kOnes;
        if (zeros > 0)
            x &= ~0ULL << (8 * zeros);
        return eightDigitValues(x);
    };
    const char *p = zone.data();
    qsizetype left = zone.size();
    qint64 n = 0;
    for (; left > 16; left -= 8, p += 8)
        n = n * 100000000 + eight(p, 0);
    // 9 to 16 digits left: the first eight, then the last eight without those read already.
    qint64 scale = 1;
    for (qsizetype i = 8; i < left; ++i)
        scale *= 10;
    return (n * 100000000 + eight(p, 0)) * scale + eight(p + left - 8, static_cast<int>(16 - left));
}

// An L record of an annex file read back as an annex row, for the recap sums: its fields found by the
// annex's layout. Columns the layout has no place for are not carried; an amount that is not all digits is
// unknown.
class AnnexRecordRow : public recap::AnnexRow {
public:
    explicit AnnexRecordRow(const RecordFormat &line) : m_format(line) {}
    // A record of the layout's width; it must outlive the reading of the row.
    void setRecord(QByteArrayView record) {
        m_record = record;
        ++m_generation;
    }

    // The amounts of the current record, already read: millimes[i] for the column columns[i].
    void setAmounts(const std::vector<int> &columns, const qint64 *millimes) {
        for (std::size_t i = 0; i < columns.size(); ++i)
            m_amounts[static_cast<std::size_t>(columns[i])] = {m_generation, true, millimes[i]};
    }

    int columnIndex(const char *name) const override;
    QString columnName(int column) const override;
    bool readMillimes(int column, Millimes *value) const override;
    std::optional<QByteArray> text(int column) const override;
    int ordre() const override;

private:
    const RecordFormat &m_format;
    QByteArrayView m_record;
    // The amounts of the current record read so far: the lines of the recap read a column many times.
    struct Cached {
        unsigned generation = 0;
        bool known = false;
        Millimes value = 0;
    };
    bool parseAmount(std::size_t column, Millimes *value) const;
    mutable std::vector<Cached> m_amounts = std::vector<Cached>(m_format.fields.size());
    unsigned m_generation = 1;
};
