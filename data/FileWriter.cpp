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

FileWriter::FileWriter(const QString &path) : m_path(path) {
    const QFileInfo target(path);
    if (target.exists() && !target.isFile())
        fail(QStringLiteral("ce n'est pas un fichier ordinaire (un périphérique ou un dossier) ; indiquez le "
                            "chemin d'un fichier"));
    if (!target.dir().exists())
        fail(QStringLiteral("le dossier « %1 » n'existe pas").arg(QDir::toNativeSeparators(target.path())));
    // Hidden and unique: two runs writing the same name never share a temporary.
    m_file.setFileName(target.dir().filePath(
        QStringLiteral(".%1.%2.tmp")
            .arg(target.fileName(), QUuid::createUuid().toString(QUuid::Id128).left(12))));
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        fail(m_file.errorString());
}

FileWriter::~FileWriter() {
    if (m_done)
        return;
    m_file.close();
    QFile::remove(m_file.fileName());
}

void FileWriter::fail(const QString &reason) const {
    throw FileError(
        QStringLiteral("Le fichier « %1 » n'a pas pu être écrit : %2. Aucun fichier n'a été écrit "
                       "sous ce nom.")
            .arg(QDir::toNativeSeparators(m_path), reason));
}

QString FileWriter::handOver() {
    m_file.close();
    return m_file.fileName();
}

void FileWriter::commit() {
    const QByteArray temporary = QFile::encodeName(m_file.fileName());
    if (m_file.isOpen()) {
        if (!m_file.flush() || m_file.error() != QFileDevice::NoError)
            fail(m_file.errorString());
        m_file.close();
    }
    // Synced through a descriptor of its own: also a file that a library wrote by its name.
    const int fd = ::open(temporary.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail(systemReason(errno));
    const bool synced = ::fsync(fd) == 0;
    const int syncError = errno;
    ::close(fd);
    if (!synced)
        fail(systemReason(syncError));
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
    if (writer.device().write(bytes) != bytes.size())
        writer.fail(writer.m_file.errorString());
    writer.commit();
}
