#pragma once

#include "data/ControlCharacters.h"

#include <QByteArrayView>
#include <algorithm>
#include <array>
#include <cstring>

// The index of the first control character of WIN1252 bytes (controlchars::isControlByte), -1 when there is
// none: the same answer as controlchars::indexIn, eight bytes at a time, for the texts of every record of a
// declaration.
inline qsizetype firstControlByte(QByteArrayView bytes) {
    static const auto control = [] {
        std::array<bool, 256> table{};
        for (int b = 0; b < 256; ++b)
            table[static_cast<std::size_t>(b)] = controlchars::isControlByte(static_cast<char>(b));
        return table;
    }();
    constexpr quint64 kOnes = 0x0101010101010101ULL, kHigh = 0x80 * kOnes;
    for (qsizetype i = 0; i < bytes.size(); i += 8) {
        const qsizetype n = std::min<qsizetype>(8, bytes.size() - i);
        if (n == 8) {
            // Eight plain ASCII bytes, none below 0x20 nor 0x7F, need no look at the table.
            quint64 x;
            std::memcpy(&x, bytes.data() + i, 8);
            const quint64 del = x ^ (0x7F * kOnes);
            if ((x & kHigh) == 0 && ((x - 0x20 * kOnes) & kHigh) == 0 && ((del - kOnes) & ~del & kHigh) == 0)
                continue;
        }
        for (qsizetype j = i; j < i + n; ++j)
            if (control[static_cast<unsigned char>(bytes[j])])
                return j;
    }
    return -1;
}
