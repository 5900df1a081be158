#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

// Checks a certificates file as the platform does: against the administration's schema (libxml2), and its
// content: each operation's TTC = HT + TVA, MontantRS = TTC x TauxRS / 100 rounded to the millime, the net
// = TTC - RS - additional taxes, each certificate's totals equal to the sums of its operations (additional
// taxes code by code), payment dates within the file's month, references present and used once. With
// `fileName` (the name without its folder) the name must also be that of the declarant, month and acte
// within. The file is read once as a stream, the schema validated and the arithmetic checked on the way:
// memory holds one certificate and a few bytes per reference, whatever the size of the file. When the
// schema refuses the file, only the schema's messages are given; when the file is not well-formed XML, only
// the parser's.

struct TejFileCheck {
    QStringList problems; // French, in file order; past the first thousand, a last line counts the others
    qint64 count = 0;     // every problem found
};

// The file at `path`.
TejFileCheck checkTejFileAt(const QString &path, const QString &fileName = {});
// The file's bytes; returns its problems, empty when the file is right.
QStringList checkTejFile(const QByteArray &xml, const QString &fileName = {});

// The check of a file's bytes handed over as they are written, run on a thread of its own while the
// writer goes on: a few blocks wait at most, so memory stays bounded whatever the size of the file.
class TejConcurrentCheck {
public:
    // Throws TejError when the schema cannot be read.
    explicit TejConcurrentCheck(const QString &fileName);
    // Without finish(), the check is abandoned.
    ~TejConcurrentCheck();
    TejConcurrentCheck(const TejConcurrentCheck &) = delete;
    TejConcurrentCheck &operator=(const TejConcurrentCheck &) = delete;

    // The next bytes of the file; waits while the check is behind.
    void add(QByteArrayView bytes);
    // Every byte was added: the check once it is done.
    TejFileCheck finish();

private:
    int read(char *buffer, int size);
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<QByteArray> m_blocks;
    qsizetype m_offset = 0; // into the first block
    bool m_ended = false;
    bool m_abandoned = false;
    TejFileCheck m_result;
    std::exception_ptr m_failure;
    std::thread m_thread;
};
