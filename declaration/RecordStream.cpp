/*
 * Splits a declaration file into records on a reading thread and hands them to the caller one at a
 * time. For each block the ring's thread calls fill, which copies the unfinished tail of the
 * previous block to the front and reads up to a megabyte plus one record's width. split then cuts
 * the bytes into entries at line feeds and runs prepare on each. next walks the entries of the
 * block taken from the ring and takes another when they run out. The first entry that is not a
 * Record ends the stream, and every later call repeats End or Unreadable.
 */
#include "declaration/RecordStream.h"

#include <QFile>
#include <algorithm>
#include <cstring>

namespace {
constexpr qsizetype kBlockSize = 1 << 20;
}

RecordStream::RecordStream(const QString &path, int maxWidth, int numberCount, Prepare prepare)
    : m_maxWidth(maxWidth), m_numberCount(numberCount), m_prepare(std::move(prepare)), m_file(path) {
    // A failed open is only recorded here; fill turns it into an Unreadable entry.
    m_open = m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    m_error = m_file.errorString();
    m_ring.start([this](Block &block) { return fill(block); });
}

RecordStream::~RecordStream() {
    // Stops the reading thread before the members it uses are destroyed.
    m_ring.stop();
}

// The bytes of a record that the previous block ends in the middle of begin the block.
bool RecordStream::fill(Block &block) {
    block.entries.clear();
    block.numbers.clear();
    block.size = 0;
    if (!m_open) {
        block.entries.push_back({State::Unreadable});
        return false;
    }
    // Room for a full block plus one carried record with its CR LF and one extra byte.
    const qsizetype capacity = kBlockSize + m_maxWidth + 3;
    block.bytes.resize(static_cast<std::size_t>(capacity));
    if (m_previous) {
        // The carried bytes start at m_carried, where split left the previous block's unfinished
        // record.
        block.size = m_previous->size - m_carried;
        std::memcpy(block.bytes.data(), m_previous->bytes.data() + m_carried,
                    static_cast<std::size_t>(block.size));
    }
    bool failed = false;
    // A read may return fewer bytes than asked, hence the loop; 0 means end of file.
    while (block.size < capacity && !m_eof && !failed) {
        const qint64 got = m_file.read(block.bytes.data() + block.size, capacity - block.size);
        if (got < 0)
            failed = true; // a disk or a key that fails: the records read so far, then Unreadable
        else if (got == 0)
            m_eof = true;
        else
            block.size += got;
    }
    m_carried = split(block, m_eof);
    m_previous = &block;
    // When split already ended the file with End or TooLong (-1), that entry stands and the read
    // error adds nothing.
    if (failed && m_carried >= 0) {
        m_error = m_file.errorString();
        block.entries.push_back({State::Unreadable});
        return false;
    }
    return m_carried >= 0;
}

qsizetype RecordStream::split(Block &block, bool eof) {
    // A record, its CR LF and one byte more: enough to tell a record that is too long.
    const qsizetype limit = m_maxWidth + 3;
    const char *data = block.bytes.data();
    // Reserves numbers for as many records as the block could hold, so the resizes below seldom
    // reallocate.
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
        // The line feed is sought within limit bytes only: with maxWidth 10, 13 bytes without one
        // give size 13, which the check below reports as TooLong.
        const void *lf = std::memchr(data + start, '\n', static_cast<std::size_t>(available));
        const qsizetype length = lf ? static_cast<const char *>(lf) - (data + start) + 1 : available;
        Entry entry{State::Record, start, length};
        if (lf) {
            --entry.size;
            entry.ending = Ending::LfOnly;
            // A CR belongs to the ending only right before the LF; a CR elsewhere stays in the
            // record.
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
        // Last only when this record's bytes end the file, which atEnd reports.
        entry.last = begin == block.size && eof;
        if (m_prepare) {
            entry.number = block.numbers.size();
            // The record keeps an index, not a pointer, because the resize may move the numbers.
            block.numbers.resize(entry.number + static_cast<std::size_t>(m_numberCount));
            entry.flag =
                m_prepare(QByteArrayView(data + start, entry.size), block.numbers.data() + entry.number);
        }
        block.entries.push_back(entry);
    }
}

RecordStream::State RecordStream::next(QByteArrayView *record, Ending *ending) {
    if (m_over)
        return m_entry->state == State::Unreadable ? State::Unreadable : State::End;
    // A block holding only the start of a record has no entries, so the loop takes the next block.
    while (!m_block || m_next == m_block->entries.size()) {
        m_block = &m_ring.take();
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
    // After TooLong, End or Unreadable, the stream is over and the state is replayed.
    m_over = true;
    return m_entry->state;
}
