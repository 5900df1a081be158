#include "declaration/RecordStream.h"

RecordStream::RecordStream(const QString &path, int maxWidth) : m_file(path), m_maxWidth(maxWidth) {
    m_open = m_file.open(QIODevice::ReadOnly);
}

RecordStream::State RecordStream::next(QByteArray *record, Ending *ending) {
    if (!m_open)
        return State::Unreadable;
    if (m_stopped)
        return State::End;
    // A record, its CR LF and one byte more: enough to tell a record that is too long.
    *record = m_file.readLine(m_maxWidth + 3);
    if (record->isEmpty()) {
        m_stopped = true;
        return State::End;
    }
    ++m_index;
    *ending = Ending::None;
    if (record->endsWith('\n')) {
        record->chop(1);
        *ending = Ending::LfOnly;
        if (record->endsWith('\r')) {
            record->chop(1);
            *ending = Ending::CrLf;
        }
    }
    if (record->size() > m_maxWidth) {
        m_stopped = true;
        record->clear();
        return State::TooLong;
    }
    return State::Record;
}
