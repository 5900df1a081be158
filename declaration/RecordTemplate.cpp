#include "declaration/RecordTemplate.h"

#include "declaration/ControlBytes.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

RecordTemplate::RecordTemplate(const RecordFormat &format, int annex)
    : m_width(format.width), m_low(static_cast<std::size_t>(format.width), 0x20),
      m_span(static_cast<std::size_t>(format.width), 0xFF - 0x20) {
    auto allow = [&](const Field &f, int i, unsigned char low, unsigned char high) {
        const auto at = static_cast<std::size_t>(f.first - 1 + i);
        m_low[at] = low;
        m_span[at] = static_cast<unsigned char>(high - low);
    };
    for (const Field &f : format.fields) {
        if (f.first < 1 || f.last() > m_width) {
            m_never = true;
            continue;
        }
        switch (f.source) {
        case Source::Constant:
            if (static_cast<int>(std::strlen(f.name)) != f.width) {
                m_never = true;
                break;
            }
            for (int i = 0; i < f.width; ++i) {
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

bool RecordTemplate::matches(QByteArrayView record) const {
    if (m_never || record.size() != m_width)
        return false;
    const auto *bytes = reinterpret_cast<const unsigned char *>(record.data());
    bool high = false; // a byte from 0x7F up: the control characters among them are looked for one by one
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
