/*
 * Checks a TEJ certificates XML file in one streaming pass. A libxml2 text reader validates it
 * against the compiled schema while ContentCheck receives each element's start, text and end, and
 * checks what the schema cannot: the file name against the heading, unique references, the payment
 * month, and the amounts of each operation and certificate. Parser errors, schema errors and
 * content problems are collected apart, and only the first kind found is reported, so content
 * problems appear only for a well-formed, valid file. A path on disk, bytes in memory and
 * TejConcurrentCheck, which runs the reader on its own thread fed by a bounded queue of blocks,
 * all end in the same check().
 */
#include "tej/TejFileCheck.h"

#include "data/SystemErrorText.h"
#include "tej/TejCodes.h"
#include "tej/TejError.h"
#include "tej/TejWriter.h"
#include "tej/TejXmlErrorText.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <libxml/xmlreader.h>
#include <libxml/xmlschemas.h>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Problems named in full; the others are counted.
constexpr int kKept = 1000;
// Amounts in millimes have at most this many significant digits (a hundred billion dinars): the products
// and sums the check makes stay far within 64 bits.
constexpr int kAmountDigits = 14;
// A certificates file larger than this is not one the platform takes: it is refused before it is read.
constexpr qint64 kLargestFile = qint64(1) << 30;

// The schema, compiled once per run.
xmlSchemaPtr schema() {
    // A function-local static is initialised once, even with several threads; a schema that fails
    // to compile stays null and is not retried.
    static xmlSchemaPtr compiled = [] {
        const QString path = QDir(tejSchemaFolder()).filePath(QStringLiteral("TEJDeclarationRS.xsd"));
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(QFile::encodeName(path).constData());
        // Parsing is attempted only when the parser context could be made.
        xmlSchemaPtr s = parser ? xmlSchemaParse(parser) : nullptr;
        if (parser)
            xmlSchemaFreeParserCtxt(parser);
        return s;
    }();
    // The test sits outside the initialiser, so every call after a failed compile throws again.
    if (!compiled)
        throw TejError(QStringLiteral("Le schéma TEJ du programme ne se lit pas : aucun fichier ne peut être "
                                      "contrôlé."));
    return compiled;
}

// list keeps at most kKept messages while count keeps rising, so the report can say how many were
// left out.
struct Problems {
    QStringList list;
    qint64 count = 0;
    void add(const QString &message) {
        if (++count <= kKept)
            list << message;
    }
    // Inserts at a saved position, clamped to the list's end; past kKept the message is only
    // counted.
    void insert(qsizetype at, const QString &message) {
        if (++count <= kKept)
            list.insert(std::min(at, list.size()), message);
    }
};

// What the parser and the schema say, apart.
struct Errors {
    Problems parser, schema;
};

// Warnings are ignored. Schema validity errors go to `schema`, errors of any other domain to
// `parser`.
void collectError(void *data, xmlErrorPtr error) {
    if (!error || error->level < XML_ERR_ERROR)
        return;
    auto *errors = static_cast<Errors *>(data);
    (error->domain == XML_FROM_SCHEMASV ? errors->schema : errors->parser).add(tejXmlErrorText(*error));
}

// A whole number of millimes; empty when it has more than kAmountDigits significant digits.
std::optional<qint64> millimes(QByteArrayView text) {
    text = text.trimmed();
    const bool negative = text.startsWith('-');
    if (text.startsWith('-') || text.startsWith('+'))
        text = text.sliced(1);
    while (text.size() > 1 && text.front() == '0')
        text = text.sliced(1);
    // The length test comes before accumulating, so value stays below 10^14 and `value * 10`
    // cannot overflow.
    if (text.isEmpty() || text.size() > kAmountDigits)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    // "-0" gives 0, as the negation of zero.
    return negative ? -value : value;
}

