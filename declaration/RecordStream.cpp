#include "declaration/RecordStream.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace {
constexpr qsizetype kBlockSize = 1 << 20;
}

RecordStream::RecordStream(const QString &path, int maxWidth, int numberCount, Prepare prepare)
    : m_path(path), m_maxWidth(maxWidth), m_numberCount(numberCount), m_prepare(std::move(prepare)) {
    m_reader = std::thread([this] { read(); });
}

RecordStream::~RecordStream() {
    {
        const std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    m_reader.join();
}

// The reading thread: fills the blocks in turn, each once the caller is done with the block it held last.
// The bytes of a record that a block ends in the middle of begin the next block.
void RecordStream::read() {
    QFile file(m_path);
    const bool open = file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    const qsizetype capacity = kBlockSize + m_maxWidth + 3;
    const Block *previous = nullptr;
    qsizetype carried = 0; // where the unfinished record of `previous` begins
    bool eof = false;
    for (std::size_t n = 0;; ++n) {
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stop || n - m_released < kBlocks; });
            if (m_stop)
                return;
        }
        Block &block = m_blocks[n % kBlocks];
        block.entries.clear();
        block.numbers.clear();
        block.size = 0;
        bool over = true;
        if (!open) {
            m_error = file.errorString();
            block.entries.push_back({State::Unreadable});
        } else {
            block.bytes.resize(static_cast<std::size_t>(capacity));
            if (previous) {
                block.size = previous->size - carried;
                std::memcpy(block.bytes.data(), previous->bytes.data() + carried, static_cast<std::size_t>(block.size));
            }
            while (block.size < capacity && !eof) {
                const qint64 got = file.read(block.bytes.data() + block.size, capacity - block.size);
                if (got <= 0)
                    eof = true;
                else
                    block.size += got;
            }
            carried = split(block, eof);
            over = carried < 0;
            previous = &block;
        }
        {
            const std::lock_guard lock(m_mutex);
            ++m_filled;
        }
        m_changed.notify_all();
        if (over)
            return;
    }
}

qsizetype RecordStream::split(Block &block, bool eof) {
    // A record, its CR LF and one byte more: enough to tell a record that is too long.
    const qsizetype limit = m_maxWidth + 3;
    const char *data = block.bytes.data();
    block.numbers.reserve(static_cast<std::size_t>(block.size / std::max(m_maxWidth, 1) + 2) *
                        static_cast<std::size_t>(m_numberCount));
    for (qsizetype begin = 0;;) {
        const qsizetype remaining = block.size - begin;
        if (remaining == 0 && eof) {
            block.entries.push_back({State::End});
            return -1;
        }
        // Whether a byte follows a record is known before the record is handed out.
        if (remaining < limit && !eof)
            return begin;
        const qsizetype start = begin;
        const qsizetype available = std::min(remaining, limit);
        const void *lf = std::memchr(data + start, '\n', static_cast<std::size_t>(available));
        const qsizetype length = lf ? static_cast<const char *>(lf) - (data + start) + 1 : available;
        Entry entry{State::Record, start, length};
        if (lf) {
            --entry.size;
            entry.ending = Ending::LfOnly;
            if (entry.size > 0 && data[start + entry.size - 1] == '\r') {
                --entry.size;
                entry.ending = Ending::CrLf;
            }
        }
        begin += length;
        if (entry.size > m_maxWidth) {
            block.entries.push_back({State::TooLong});
            return -1;
        }
        entry.last = begin == block.size && eof;
        if (m_prepare) {
            entry.number = block.numbers.size();
            block.numbers.resize(entry.number + static_cast<std::size_t>(m_numberCount));
            entry.flag = m_prepare(QByteArrayView(data + start, entry.size), block.numbers.data() + entry.number);
        }
        block.entries.push_back(entry);
    }
}

RecordStream::State RecordStream::next(QByteArrayView *record, Ending *ending) {
    if (m_over)
        return m_entry->state == State::Unreadable ? State::Unreadable : State::End;
    while (!m_block || m_next == m_block->entries.size()) {
        std::unique_lock lock(m_mutex);
        if (m_block) {
            ++m_released;
            m_changed.notify_all();
        }
        m_changed.wait(lock, [&] { return m_filled > m_released; }); // blocks are taken in their order
        m_block = &m_blocks[m_released % kBlocks];
        m_next = 0;
    }
    m_entry = &m_block->entries[m_next++];
    *ending = m_entry->ending;
    switch (m_entry->state) {
    case State::Record:
        ++m_index;
        *record = QByteArrayView(m_block->bytes.data() + m_entry->offset, m_entry->size);
        return State::Record;
    case State::TooLong:
        ++m_index;
        *record = QByteArrayView();
        break;
    case State::End:
    case State::Unreadable: break;
    }
    m_over = true;
    return m_entry->state;
}
