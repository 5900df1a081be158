/*
 * Writes a TEJ certificates file. It starts with a heading holding the declarant and the filing
 * reference, then lists the added, modified and cancelled certificates, each certificate with its
 * beneficiary, its operations and their totals. The same template functions serve a
 * QXmlStreamWriter, for the whole file in memory and for one certificate's digest, and the
 * FastXmlWriter of the streaming TejXmlWriter. TejXmlWriter gathers its text in m_text and hands
 * it to its Output as UTF-8 whenever it grows past a threshold. Amounts are integers in millimes
 * and rates are hundredths of a percent.
 */
#include "tej/TejWriter.h"

#include "tej/FastXmlWriter.h"
#include "tej/TejText.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <algorithm>
#include <optional>
#include <unordered_map>

// Joins the declarant tax number, the year on 4 digits, the month on 2 digits and the acte with
// dashes; for example, month 3 is written "03".
QString TejFileContent::fileName() const {
    return QStringLiteral("%1-%2-%3-%4.xml")
        .arg(declarantTaxNumber)
        .arg(year, 4, 10, QLatin1Char('0'))
        .arg(month, 2, 10, QLatin1Char('0'))
        .arg(acte);
}

// Integer division gives the whole part and the remainder gives the cents, padded to two digits:
// 1525 gives "15.25", 1505 gives "15.05" and 1500 gives "15".
QString tejRate(qint64 hundredths) {
    const QString whole = QString::number(hundredths / 100);
    const qint64 cents = hundredths % 100;
    return cents == 0 ? whole
                      : whole + QLatin1Char('.') + QStringLiteral("%1").arg(cents, 2, 10, QLatin1Char('0'));
}

// The product is taken in 128 bits, a compiler extension, so a large amount times a rate cannot
// overflow before the division. Adding 5000 rounds the result: 10 millimes at 500 gives 5000, and
// (5000 + 5000) / 10000 = 1. 1,000,003 at 1500 gives 1,500,004,500, which becomes 150,000. A
// negative product is rounded on its magnitude and then negated.
qint64 tejWithheld(qint64 ttcMillimes, qint64 rateHundredths) {
    __extension__ typedef __int128 Wide;
    const Wide p = static_cast<Wide>(ttcMillimes) * rateHundredths;
    return static_cast<qint64>(p >= 0 ? (p + 5000) / 10000 : -((-p + 5000) / 10000));
}