// A decimal of the schema in hundredths; empty when it has more than two decimals.
std::optional<qint64> hundredths(const QString &text) {
    // Optional sign, digits, then optionally a point and digits; the whole text must match.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)([0-9]*)(?:\\.([0-9]*))?")));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    // Trailing zeros of the fraction are dropped, so "12.500" passes as two decimals while
    // "12.505" is refused.
    QString decimals = m.captured(3);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    const std::optional<qint64> whole =
        m.captured(2).isEmpty() ? std::optional<qint64>(0) : millimes(m.captured(2).toLatin1());
    if (decimals.size() > 2 || !whole)
        return std::nullopt;
    // The fraction is padded to two digits: "12.5" gives 12 * 100 + 50 = 1250, "-.05" gives -5.
    const qint64 value = *whole * 100 + decimals.leftJustified(2, QLatin1Char('0')).toLongLong();
    return m.captured(1) == QLatin1String("-") ? -value : value;
}
// Decimal amounts of the additional taxes: whole millimes expected.
std::optional<qint64> wholeMillimes(const QString &text) {
    // Example: "1500.00" is 150000 hundredths, whole, so 1500; "1500.5" leaves a remainder and is
    // refused.
    const std::optional<qint64> h = hundredths(text);
    if (!h || *h % 100 != 0)
        return std::nullopt;
    return *h / 100;
}

// The elements the check reads; every other is only validated.
enum class Tag : unsigned char {
    // Every element not listed in kTags; its text is dropped.
    Other,
    Declarant,
    Identifiant,
    Reference,
    ActeDepot,
    AnneeDepot,
    MoisDepot,
    Add,
    Modify,
    Cancel,
    Certificat,
    DatePayement,
    CertificateReference,
    Operations,
    Operation,
    MontantHT,
    MontantTVA,
    MontantTTC,
    MontantRS,
    MontantNetServi,
    TauxRS,
    Tax,
    Total,
    TotalMontantHT,
    TotalMontantTVA,
    TotalMontantTTC,
    TotalMontantRS,
    TotalMontantNetServi,
    TotalTaxes,
    TotalTax,
};

// Maps element local names to tags and back; tagName() returns the first name for a tag, used in
// messages.
constexpr std::pair<const char *, Tag> kTags[] = {
    {"Declarant", Tag::Declarant},
    {"Identifiant", Tag::Identifiant},
    {"ReferenceDeclaration", Tag::Reference},
    {"ActeDepot", Tag::ActeDepot},
    {"AnneeDepot", Tag::AnneeDepot},
    {"MoisDepot", Tag::MoisDepot},
    {"AjouterCertificats", Tag::Add},
    {"ModifierCertificats", Tag::Modify},
    {"AnnulerCertificats", Tag::Cancel},
    {"Certificat", Tag::Certificat},
    {"DatePayement", Tag::DatePayement},
    {"Ref_certif_chez_declarant", Tag::CertificateReference},
    {"ListeOperations", Tag::Operations},
    {"Operation", Tag::Operation},
    {"MontantHT", Tag::MontantHT},
    {"MontantTVA", Tag::MontantTVA},
    {"MontantTTC", Tag::MontantTTC},
    {"MontantRS", Tag::MontantRS},
    {"MontantNetServi", Tag::MontantNetServi},
    {"TauxRS", Tag::TauxRS},
    {"TaxeAdditionnelle", Tag::Tax},
    {"TotalPayement", Tag::Total},
    {"TotalMontantHT", Tag::TotalMontantHT},
    {"TotalMontantTVA", Tag::TotalMontantTVA},
    {"TotalMontantTTC", Tag::TotalMontantTTC},
    {"TotalMontantRS", Tag::TotalMontantRS},
    {"TotalMontantNetServi", Tag::TotalMontantNetServi},
    {"TotalTaxes", Tag::TotalTaxes},
    {"TotalTaxeAdditionnelle", Tag::TotalTax},
};

// A linear scan, run once per distinct interned name thanks to the cache in check().
Tag tagNamed(const char *name) {
    for (const auto &[n, tag] : kTags)
        if (qstrcmp(n, name) == 0)
            return tag;
    return Tag::Other;
}

QString tagName(Tag tag) {
    for (const auto &[n, t] : kTags)
        if (t == tag)
            return QLatin1String(n);
    return {};
}

// The libxml buffer is copied into a trimmed QString and freed; a missing attribute gives a null
// QString.
QString attribute(xmlTextReaderPtr reader, const char *name) {
    xmlChar *c = xmlTextReaderGetAttribute(reader, BAD_CAST name);
    const QString s = c ? QString::fromUtf8(reinterpret_cast<const char *>(c)).trimmed() : QString();
    xmlFree(c);
    return s;
}

