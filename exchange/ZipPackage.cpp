#include "exchange/ZipPackage.h"

#include <quazip.h>
#include <quazipfile.h>

#include <algorithm>

namespace {
// No part of an honest workbook comes near this (a full sheet of a million rows stays below it); a larger
// one is a damaged or hostile archive (a few kilobytes that expand to gigabytes).
constexpr qint64 kMaxPart = 256LL * 1024 * 1024;
} // namespace

// Bytes that a cell's text of 32,767 characters cannot exceed in XML, even written as character references.
constexpr qsizetype kMaxXmlRun = 10 * 32767;

ZipPackage::ZipPackage(const QString &path, Fail fail) : m_zip(std::make_unique<QuaZip>(path)), m_fail(fail) {
    if (!m_zip->open(QuaZip::mdUnzip))
        m_fail(
            QStringLiteral("archive zip illisible ou tronquée (code %1) ; le fichier n'est pas un classeur "
                           "valide.")
                .arg(m_zip->getZipError()));
}

ZipPackage::~ZipPackage() {
    m_zip->close();
}

bool ZipPackage::contains(const QString &name) const {
    return m_zip->setCurrentFile(name);
}

QByteArray ZipPackage::read(const QString &name, bool optional) const {
    if (!m_zip->setCurrentFile(name)) {
        if (optional)
            return {};
        m_fail(QStringLiteral("la partie « %1 » manque dans l'archive.").arg(name));
    }
    QuaZipFile file(m_zip.get());
    if (!file.open(QIODevice::ReadOnly))
        m_fail(QStringLiteral("la partie « %1 » est illisible (code %2).").arg(name).arg(file.getZipError()));
    QByteArray out;
    out.reserve(std::min(file.usize(), kMaxPart)); // no doubling of a large part while it is read
    char buffer[64 * 1024];
    for (;;) {
        const qint64 n = file.read(buffer, sizeof buffer);
        if (n < 0)
            m_fail(QStringLiteral("la partie « %1 » est endommagée (code %2).")
                       .arg(name)
                       .arg(file.getZipError()));
        if (n == 0)
            break;
        if (out.size() + n > kMaxPart)
            m_fail(QStringLiteral("la partie « %1 » dépasse %2 Mo une fois décompressée ; l'archive est "
                                  "endommagée ou piégée.")
                       .arg(name)
                       .arg(kMaxPart / (1024 * 1024)));
        out.append(buffer, n);
    }
    file.close();
    if (file.getZipError() != UNZ_OK)
        m_fail(
            QStringLiteral("la partie « %1 » est endommagée (somme de contrôle fausse ou archive tronquée).")
                .arg(name));
    return out;
}

QByteArray ZipPackage::readXml(const QString &name, bool optional) const {
    const QByteArray data = read(name, optional);
    qsizetype runStart = 0;
    int line = 1;
    for (qsizetype i = 0; i < data.size(); ++i) {
        if (data[i] == '\n')
            ++line;
        else if (data[i] == '<')
            runStart = i;
        if (i - runStart > kMaxXmlRun)
            m_fail(
                QStringLiteral("partie « %1 », ligne %2 : plus de %3 octets sans balise, plus que le texte "
                               "d'une cellule (32 767 caractères) ne peut en tenir.")
                    .arg(name)
                    .arg(line)
                    .arg(kMaxXmlRun));
    }
    return data;
}
