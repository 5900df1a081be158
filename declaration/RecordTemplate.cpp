/*
 * Builds, for one record layout, the range of bytes each position may hold, and checks whole
 * records against those ranges. Records of 32 bytes or more are checked with AVX2 when the
 * processor has it, records of 16 or more with SSE2, and shorter ones with a byte loop. The
 * constructor turns each field into a low byte and a span in m_low and m_span. matches compares
 * every byte with them and calls firstControlByte only when some byte is 0x7F or above.
 * readWholeNumbers reads the digit zones of records that matched, which is what lets its vector
 * path assume digits.
 */
#include "declaration/RecordTemplate.h"

#include "declaration/AnnexRecordRow.h"
#include "declaration/ControlBytes.h"

#include <algorithm>
#include <cstring>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

// Every position starts at low 0x20 with span 0xDF, allowing 0x20 to 0xFF. Positions that no field
// covers keep this range.
RecordTemplate::RecordTemplate(const RecordFormat &format, int annex)
    : m_width(format.width), m_low(static_cast<std::size_t>(format.width), 0x20),
      m_span(static_cast<std::size_t>(format.width), 0xFF - 0x20) {
    // Field positions are 1-based, so a field with first 5 sets index 4 + i. The span is high
    // minus low: '0' to '9' gives span 9.
    auto allow = [&](const Field &f, int i, unsigned char low, unsigned char high) {
        const auto at = static_cast<std::size_t>(f.first - 1 + i);
        m_low[at] = low;
        m_span[at] = static_cast<unsigned char>(high - low);
    };
    for (const Field &f : format.fields) {
        // A field outside the record would write outside m_low and m_span, so it makes every
        // record fail instead; the other fields are still read.
        if (f.first < 1 || f.last() > m_width) {
            m_never = true;
            continue;
        }
        switch (f.source) {
        case Source::Constant:
            // A constant whose length differs from its zone can never match byte for byte.
            if (static_cast<int>(std::strlen(f.name)) != f.width) {
                m_never = true;
                break;
            }
            for (int i = 0; i < f.width; ++i) {
                // '#' stands for the annex digit, so with annex 3 it becomes '3'. Low equals high,
                // so span 0 allows that one byte only.
                const auto c = static_cast<unsigned char>(f.name[i] == '#' ? '0' + annex : f.name[i]);
                allow(f, i, c, c);
            }
            break;
        case Source::DeclarationType: // one character
            m_never = m_never || f.width != 1;
            allow(f, 0, '0', '2');
            break;
        case Source::Presence:
            m_never = m_never || f.width != 1;
            allow(f, 0, '0', '1');
            break;
        case Source::Blank:
            for (int i = 0; i < f.width; ++i)
                allow(f, i, ' ', ' ');
            break;
        case Source::RowCount:
        case Source::Sum:
        case Source::Column:
            // Numbers kept as text, and fillers, keep the default range. Every other encoding
            // allows '0' to '9' only, which readWholeNumbers relies on.
            if (f.encoding != Encoding::StoredText && f.encoding != Encoding::TrimmedText &&
                f.encoding != Encoding::Filler)
                for (int i = 0; i < f.width; ++i)
                    allow(f, i, '0', '9');
            break;
        case Source::Declarant:
        case Source::Exercice:
        case Source::Company: break;
        }
    }
}

namespace {

#if defined(__x86_64__)
// The same look 32 bytes at a time, on processors that have AVX2 (asked once).
__attribute__((target("avx2"))) bool matchesAvx2(const unsigned char *bytes, const unsigned char *low,
                                                 const unsigned char *spans, int width, bool *high) {
    // ok stays all ones while every byte is in range. top gathers in each lane's top bit any byte
    // of 0x80 or more, and any 0x7F, where the compare gives 0xFF.
    __m256i ok = _mm256_set1_epi8(-1), top = _mm256_setzero_si256();
    const __m256i del = _mm256_set1_epi8(0x7F);
    // The last 32 bytes are looked at last, some of them again.
    for (int i = 0;; i = std::min(i + 32, width - 32)) {
        const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(bytes + i));
        const __m256i offset =
            _mm256_sub_epi8(c, _mm256_loadu_si256(reinterpret_cast<const __m256i *>(low + i)));
        const __m256i span = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(spans + i));
        // A byte is in range when its wrapped offset is not above span, since max(offset, span)
        // then equals span. With low '0' and span 9, '5' gives 5 and passes; ' ' gives 0xF0 and
        // fails.
        ok = _mm256_and_si256(ok, _mm256_cmpeq_epi8(_mm256_max_epu8(offset, span), span));
        top = _mm256_or_si256(top, _mm256_or_si256(c, _mm256_cmpeq_epi8(c, del)));
        // Width 70 looks at 0-31, 32-63, then 38-69; width 32 looks at 0-31 only. Looking at bytes
        // twice changes nothing, since each lane's test is the same.
        if (i == width - 32)
            break;
    }
    *high = _mm256_movemask_epi8(top) != 0;
    return static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(ok, _mm256_set1_epi8(-1)))) ==
           0xFFFFFFFFu;
}