namespace {

// An element name, made a text once: the names are the same few literals, written millions of times in a
// large file.
const QString &elementName(const char *name) {
    // Keyed by the literal's address, not its text, so two literals with the same text may get two
    // entries in each thread's map. The reference returned stays valid because an unordered_map
    // never moves its elements.
    thread_local std::unordered_map<const char *, QString> names;
    auto it = names.find(name);
    if (it == names.end())
        it = names.emplace(name, QLatin1String(name)).first;
    return it->second;
}

template <typename Writer> void text(Writer &w, const char *name, const QString &value) {
    w.writeTextElement(elementName(name), value);
}
template <typename Writer> void number(Writer &w, const char *name, qint64 value) {
    w.writeTextElement(elementName(name), QString::number(value));
}

// Writes the identifier block by kind, each with a fixed TypeIdentifiant: 1 for a tax number, 2
// for a CIN, 4 for a residence card and 5 for any other identifier. CIN and residence card holders
// are written as category PP with a birth date. Only residence cards and other identifiers carry a
// country.
template <typename Writer> void writeBeneficiary(Writer &w, const TejBeneficiary &b) {
    w.writeStartElement(QStringLiteral("Beneficiaire"));
    w.writeStartElement(QStringLiteral("IdTaxpayer"));
    switch (b.kind) {
    case TejBeneficiary::Kind::TaxNumber:
        w.writeStartElement(QStringLiteral("MatriculeFiscal"));
        text(w, "TypeIdentifiant", QStringLiteral("1"));
        text(w, "Identifiant", b.identifier);
        text(w, "CategorieContribuable", b.category);
        break;
    case TejBeneficiary::Kind::Cin:
        w.writeStartElement(QStringLiteral("CIN"));
        text(w, "TypeIdentifiant", QStringLiteral("2"));
        text(w, "Identifiant", b.identifier);
        text(w, "DateNaissance", tejDate(b.birthDate));
        text(w, "CategorieContribuable", QStringLiteral("PP"));
        break;
    case TejBeneficiary::Kind::ResidenceCard:
        w.writeStartElement(QStringLiteral("CarteSejour"));
        text(w, "TypeIdentifiant", QStringLiteral("4"));
        text(w, "Identifiant", b.identifier);
        text(w, "DateNaissance", tejDate(b.birthDate));
        text(w, "Pays", b.country);
        text(w, "CategorieContribuable", QStringLiteral("PP"));
        break;
    case TejBeneficiary::Kind::Other:
        w.writeStartElement(QStringLiteral("AutreIdentifiantFiscal"));
        text(w, "TypeIdentifiant", QStringLiteral("5"));
        text(w, "Identifiant", b.identifier);
        text(w, "Pays", b.country);
        text(w, "CategorieContribuable", b.category);
        break;
    }
    // Closes the element the switch opened for the kind.
    w.writeEndElement();
    w.writeEndElement(); // IdTaxpayer
    text(w, "Resident", b.resident ? QStringLiteral("1") : QStringLiteral("0"));
    text(w, "NometprenonOuRaisonsociale", b.name);
    text(w, "Adresse", b.address);
    // Activite is left out when empty, while InfosContact is written even when the mail and phone
    // are empty.
    if (!b.activity.isEmpty())
        text(w, "Activite", b.activity);
    w.writeStartElement(QStringLiteral("InfosContact"));
    text(w, "AdresseMail", b.email);
    text(w, "NumTel", b.phone);
    w.writeEndElement();
    w.writeEndElement();
}

// Elements follow the schema's sequence. TauxTVA and MontantTVA appear only when the operation has
// VAT. Each additional tax carries its code and rate as attributes and its amount as text.
template <typename Writer> void writeOperation(Writer &w, const TejOperation &o) {
    w.writeStartElement(QStringLiteral("Operation"));
    w.writeAttribute(QStringLiteral("IdTypeOperation"), o.code);
    number(w, "AnneeFacturation", o.invoiceYear);
    number(w, "CNPC", o.cnpc ? 1 : 0);
    number(w, "P_Charge", o.pCharge ? 1 : 0);
    number(w, "MontantHT", o.ht);
    text(w, "TauxRS", tejRate(o.rateHundredths));
    if (o.hasVat) {
        text(w, "TauxTVA", tejRate(o.vatRateHundredths));
        number(w, "MontantTVA", o.tva);
    }
    number(w, "MontantTTC", o.ttc);
    number(w, "MontantRS", o.rs);
    for (const TejTax &t : o.taxes) {
        w.writeStartElement(QStringLiteral("TaxeAdditionnelle"));
        w.writeAttribute(QStringLiteral("Code"), t.code);
        w.writeAttribute(QStringLiteral("Taux"), tejRate(t.rateHundredths));
        w.writeCharacters(QString::number(t.amount));
        w.writeEndElement();
    }
    number(w, "MontantNetServi", o.net());
    w.writeEndElement();
}

template <typename Writer> void writeCertificate(Writer &w, const TejCertificate &c) {
    w.writeStartElement(QStringLiteral("Certificat"));
    writeBeneficiary(w, c.beneficiary);
    text(w, "DatePayement", tejDate(c.paymentDate));
    text(w, "Ref_certif_chez_declarant", c.reference);
    w.writeStartElement(QStringLiteral("ListeOperations"));
    // The totals are summed while the operations are written, so the certificate is read in a
    // single pass. tva is summed over every operation, whether or not it has VAT.
    qint64 ht = 0, tva = 0, ttc = 0, rs = 0, net = 0;
    std::vector<std::pair<QString, qint64>> taxes; // by code, in the order first met
    for (const TejOperation &o : c.operations) {
        writeOperation(w, o);
        ht += o.ht;
        tva += o.tva;
        ttc += o.ttc;
        rs += o.rs;
        net += o.net();
        // A linear search keeps the codes in the order first met, so two operations with amounts
        // 100 and 50 under the same code give one total of 150 for that code.
        for (const TejTax &t : o.taxes) {
            auto it =
                std::find_if(taxes.begin(), taxes.end(), [&](const auto &p) { return p.first == t.code; });
            if (it == taxes.end())
                taxes.emplace_back(t.code, t.amount);
            else
                it->second += t.amount;
        }
    }
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("TotalPayement"));
    number(w, "TotalMontantHT", ht);
    number(w, "TotalMontantTVA", tva);
    number(w, "TotalMontantTTC", ttc);
    number(w, "TotalMontantRS", rs);
    // TotalTaxes appears only when at least one operation has an additional tax.
    if (!taxes.empty()) {
        w.writeStartElement(QStringLiteral("TotalTaxes"));
        for (const auto &[code, amount] : taxes) {
            w.writeEmptyElement(QStringLiteral("TotalTaxeAdditionnelle"));
            w.writeAttribute(QStringLiteral("Code"), code);
            w.writeAttribute(QStringLiteral("Montant"), QString::number(amount));
        }
        w.writeEndElement();
    }
    number(w, "TotalMontantNetServi", net);
    // Closes TotalPayement, then Certificat.
    w.writeEndElement();
    w.writeEndElement();
}

} // namespace