// The content checks, fed with the elements as the reader meets them.
class ContentCheck {
public:
    // Keeps the state of the current heading, certificate and operation; it relies on start() and
    // end() being called in document order and balanced.
    explicit ContentCheck(const QString &fileName) : m_fileName(fileName) {}

    void start(Tag tag, xmlTextReaderPtr reader) {
        const Tag parent = m_open.empty() ? Tag::Other : m_open.back();
        // The text is reset at each start, so for a leaf element it holds exactly that element's
        // text when it closes.
        m_text.resize(0);
        // Size 1 means only the root is open, so the list is a direct child of it. The message is
        // given once per file and placed just after the heading's problems; m_acte is known only
        // if ReferenceDeclaration closed earlier.
        if (m_open.size() == 1 && (tag == Tag::Modify || tag == Tag::Cancel) &&
            m_acte == QLatin1String("0") && !m_acteSaid) {
            m_acteSaid = true;
            problems.insert(m_afterHeading,
                            QStringLiteral("Un fichier initial (acte 0) ne peut ni modifier ni "
                                           "annuler de certificat."));
        }
        // Only certificates inside the three lists start a new certificate; m_cancelList limits
        // the checks of cancellations to the reference.
        if (tag == Tag::Certificat &&
            (parent == Tag::Add || parent == Tag::Modify || parent == Tag::Cancel)) {
            m_certificate = Certificate{};
            m_cancelList = parent == Tag::Cancel;
        } else if (tag == Tag::Operation && parent == Tag::Operations) {
            // The counter numbers the operations within the certificate for the messages.
            m_operation = Operation{};
            m_operation.code = attribute(reader, "IdTypeOperation");
            ++m_certificate.operations;
        } else if (tag == Tag::Tax && parent == Tag::Operation) {
            // The code is kept until the TaxeAdditionnelle closes, where its amount is read.
            m_taxCode = attribute(reader, "Code");
        } else if (tag == Tag::TotalTax && parent == Tag::TotalTaxes) {
            // Sums the written totals by Code, to be compared at the certificate's end with the
            // taxes of its operations.
            const std::optional<qint64> amount = wholeMillimes(attribute(reader, "Montant"));
            addTo(m_certificate.totalTaxes[attribute(reader, "Code")], amount.value_or(-1),
                  m_certificate.unreadable);
        }
        // Pushed last, so m_open.back() was still the parent for the tests above.
        m_open.push_back(tag);
    }

    // Only the texts of the elements read are kept.
    void text(const xmlChar *value) {
        // Text may arrive in several nodes and is appended.
        if (!m_open.empty() && m_open.back() != Tag::Other)
            m_text += reinterpret_cast<const char *>(value);
    }

    // Values are read according to the parent they close in, so the same tag means nothing
    // elsewhere; the checks at the end run after the value is stored.
    void end() {
        const Tag tag = m_open.back();
        m_open.pop_back();
        const Tag parent = m_open.empty() ? Tag::Other : m_open.back();
        switch (parent) {
        case Tag::Declarant:
            if (tag == Tag::Identifiant)
                m_declarant = content();
            break;
        case Tag::Reference:
            // toInt() gives 0 for text that is not a number, which then fails the name and month
            // checks.
            if (tag == Tag::ActeDepot)
                m_acte = content();
            else if (tag == Tag::AnneeDepot)
                m_year = content().toInt();
            else if (tag == Tag::MoisDepot)
                m_month = content().toInt();
            break;
        case Tag::Certificat:
            // reference() compares the date already stored, so it sees the payment date only when
            // DatePayement closes before the reference.
            if (tag == Tag::DatePayement)
                m_certificate.date = content();
            else if (tag == Tag::CertificateReference)
                reference(content());
            break;
        case Tag::Operation: operationValue(tag); break;
        case Tag::Operations:
            // An Operation closing inside ListeOperations runs its checks and adds its amounts to
            // the certificate.
            if (tag == Tag::Operation)
                operationEnd();
            break;
        case Tag::Total: totalValue(tag); break;
        default: break;
        }
        // The heading ends only for ReferenceDeclaration directly under the root; certificates to
        // cancel get no sum checks.
        if (tag == Tag::Reference && m_open.size() == 1)
            headingEnd();
        else if (tag == Tag::Certificat && (parent == Tag::Add || parent == Tag::Modify))
            certificateEnd();
    }