const bool kAvx2 = __builtin_cpu_supports("avx2");

// The number written by the 16 digits from `p`, the first `zeros` of them counted as 0.
__attribute__((target("sse4.1"))) qint64 sixteenDigits(const char *p, int zeros) {
    // Each digit becomes 0 to 9. Lanes below zeros are then cleared, so the bytes before the zone
    // count as 0 whatever they hold.
    __m128i v = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), _mm_set1_epi8('0'));
    const __m128i index = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    v = _mm_and_si128(v, _mm_cmpgt_epi8(index, _mm_set1_epi8(static_cast<char>(zeros - 1))));
    // Adjacent digits combine as 10*a+b into eight 16-bit values. These then combine as 100*x+y
    // into four 32-bit values of four digits each.
    const __m128i pairs =
        _mm_maddubs_epi16(v, _mm_setr_epi8(10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1, 10, 1));
    const __m128i fours = _mm_madd_epi16(pairs, _mm_setr_epi16(100, 1, 100, 1, 100, 1, 100, 1));
    // Packing to 16 bits leaves values up to 9999 unchanged. The last multiply-add puts the first
    // eight digits in lane 0 and the last eight in lane 1.
    const __m128i packed = _mm_packus_epi32(fours, fours);
    const __m128i eights = _mm_madd_epi16(packed, _mm_setr_epi16(10000, 1, 10000, 1, 10000, 1, 10000, 1));
    // Example: zone "00123" with zeros 11 gives lane 0 = 0 and lane 1 = 123, so the result is 123.
    return static_cast<qint64>(_mm_cvtsi128_si32(eights)) * 100000000 + _mm_extract_epi32(eights, 1);
}

// SSSE3 supplies the byte-pair multiply-add; SSE4.1 supplies the 32-bit pack and the lane extract.
const bool kSse41 = __builtin_cpu_supports("sse4.1") && __builtin_cpu_supports("ssse3");
#endif

} // namespace

bool RecordTemplate::matches(QByteArrayView record) const {
    // Rejecting any other width first keeps every 16- or 32-byte load inside the record and the
    // tables.
    if (m_never || record.size() != m_width)
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(record.data());
    bool high = false; // a byte from 0x7F up: the control characters among them are looked for one by one
#if defined(__x86_64__)
    // The AVX2 path needs 32 bytes, since its last window starts at width - 32.
    if (kAvx2 && m_width >= 32) {
        if (!matchesAvx2(bytes, m_low.data(), m_span.data(), m_width, &high))
            return false;
        // The ranges passed. If some byte is 0x7F or more, the record still matches only when
        // firstControlByte returns a negative value.
        return !high || firstControlByte(record) < 0;
    }
#endif
#if defined(__SSE2__)
    if (m_width >= 16) {
        __m128i ok = _mm_set1_epi8(-1), top = _mm_setzero_si128();
        const __m128i del = _mm_set1_epi8(0x7F);
        auto step = [&](int i) {
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + i));
            const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_low.data() + i));
            const __m128i span = _mm_loadu_si128(reinterpret_cast<const __m128i *>(m_span.data() + i));
            const __m128i offset = _mm_sub_epi8(c, low);
            ok = _mm_and_si128(ok, _mm_cmpeq_epi8(_mm_max_epu8(offset, span), span));
            top = _mm_or_si128(top, _mm_or_si128(c, _mm_cmpeq_epi8(c, del)));
        };
        int i = 0;
        for (; i + 16 <= m_width; i += 16)
            step(i);
        // A width that is not a multiple of 16 gets one more window ending at the record's end:
        // width 20 looks at 0-15, then 4-19.
        if (i < m_width)
            step(m_width - 16); // the last bytes, some of them again
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(ok, _mm_set1_epi8(-1))) != 0xFFFF)
            return false;
        high = _mm_movemask_epi8(top) != 0;
        return !high || firstControlByte(record) < 0;
    }
#endif
    for (int i = 0; i < m_width; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (static_cast<unsigned char>(bytes[i] - m_low[at]) > m_span[at])
            return false;
        high = high || bytes[i] >= 0x7F;
    }
    return !high || firstControlByte(record) < 0;
}

void readWholeNumbers(QByteArrayView record, const std::vector<Zone> &zones, qint64 *numbers) {
    // The 16-byte path needs a zone at most 16 wide that ends at position 16 or later, so the 16
    // bytes read start inside the record. A zone at 2 of width 5 ends at 7 and takes the slower
    // path.
    for (const Zone &z : zones) {
#if defined(__x86_64__)
        // The 16 bytes that end with the zone, those before it counted as zeros.
        if (kSse41 && z.width <= 16 && z.first + z.width >= 16) {
            *numbers++ = sixteenDigits(record.data() + z.first + z.width - 16, 16 - z.width);
            continue;
        }
#endif
        const QByteArrayView zone = record.sliced(z.first, z.width);
        // Zones under 9 bytes go to readDigits, and longer ones, including those over 16, go to
        // digitsValue. numbers moves on by one slot either way.
        if (zone.size() < 9)
            readDigits(zone, numbers);
        else
            *numbers = digitsValue(zone);
        ++numbers;
    }
}
