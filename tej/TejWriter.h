#pragma once

#include "tej/TejCertificate.h"

#include <QByteArray>
#include <QXmlStreamWriter>

class QIODevice;

// A certificates file written as it goes, elements in the schema's order, UTF-8: the heading, then the
// added certificates, the modified ones and the cancelled references, each list opened at its first
// certificate and closed when the next list or the end comes. The bytes are those of tejFileXml, whatever
// the number of certificates, and only the certificate being written is held.
class TejXmlWriter {
public:
    // Writes the heading of `file` (its declarant, acte, year and month; its lists are not read).
    TejXmlWriter(QIODevice *device, const TejFileContent &file);
    void add(const TejCertificate &certificate);
    void modify(const TejCertificate &certificate);
    void cancel(const QString &reference);
    void finish();
    bool hasError() const { return m_writer.hasError(); }

private:
    enum class List { None, Add, Modify, Cancel };
    void open(List list);
    QXmlStreamWriter m_writer;
    List m_list = List::None;
};

// The XML of a certificates file, elements in the schema's order, UTF-8.
QByteArray tejFileXml(const TejFileContent &file);
// A digest of one certificate as the file writes it: a certificate whose digest differs from the one
// recorded when it was sent has changed since.
QString tejCertificateDigest(const TejCertificate &certificate);
// The withholding of an operation: round(ttc x rate / 100) in millimes, a half going away from zero, the
// rate in hundredths of a percent. The file and its checker compute it the same way.
qint64 tejWithheld(qint64 ttcMillimes, qint64 rateHundredths);
// Hundredths as the schema's decimals: 1500 -> "15", 150 -> "1.50".
QString tejRate(qint64 hundredths);