    Problems problems;

private:
    // Amounts in millimes; the rate is kept as written, for hundredths() and for the message.
    struct Operation {
        QString code;
        qint64 ht = 0, tva = 0, ttc = 0, rs = 0, net = 0, taxes = 0;
        QString rate;
        bool unreadable = false; // an amount too large: nothing is checked with it
    };
    // Sums of the operations set against the totals written; std::map lets taxes be compared code
    // by code with `!=`.
    struct Certificate {
        QString reference, date, where;
        int operations = 0;
        qint64 ht = 0, tva = 0, ttc = 0, rs = 0, net = 0;
        std::map<QString, qint64> taxes, totalTaxes;
        std::map<Tag, qint64> totals;
        bool unreadable = false;
    };

    // The kept bytes decoded as UTF-8 and trimmed.
    QString content() const { return QString::fromUtf8(m_text).trimmed(); }
    // The amount of the element just closed; a problem, and nothing checked with it, past kAmountDigits.
    qint64 amount(Tag tag, const QString &where, bool &unreadable) {
        // The raw bytes are parsed; millimes() trims them itself.
        if (const std::optional<qint64> value = millimes(m_text))
            return *value;
        // The flag makes the caller skip every check using this amount; 0 is returned in its
        // place.
        unreadable = true;
        problems.add(QStringLiteral("%1 : %2 « %3 » a plus de %4 chiffres : le montant n'est pas admis et "
                                    "n'est pas contrôlé.")
                         .arg(where, tagName(tag), content())
                         .arg(kAmountDigits));
        return 0;
    }
    // Sums of many amounts: past 64 bits, nothing is checked with them.
    static void addTo(qint64 &sum, qint64 value, bool &unreadable) {
        // The GCC and Clang builtin stores the wrapped sum and returns true on overflow, which
        // marks the sum unusable.
        if (__builtin_add_overflow(sum, value, &sum))
            unreadable = true;
    }

    // Example: month 3 is written as "03" and the year padded to four digits, giving a name of the
    // form declarant-year-03-acte.xml.
    void headingEnd() {
        // With an empty file name the name is not compared.
        if (!m_fileName.isEmpty()) {
            const QString expected = QStringLiteral("%1-%2-%3-%4.xml")
                                         .arg(m_declarant)
                                         .arg(m_year, 4, 10, QLatin1Char('0'))
                                         .arg(m_month, 2, 10, QLatin1Char('0'))
                                         .arg(m_acte);
            if (m_fileName != expected)
                problems.add(QStringLiteral("Le fichier s'appelle %1 alors que son contenu demande %2.")
                                 .arg(m_fileName, expected));
        }
        // Marks where the heading's problems end, for the later acte message.
        m_afterHeading = problems.list.size();
    }

    // References are kept as 64-bit digests: a few bytes each, however many certificates.
    bool seenBefore(const QString &reference) {
        // Additions, modifications and cancellations share one set, so a reference both added and
        // cancelled in the file is reported too.
        const quint64 digest = qHash(QStringView(reference), 0x5441564C414E45ULL);
        if (m_references.contains(digest))
            return true;
        m_references.insert(digest);
        return false;
    }

    // Cancellations get only the presence and uniqueness checks; other certificates also get a
    // label and the month check.
    void reference(const QString &reference) {
        m_certificate.reference = reference;
        if (m_cancelList) {
            if (reference.isEmpty())
                problems.add(QStringLiteral("Un certificat à annuler n'a pas de référence."));
            else if (seenBefore(reference))
                problems.add(
                    QStringLiteral("Certificat « %1 » : la référence figure deux fois dans le fichier.")
                        .arg(reference));
            return;
        }
        // The label starts every later message about this certificate and its operations.
        m_certificate.where = QStringLiteral("Certificat « %1 »").arg(reference);
        const QString &where = m_certificate.where;
        if (reference.isEmpty())
            problems.add(QStringLiteral("Un certificat n'a pas de référence (Ref_certif_chez_declarant)."));
        else if (seenBefore(reference))
            problems.add(QStringLiteral("%1 : la référence figure deux fois dans le fichier.").arg(where));
        const QString &date = m_certificate.date;
        // Reads the month at positions 3–4 and the year at 6–9, as in a dd/mm/yyyy text; a missing
        // date reads as 0 and is reported.
        if (date.mid(3, 2).toInt() != m_month || date.mid(6, 4).toInt() != m_year)
            problems.add(QStringLiteral("%1 : la date de paiement %2 n'est pas du mois %3/%4 du fichier.")
                             .arg(where, date)
                             .arg(m_month, 2, 10, QLatin1Char('0'))
                             .arg(m_year));
    }

