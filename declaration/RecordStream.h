#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

// The records of a declaration file, read one at a time with a bound on their length, so that a file of
// any size (a device, a file of gigabytes without a line break) is read through one block of memory.
// The file is read in large blocks and a record is handed out as a view into the block, so that reading
// it costs no allocation.
class RecordStream {
public:
    enum class Ending { CrLf, LfOnly, None };
    enum class State { Record, End, TooLong, Unreadable };

    // `maxWidth`: the longest record the file's layouts allow, CR LF not counted.
    RecordStream(const QString &path, int maxWidth);
    QString errorString() const { return m_file.errorString(); }
    // Reads the next record into `record` (its end removed; valid until the next call) and says how it
    // ended. TooLong when it exceeds maxWidth: the reading stops there.
    State next(QByteArrayView *record, Ending *ending);
    // Whether the file holds nothing after the last record read.
    bool atEnd() const { return m_begin == m_end && m_eof; }
    int index() const { return m_index; } // of the last record read, from 1

private:
    // Moves the bytes from `keep` on to the start of the block and reads more after them.
    void fill(qsizetype keep);

    QFile m_file;
    int m_maxWidth;
    int m_index = 0;
    bool m_open = false;
    bool m_stopped = false;
    QByteArray m_block;
    qsizetype m_begin = 0, m_end = 0; // the bytes read and not yet handed out
    bool m_eof = false;
};
