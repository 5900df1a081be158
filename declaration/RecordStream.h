#pragma once

#include "declaration/BlockRing.h"

#include <QByteArrayView>
#include <QFile>
#include <QString>

#include <functional>
#include <vector>

// The records of a declaration file, read one at a time with a bound on their length, so that a file of
// any size (a device, a file of gigabytes without a line break) is read through a few blocks of memory.
// A thread of its own reads the file in large blocks and splits them into records (with `prepare` done on
// each, see below) while the caller checks the records before them; a record is handed out as a view into
// its block, so that reading it costs no copy and no allocation.
class RecordStream {
public:
    enum class Ending { CrLf, LfOnly, None };
    enum class State { Record, End, TooLong, Unreadable };

    // Work done on the reading thread for each record before the caller sees it: fills `numbers` (numberCount
    // numbers kept with the record) and returns a flag kept with it. It reads only the record and data
    // that does not change while the file is read.
    using Prepare = std::function<bool(QByteArrayView record, qint64 *numbers)>;

    // `maxWidth`: the longest record the file's layouts allow, CR LF not counted.
    RecordStream(const QString &path, int maxWidth, int numberCount = 0, Prepare prepare = {});
    ~RecordStream();
    RecordStream(const RecordStream &) = delete;
    RecordStream &operator=(const RecordStream &) = delete;

    // Why the file could not be opened or read to its end, once next() said Unreadable.
    QString errorString() const { return m_error; }
    // Reads the next record into `record` (its end removed; valid until the next call) and says how it
    // ended. TooLong when it exceeds maxWidth: the reading stops there. Unreadable when the file cannot be
    // opened, or when reading it fails after the records handed out so far.
    State next(QByteArrayView *record, Ending *ending);
    // Whether the file holds nothing after the last record read.
    bool atEnd() const { return m_entry->last; }
    int index() const { return m_index; } // of the last record read, from 1
    // What `prepare` made of the last record read.
    bool prepared() const { return m_entry->flag; }
    const qint64 *numbers() const { return m_block->numbers.data() + m_entry->number; }

private:
    struct Entry {
        State state;
        qsizetype offset = 0, size = 0;
        Ending ending = Ending::None;
        bool last = false;
        bool flag = false;
        std::size_t number = 0; // the first of its numbers in its block
    };
    struct Block {
        std::vector<char> bytes;
        qsizetype size = 0;
        std::vector<Entry> entries; // the last one of the file's last block is not a Record
        std::vector<qint64> numbers;
    };

    // On the reading thread: reads the next block of the file and splits it; false once the file's
    // reading is over.
    bool fill(Block &block);
    // Splits the block's bytes into entries; returns where the bytes of an unfinished record begin, or -1
    // once the file's reading is over.
    qsizetype split(Block &block, bool eof);

    const int m_maxWidth;
    const int m_numberCount;
    const Prepare m_prepare;
    // Of the reading thread.
    QFile m_file;
    bool m_open = false;
    QString m_error; // written before Unreadable is handed out
    const Block *m_previous = nullptr;
    qsizetype m_carried = 0; // where the unfinished record of m_previous begins
    bool m_eof = false;

    BlockRing<Block, 4> m_ring;
    Block *m_block = nullptr; // of the caller
    std::size_t m_next = 0;   // in m_block
    const Entry *m_entry = nullptr;
    int m_index = 0;
    bool m_over = false;
};