    // Example: "Certificat « R1 », opération 2 (code)", with the operation's IdTypeOperation.
    QString operationPlace() const {
        return QStringLiteral("%1, opération %2 (%3)")
            .arg(m_certificate.where)
            .arg(m_certificate.operations)
            .arg(m_operation.code);
    }

    // Each amount is stored in millimes; one too long marks the operation unreadable.
    void operationValue(Tag tag) {
        Operation &o = m_operation;
        switch (tag) {
        case Tag::MontantHT: o.ht = amount(tag, operationPlace(), o.unreadable); break;
        case Tag::MontantTVA: o.tva = amount(tag, operationPlace(), o.unreadable); break;
        case Tag::MontantTTC: o.ttc = amount(tag, operationPlace(), o.unreadable); break;
        case Tag::MontantRS: o.rs = amount(tag, operationPlace(), o.unreadable); break;
        case Tag::MontantNetServi: o.net = amount(tag, operationPlace(), o.unreadable); break;
        case Tag::TauxRS: o.rate = content(); break;
        // Each tax must be whole millimes; it adds to the operation's taxes and to the
        // certificate's sum for its code.
        case Tag::Tax: {
            const std::optional<qint64> amount = wholeMillimes(content());
            if (!amount) {
                problems.add(
                    QStringLiteral("%1 : la taxe %2 n'est pas un nombre entier de millimes d'au plus "
                                   "%3 chiffres.")
                        .arg(operationPlace(), m_taxCode)
                        .arg(kAmountDigits));
                // Marks the operation, so its checks and sums are skipped at its end.
                o.unreadable = true;
                break;
            }
            addTo(o.taxes, *amount, o.unreadable);
            addTo(m_certificate.taxes[m_taxCode], *amount, m_certificate.unreadable);
            break;
        }
        default: break;
        }
    }

    // An unreadable operation makes the whole certificate unreadable, so none of its totals are
    // compared either.
    void operationEnd() {
        const Operation &o = m_operation;
        Certificate &c = m_certificate;
        if (o.unreadable) {
            c.unreadable = true;
            return;
        }
        const QString at = operationPlace();
        // Example: HT 1000000 and TVA 190000 require TTC 1190000.
        if (o.ttc != o.ht + o.tva)
            problems.add(QStringLiteral("%1 : MontantTTC %2 n'est pas MontantHT %3 + MontantTVA %4.")
                             .arg(at)
                             .arg(o.ttc)
                             .arg(o.ht)
                             .arg(o.tva));
        // When the rate cannot be read as hundredths, the withholding is not checked; tejWithheld
        // gives the expected amount.
        const std::optional<qint64> rate = hundredths(o.rate);
        if (rate && o.rs != tejWithheld(o.ttc, *rate))
            problems.add(QStringLiteral("%1 : MontantRS %2 n'est pas %3 % de MontantTTC %4 (attendu %5).")
                             .arg(at)
                             .arg(o.rs)
                             .arg(o.rate)
                             .arg(o.ttc)
                             .arg(tejWithheld(o.ttc, *rate)));
        // Example: TTC 1190000, RS 17850 and no tax require a net of 1172150.
        if (o.net != o.ttc - o.rs - o.taxes)
            problems.add(QStringLiteral("%1 : MontantNetServi %2 n'est pas TTC - RS - taxes = %3.")
                             .arg(at)
                             .arg(o.net)
                             .arg(o.ttc - o.rs - o.taxes));
        // The amounts are summed even when a check above failed, so the totals are compared with
        // what was written.
        addTo(c.ht, o.ht, c.unreadable);
        addTo(c.tva, o.tva, c.unreadable);
        addTo(c.ttc, o.ttc, c.unreadable);
        addTo(c.rs, o.rs, c.unreadable);
        addTo(c.net, o.net, c.unreadable);
    }

