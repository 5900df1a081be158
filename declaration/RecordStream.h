#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// The records of a declaration file, read one at a time with a bound on their length, so that a file of
// any size (a device, a file of gigabytes without a line break) is read in a few kilobytes.
class RecordStream {
public:
    enum class Ending { CrLf, LfOnly, None };
    enum class State { Record, End, TooLong, Unreadable };

    // `maxWidth`: the longest record the file's layouts allow, CR LF not counted.
    RecordStream(const QString &path, int maxWidth);
    QString errorString() const { return m_file.errorString(); }
    // Reads the next record into `record` (its end removed) and says how it ended. TooLong when it
    // exceeds maxWidth: the reading stops there.
    State next(QByteArray *record, Ending *ending);
    int index() const { return m_index; } // of the last record read, from 1

private:
    QFile m_file;
    int m_maxWidth;
    int m_index = 0;
    bool m_open = false;
    bool m_stopped = false;
};
