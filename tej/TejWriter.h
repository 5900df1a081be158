#pragma once

#include "tej/FastXmlWriter.h"
#include "tej/TejCertificate.h"

#include <QByteArray>
#include <functional>

// A certificates file written as it goes, elements in the schema's order, UTF-8: the heading, then the
// added certificates, the modified ones and the cancelled references, each list opened at its first
// certificate and closed when the next list or the end comes. The bytes are those of tejFileXml, whatever
// the number of certificates; they go to `out` in blocks of about a megabyte.
class TejXmlWriter {
public:
    // Takes the next bytes of the file; false when they could not be written.
    using Output = std::function<bool(QByteArrayView)>;
    // Writes the heading of `file` (its declarant, acte, year and month; its lists are not read).
    TejXmlWriter(Output out, const TejFileContent &file);
    // Each returns the certificate's digest (tejCertificateDigest), taken from the bytes just written.
    QString add(const TejCertificate &certificate);
    QString modify(const TejCertificate &certificate);
    void cancel(const QString &reference);
    // Ends the document and writes what is left to the device.
    void finish();
    bool hasError() const { return m_failed; }

private:
    enum class List { None, Add, Modify, Cancel };
    void open(List list);
    QString write(List list, const TejCertificate &certificate);
    void flush(qsizetype above);
    Output m_out;
    QString m_text; // written since the last flush
    FastXmlWriter m_writer;
    List m_list = List::None;
    bool m_failed = false;
};

// The XML of a certificates file as one document, elements in the schema's order, UTF-8: the same bytes
// as TejXmlWriter's, written with every certificate in memory.
QByteArray tejFileXml(const TejFileContent &file);
// A digest of one certificate as the file writes it: a certificate whose digest differs from the one
// recorded when it was sent has changed since.
QString tejCertificateDigest(const TejCertificate &certificate);
// The withholding of an operation: round(ttc x rate / 100) in millimes, a half going away from zero, the
// rate in hundredths of a percent. The file and its checker compute it the same way.
qint64 tejWithheld(qint64 ttcMillimes, qint64 rateHundredths);
// Hundredths as the schema's decimals: 1500 -> "15", 150 -> "1.50".
QString tejRate(qint64 hundredths);