    // Only the five totals are kept, keyed by tag; TotalTaxes is read from attributes in start().
    void totalValue(Tag tag) {
        if (tag == Tag::TotalMontantHT || tag == Tag::TotalMontantTVA || tag == Tag::TotalMontantTTC ||
            tag == Tag::TotalMontantRS || tag == Tag::TotalMontantNetServi)
            m_certificate.totals[tag] = amount(tag, m_certificate.where, m_certificate.unreadable);
    }

    // An unreadable certificate is not compared at all, since its sums are not known.
    void certificateEnd() {
        const Certificate &c = m_certificate;
        if (c.unreadable)
            return;
        const std::pair<const char *, std::pair<Tag, qint64>> sums[] = {
            {"TotalMontantHT", {Tag::TotalMontantHT, c.ht}},
            {"TotalMontantTVA", {Tag::TotalMontantTVA, c.tva}},
            {"TotalMontantTTC", {Tag::TotalMontantTTC, c.ttc}},
            {"TotalMontantRS", {Tag::TotalMontantRS, c.rs}},
            {"TotalMontantNetServi", {Tag::TotalMontantNetServi, c.net}}};
        for (const auto &[name, total] : sums) {
            const auto it = c.totals.find(total.first);
            // A total that is absent counts as 0, so operations with amounts and no total are
            // reported.
            const qint64 written = it == c.totals.end() ? 0 : it->second;
            if (written != total.second)
                problems.add(QStringLiteral("%1 : %2 vaut %3 alors que ses opérations font %4.")
                                 .arg(c.where, QLatin1String(name))
                                 .arg(written)
                                 .arg(total.second));
        }
        // A code present on one side only also makes the maps differ.
        if (c.totalTaxes != c.taxes)
            problems.add(
                QStringLiteral("%1 : TotalTaxes ne reprend pas, code par code, les taxes additionnelles "
                               "de ses opérations.")
                    .arg(c.where));
    }

    QString m_fileName;
    std::vector<Tag> m_open; // the elements open, the root first
    QByteArray m_text;       // of the element open last
    QString m_declarant, m_acte;
    int m_year = 0, m_month = 0;
    // The size of the problem list when the heading ended.
    qsizetype m_afterHeading = 0;
    // So the acte message is given once, whichever list comes first.
    bool m_acteSaid = false;
    bool m_cancelList = false;
    Certificate m_certificate;
    Operation m_operation;
    QString m_taxCode;
    // Digests of every reference met, across all three lists.
    QSet<quint64> m_references;
};

// Example: 1200 problems with 1000 listed give the heading, the 1000 messages, then "… et 200
// autres anomalies.".
QStringList withHeading(const QString &heading, const Problems &problems) {
    QStringList out{heading};
    out << problems.list;
    if (problems.count > problems.list.size())
        out << QStringLiteral("… et %1 autres anomalies.").arg(problems.count - problems.list.size());
    return out;
}

