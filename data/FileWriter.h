#pragma once

#include <QIODevice>
#include <QString>
#include <memory>

// Writes a file whole or not at all: the bytes go to a temporary of a name of its own beside the final
// one (the same folder, so that the rename stays on one file system), every write checked, then flushed
// and synced to disk, then renamed over the final name in one step. Any error throws FileError naming the
// file and the system's reason; nothing is then left: neither the temporary nor anything under the final
// name (a file already there stays as it was). A final name that exists and is not a plain file (a device
// such as /dev/full, a folder) is refused before anything is written.
class FileWriter {
public:
    explicit FileWriter(const QString &path); // throws FileError
    ~FileWriter();                            // not committed: the temporary goes
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    // The temporary, open for writing.
    QIODevice &device();
    // For a library that writes the file itself by its name: the temporary is closed, for it to write there.
    QString handOver();
    // Checks every write, syncs, renames into place and syncs the folder; throws FileError.
    void commit();
    const QString &path() const { return m_path; }

    // Writes `bytes` as the whole content of `path` through a writer.
    static void writeWhole(const QString &path, const QByteArray &bytes);

private:
    [[noreturn]] void fail(const QString &reason) const;
    class Output;

    QString m_path;
    QString m_temporary;
    std::unique_ptr<Output> m_output;
    bool m_done = false;
};
