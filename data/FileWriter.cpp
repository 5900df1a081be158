#include "data/FileWriter.h"

#include "data/FileError.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

// The temporary's descriptor behind a device: every write goes to the system at once, and the first
// failure (a full disk, a size limit) is kept with its reason, whatever the writer on top does with the
// answers (QPdfWriter ignores them).
class FileWriter::Output : public QIODevice {
public:
    explicit Output(int fd) : m_fd(fd) { QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered); }
    ~Output() override { closeDescriptor(); }
    int error() const { return m_error; }
    int descriptor() const { return m_fd; }
    void closeDescriptor() {
        if (m_fd >= 0 && ::close(m_fd) != 0 && !m_error)
            m_error = errno;
        m_fd = -1;
    }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override {
        if (m_error || m_fd < 0)
            return -1;
        qint64 left = size;
        while (left > 0) {
            const ssize_t n = ::write(m_fd, data, static_cast<std::size_t>(left));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                m_error = n < 0 ? errno : ENOSPC;
                return -1;
            }
            data += n;
            left -= n;
        }
        return size;
    }

private:
    int m_fd;
    int m_error = 0;
};

FileWriter::FileWriter(const QString &path) : m_path(path) {
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        fail(QStringLiteral("ce n'est pas un fichier ordinaire (un périphérique ou un dossier) ; indiquez le "
                            "chemin d'un fichier"));
    if (!target.dir().exists())
        fail(QStringLiteral("le dossier « %1 » n'existe pas").arg(QDir::toNativeSeparators(target.path())));
    // Hidden and unique: two runs writing the same name never share a temporary.
    m_temporary = target.dir().filePath(
        QStringLiteral(".%1.%2.tmp")
            .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12)));
    const int fd =
        ::open(QFile::encodeName(m_temporary).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        fail(systemReason(errno));
    m_output = std::make_unique<Output>(fd);
}

FileWriter::~FileWriter() {
    if (m_done)
        return;
    m_output.reset();
    QFile::remove(m_temporary);
}

QIODevice &FileWriter::device() {
    return *m_output;
}

void FileWriter::fail(const QString &reason) const {
    throw FileError(
        QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : %2. Aucun fichier n'a été écrit "
                       "sous ce nom.")
            .arg(QDir::toNativeSeparators(m_path), reason));
}

QString FileWriter::handOver() {
    m_output->closeDescriptor();
    return m_temporary;
}

void FileWriter::commit() {
    if (m_output->error())
        fail(systemReason(m_output->error()));
    // Synced through a descriptor of its own: also a file that a library wrote by its name.
    const QByteArray temporary = QFile::encodeName(m_temporary);
    const int fd = m_output->descriptor() >= 0 ? ::dup(m_output->descriptor())
                                               : ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(systemReason(errno));
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    if (!synced)
        fail(systemReason(syncError));
    m_output->closeDescriptor();
    if (m_output->error())
        fail(systemReason(m_output->error()));
    if (std::rename(temporary.constData(), QFile::encodeName(m_path).constData()) != 0)
        fail(systemReason(errno));
    m_done = true;
    // The new name reaches the disk too; a file system that cannot sync a folder keeps its own order.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(m_path).path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

void FileWriter::writeWhole(const QString &path, const QByteArray &bytes) {
    FileWriter writer(path);
    writer.device().write(bytes);
    writer.commit();
}