// Takes the reader, frees it once reading ends, and reports only the first kind of error found.
TejFileCheck check(xmlTextReaderPtr reader, const QString &fileName) {
    TejFileCheck result;
    // libxml could not create the reader.
    if (!reader) {
        result.problems << QStringLiteral("Le fichier ne se lit pas.");
        result.count = 1;
        return result;
    }
    Errors errors;
    // Errors of this reader go to `errors`, as French text from tejXmlErrorText.
    xmlTextReaderSetStructuredErrorHandler(reader, collectError, &errors);
    // The schema is plugged in before the first read, so validation runs along with parsing.
    if (xmlTextReaderSetSchema(reader, schema()) != 0) {
        xmlFreeTextReader(reader);
        throw TejError(QStringLiteral("Le schéma TEJ ne peut pas servir au contrôle du fichier."));
    }
    // Plugging the schema in leaves the parser's own errors to the thread's handler, which would print
    // them in English: they are collected too while the file is read.
    struct ThreadErrors {
        // Saves the thread's handler and restores it in the destructor, even when an exception
        // leaves check().
        explicit ThreadErrors(Errors *errors)
            : handler(xmlStructuredError), context(xmlStructuredErrorContext) {
            xmlSetStructuredErrorFunc(errors, collectError);
        }
        ~ThreadErrors() { xmlSetStructuredErrorFunc(context, handler); }
        xmlStructuredErrorFunc handler;
        void *context;
    } threadErrors(&errors);
    // The fileName passed in is compared with the heading; an empty one skips that check.
    ContentCheck content(fileName);
    // Element names are interned by the reader: each is looked up once.
    QHash<const xmlChar *, Tag> tags;
    int read = 0;
    while ((read = xmlTextReaderRead(reader)) == 1) {
        switch (xmlTextReaderNodeType(reader)) {
        case XML_READER_TYPE_ELEMENT: {
            const xmlChar *name = xmlTextReaderConstLocalName(reader);
            auto it = tags.constFind(name);
            if (it == tags.constEnd())
                it = tags.insert(name, tagNamed(reinterpret_cast<const char *>(name)));
            // An empty element gets no END_ELEMENT node, so end() is called right after start().
            const bool empty = xmlTextReaderIsEmptyElement(reader) == 1;
            content.start(*it, reader);
            if (empty)
                content.end();
            break;
        }
        case XML_READER_TYPE_TEXT:
        // CDATA counts as text; whitespace-only nodes have their own types and fall to the
        // default.
        case XML_READER_TYPE_CDATA: content.text(xmlTextReaderConstValue(reader)); break;
        case XML_READER_TYPE_END_ELEMENT: content.end(); break;
        default: break;
        }
    }
    // Validity must be asked before the reader is freed.
    const bool valid = xmlTextReaderIsValid(reader) == 1;
    xmlFreeTextReader(reader);

    // A negative read means the reader failed; parser errors come first because the schema errors
    // of a broken document mean little.
    if (read < 0 || errors.parser.count > 0) {
        // A failure with no message recorded still gets one, so the list is never just a heading.
        if (errors.parser.count == 0)
            errors.parser.add(QStringLiteral("Le fichier n'est pas un document XML."));
        result.problems =
            withHeading(QStringLiteral("Le fichier n'est pas un XML bien formé :"), errors.parser);
        result.count = errors.parser.count;
    } else if (errors.schema.count > 0 || !valid) {
        result.problems =
            errors.schema.count == 0
                ? QStringList{QStringLiteral("Le fichier ne respecte pas le schéma TEJ.")}
                : withHeading(QStringLiteral("Le fichier ne respecte pas le schéma TEJ :"), errors.schema);
        result.count = std::max<qint64>(errors.schema.count, 1);
    } else {
        // Content problems have no heading; the count of those left out is added as in
        // withHeading().
        result.problems = content.problems.list;
        if (content.problems.count > content.problems.list.size())
            result.problems << QStringLiteral("… et %1 autres anomalies.")
                                   .arg(content.problems.count - content.problems.list.size());
        result.count = content.problems.count;
    }
    return result;
}

} // namespace

