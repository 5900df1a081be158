#include "declaration/RecordStream.h"

#include <cstring>

namespace {
constexpr qsizetype kBlockSize = 1 << 20;
}

RecordStream::RecordStream(const QString &path, int maxWidth)
    : m_file(path), m_maxWidth(maxWidth), m_block(kBlockSize, Qt::Uninitialized) {
    m_open = m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

void RecordStream::fill(qsizetype keep) {
    char *data = m_block.data();
    if (keep > 0) {
        std::memmove(data, data + keep, static_cast<std::size_t>(m_end - keep));
        m_begin -= keep;
        m_end -= keep;
    }
    const qint64 n = m_file.read(data + m_end, m_block.size() - m_end);
    if (n <= 0)
        m_eof = true;
    else
        m_end += n;
}

RecordStream::State RecordStream::next(QByteArrayView *record, Ending *ending) {
    if (!m_open)
        return State::Unreadable;
    if (m_stopped)
        return State::End;
    // A record, its CR LF and one byte more: enough to tell a record that is too long.
    const qsizetype limit = m_maxWidth + 3;
    while (m_end - m_begin < limit && !m_eof)
        fill(m_begin);
    if (m_begin == m_end) {
        m_stopped = true;
        return State::End;
    }
    ++m_index;
    qsizetype start = m_begin;
    const qsizetype available = std::min(m_end - m_begin, limit);
    const char *data = m_block.constData();
    const void *lf = std::memchr(data + start, '\n', static_cast<std::size_t>(available));
    const qsizetype length = lf ? static_cast<const char *>(lf) - (data + start) + 1 : available;
    qsizetype size = length;
    *ending = Ending::None;
    if (lf) {
        --size;
        *ending = Ending::LfOnly;
        if (size > 0 && data[start + size - 1] == '\r') {
            --size;
            *ending = Ending::CrLf;
        }
    }
    m_begin += length;
    if (size > m_maxWidth) {
        m_stopped = true;
        *record = QByteArrayView();
        return State::TooLong;
    }
    // Whether a byte follows is known before the record is handed out; the record moves with the block.
    while (m_begin == m_end && !m_eof) {
        fill(start);
        start = 0;
    }
    *record = QByteArrayView(m_block.constData() + start, size);
    return State::Record;
}