namespace {

// SHA-1 of the bytes, as 40 lowercase hexadecimal characters.
QString sha1(QByteArrayView bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

} // namespace

namespace {

// The declaration, the declarant and the reference of the file, its first element left open.
template <typename Writer> void writeHeading(Writer &w, const TejFileContent &file) {
    // finish and tejFileXml close DeclarationsRS once the lists are written.
    w.writeStartDocument();
    w.writeStartElement(QStringLiteral("DeclarationsRS"));
    w.writeAttribute(QStringLiteral("VersionSchema"), QStringLiteral("1.0"));
    w.writeStartElement(QStringLiteral("Declarant"));
    text(w, "TypeIdentifiant", QStringLiteral("1"));
    text(w, "Identifiant", file.declarantTaxNumber);
    text(w, "CategorieContribuable", file.declarantCategory);
    w.writeEndElement();
    w.writeStartElement(QStringLiteral("ReferenceDeclaration"));
    number(w, "ActeDepot", file.acte);
    // The year and month are zero-padded to 4 and 2 digits, as in fileName.
    text(w, "AnneeDepot", QStringLiteral("%1").arg(file.year, 4, 10, QLatin1Char('0')));
    text(w, "MoisDepot", QStringLiteral("%1").arg(file.month, 2, 10, QLatin1Char('0')));
    w.writeEndElement();
}

// An empty list writes no element at all, so the file never carries an empty AjouterCertificats or
// ModifierCertificats.
void writeList(QXmlStreamWriter &w, const char *name, const std::vector<TejCertificate> &list) {
    if (list.empty())
        return;
    w.writeStartElement(QLatin1String(name));
    for (const TejCertificate &c : list)
        writeCertificate(w, c);
    w.writeEndElement();
}

} // namespace

TejXmlWriter::TejXmlWriter(Output out, const TejFileContent &file)
    : m_out(std::move(out)), m_writer(&m_text, true) {
    writeHeading(m_writer, file);
}

// Switching lists closes the open one and opens the next. names is indexed by the List value, so
// the enumerators must keep the order None, Add, Modify, Cancel. The schema order holds only if
// callers add, then modify, then cancel; going back to an earlier list would open that list a
// second time.
void TejXmlWriter::open(List list) {
    if (m_list == list)
        return;
    if (m_list != List::None)
        m_writer.writeEndElement();
    m_list = list;
    const char *const names[] = {nullptr, "AjouterCertificats", "ModifierCertificats", "AnnulerCertificats"};
    if (list != List::None)
        m_writer.writeStartElement(elementName(names[static_cast<int>(list)]));
}

// The bytes written reach the device once they pass `above`; a certificate's bytes are whole in the
// buffer when its digest is taken.
void TejXmlWriter::flush(qsizetype above) {
    // Empties m_text even when the output fails, so a later block is still offered. m_failed stays
    // set for the rest of the file once any block fails.
    if (m_text.size() <= above)
        return;
    if (!m_out(m_text.toUtf8()))
        m_failed = true;
    m_text.resize(0);
}

QString TejXmlWriter::write(List list, const TejCertificate &certificate) {
    open(list);
    // The digest of the certificate as a writer without formatting gives it, as tejCertificateDigest.
    m_writer.startUnformatted();
    writeCertificate(m_writer, certificate);
    const QString digest = sha1(m_writer.takeUnformatted().toUtf8());
    // 1 << 19 is 524,288 characters. Flushing happens only after a whole certificate, once its
    // digest has been taken.
    flush(1 << 19);
    return digest;
}

QString TejXmlWriter::add(const TejCertificate &certificate) {
    return write(List::Add, certificate);
}

QString TejXmlWriter::modify(const TejCertificate &certificate) {
    return write(List::Modify, certificate);
}

void TejXmlWriter::cancel(const QString &reference) {
    open(List::Cancel);
    m_writer.writeStartElement(QStringLiteral("Certificat"));
    text(m_writer, "Ref_certif_chez_declarant", reference);
    m_writer.writeEndElement();
    flush(1 << 19);
}

void TejXmlWriter::finish() {
    // Closes any open list, then DeclarationsRS. flush(0) sends whatever text is left, and sends
    // nothing when m_text is empty.
    open(List::None);
    m_writer.writeEndElement();
    m_writer.writeEndDocument();
    flush(0);
}

// Writes into a QByteArray through a QBuffer, indented by one space per level. The cancelled
// references are written here directly because writeList only takes certificates.
QByteArray tejFileXml(const TejFileContent &file) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(1);
    writeHeading(w, file);
    writeList(w, "AjouterCertificats", file.added);
    writeList(w, "ModifierCertificats", file.modified);
    if (!file.cancelled.isEmpty()) {
        w.writeStartElement(QStringLiteral("AnnulerCertificats"));
        for (const QString &reference : file.cancelled) {
            w.writeStartElement(QStringLiteral("Certificat"));
            text(w, "Ref_certif_chez_declarant", reference);
            w.writeEndElement();
        }
        w.writeEndElement();
    }
    // Closes DeclarationsRS, left open by writeHeading.
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The writer has no auto-formatting and writes no XML declaration, so the digest depends only on
// the certificate's content, not on where it sits in a file or how it is indented.
QString tejCertificateDigest(const TejCertificate &certificate) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    writeCertificate(w, certificate);
    return sha1(out);
}