// `path` is the file read; `fileName` is the name compared with the heading.
TejFileCheck checkTejFileAt(const QString &path, const QString &fileName) {
    // Opened without waiting (a named pipe would wait for a writer forever), then read only when it is
    // a regular file of a sane size: a device or a pipe may never end.
    const QString shown = QDir::toNativeSeparators(path);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        throw TejError(
            QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2.").arg(shown, systemErrorText(errno)));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // fstat on the opened descriptor, so the checks and the reading concern the same file.
    struct stat status {};
    if (::fstat(fd, &status) != 0)
        throw TejError(
            QStringLiteral("Le fichier « %1 » ne peut pas être lu : %2.").arg(shown, systemErrorText(errno)));
    if (S_ISDIR(status.st_mode))
        throw TejError(QStringLiteral("« %1 » est un dossier, pas un fichier de certificats.").arg(shown));
    if (!S_ISREG(status.st_mode))
        throw TejError(QStringLiteral("« %1 » n'est pas un fichier ordinaire (c'est un tube ou un "
                                      "périphérique) : il n'est pas lu.")
                           .arg(shown));
    // Example: 2^30 + 1 bytes is shown as 1025 Mo, rounded up.
    if (status.st_size > kLargestFile)
        throw TejError(QStringLiteral("Le fichier « %1 » fait %2 Mo, plus que les %3 Mo d'un fichier de "
                                      "certificats : il n'est pas lu.")
                           .arg(shown)
                           .arg((status.st_size + (1 << 20) - 1) >> 20) // rounded up
                           .arg(kLargestFile >> 20));
    // An empty file is not parsed: one problem, count 1.
    if (status.st_size == 0)
        return {{QStringLiteral("Le fichier « %1 » est vide.").arg(shown)}, 1};
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // XML_PARSE_NONET keeps the parser off the network; the descriptor is closed by `closer` after
    // check() returns.
    return check(xmlReaderForFd(fd, QFile::encodeName(path).constData(), nullptr, XML_PARSE_NONET), fileName);
}

// Checks bytes in memory under a fixed document name; only the problem list is returned.
QStringList checkTejFile(const QByteArray &xml, const QString &fileName) {
    return check(xmlReaderForMemory(xml.constData(), static_cast<int>(xml.size()), "certificats.xml", nullptr,
                                    XML_PARSE_NONET),
                 fileName)
        .problems;
}

// The parser and the schema are set up on the calling thread first, so a schema failure throws
// here, before any thread starts.
TejConcurrentCheck::TejConcurrentCheck(const QString &fileName) {
    xmlInitParser();
    schema();
    // The reader pulls its input through read(), which waits for blocks given to add(); an
    // exception is kept for finish().
    m_thread = std::thread([this, fileName] {
        try {
            m_result = check(xmlReaderForIO(
                                 [](void *self, char *buffer, int size) {
                                     return static_cast<TejConcurrentCheck *>(self)->read(buffer, size);
                                 },
                                 nullptr, this, "certificats.xml", nullptr, XML_PARSE_NONET),
                             fileName);
        } catch (...) {
            m_failure = std::current_exception();
        }
        // Whatever the reader left unread is not waited for.
        const std::lock_guard lock(m_mutex);
        // From now on add() discards its bytes instead of waiting for room that would never come.
        m_abandoned = true;
        m_blocks.clear();
        m_changed.notify_all();
    });
}

// Without finish(), the input is ended and the queue emptied so the reader sees the end at once;
// after finish() the thread is already joined.
TejConcurrentCheck::~TejConcurrentCheck() {
    if (!m_thread.joinable())
        return;
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
        m_blocks.clear();
    }
    m_changed.notify_all();
    m_thread.join();
}

// At most four blocks wait at once: the caller blocks until the reader takes one. The bytes are
// copied.
void TejConcurrentCheck::add(QByteArrayView bytes) {
    constexpr std::size_t kWaiting = 4;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_abandoned || m_blocks.size() < kWaiting; });
    // The reader has stopped; the bytes are dropped.
    if (m_abandoned)
        return;
    m_blocks.emplace_back(bytes.toByteArray());
    m_changed.notify_all();
}

// Runs on the reader's thread; returns 0, the end of input for libxml, once the input is ended and
// the queue is empty.
int TejConcurrentCheck::read(char *buffer, int size) {
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_ended || !m_blocks.empty(); });
    if (m_blocks.empty())
        return 0;
    const QByteArray &block = m_blocks.front();
    // m_offset is the position within the front block. Example: a 10000-byte block read with size
    // 4096 gives 4096, 4096, then 1808.
    const int n = static_cast<int>(std::min<qsizetype>(size, block.size() - m_offset));
    std::memcpy(buffer, block.constData() + m_offset, static_cast<std::size_t>(n));
    m_offset += n;
    if (m_offset == block.size()) {
        m_blocks.pop_front();
        m_offset = 0;
        // Wakes add() waiting for room.
        m_changed.notify_all();
    }
    return n;
}

// Unlike the destructor, the queue is kept, so every byte added is read before the end. It joins
// the thread, so it is called once.
TejFileCheck TejConcurrentCheck::finish() {
    {
        const std::lock_guard lock(m_mutex);
        m_ended = true;
    }
    m_changed.notify_all();
    m_thread.join();
    // An exception from the reader's thread is thrown again here.
    if (m_failure)
        std::rethrow_exception(m_failure);
    return m_result;
}
