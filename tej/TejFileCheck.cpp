#include "tej/TejFileCheck.h"

#include "tej/TejCodes.h"
#include "tej/TejError.h"
#include "tej/TejWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xmlschemas.h>
#include <map>
#include <optional>

namespace {

void collectError(void *data, xmlErrorPtr error) {
    auto *messages = static_cast<QStringList *>(data);
    if (!error)
        return;
    const QString text = QString::fromUtf8(error->message ? error->message : "").trimmed();
    messages->append(QStringLiteral("Ligne %1 : %2").arg(error->line).arg(text));
}

// The schema, compiled once per run.
xmlSchemaPtr schema() {
    static xmlSchemaPtr compiled = [] {
        const QString path = QDir(tejSchemaFolder()).filePath(QStringLiteral("TEJDeclarationRS.xsd"));
        xmlSchemaParserCtxtPtr parser = xmlSchemaNewParserCtxt(QFile::encodeName(path).constData());
        xmlSchemaPtr s = parser ? xmlSchemaParse(parser) : nullptr;
        if (parser)
            xmlSchemaFreeParserCtxt(parser);
        return s;
    }();
    if (!compiled)
        throw TejError(QStringLiteral("Le schéma TEJ du programme ne se lit pas : aucun fichier ne peut être "
                                      "contrôlé."));
    return compiled;
}

// Children elements of a node by name.
std::vector<xmlNodePtr> children(xmlNodePtr node, const char *name = nullptr) {
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr c = node ? node->children : nullptr; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE && (!name || xmlStrcmp(c->name, BAD_CAST name) == 0))
            out.push_back(c);
    return out;
}
xmlNodePtr child(xmlNodePtr node, const char *name) {
    const auto list = children(node, name);
    return list.empty() ? nullptr : list.front();
}
QString content(xmlNodePtr node) {
    if (!node)
        return {};
    xmlChar *c = xmlNodeGetContent(node);
    const QString s = QString::fromUtf8(reinterpret_cast<const char *>(c)).trimmed();
    xmlFree(c);
    return s;
}
QString attribute(xmlNodePtr node, const char *name) {
    xmlChar *c = xmlGetProp(node, BAD_CAST name);
    const QString s = c ? QString::fromUtf8(reinterpret_cast<const char *>(c)).trimmed() : QString();
    xmlFree(c);
    return s;
}
qint64 integer(xmlNodePtr node) {
    return node ? content(node).toLongLong() : 0;
}
// A decimal of the schema in hundredths; empty when it has more than two decimals.
std::optional<qint64> hundredths(const QString &text) {
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("([+-]?)([0-9]*)(?:\\.([0-9]*))?")));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    QString decimals = m.captured(3);
    while (decimals.endsWith(QLatin1Char('0')))
        decimals.chop(1);
    if (decimals.size() > 2)
        return std::nullopt;
    const qint64 value =
        m.captured(2).toLongLong() * 100 + decimals.leftJustified(2, QLatin1Char('0')).toLongLong();
    return m.captured(1) == QLatin1String("-") ? -value : value;
}
// Decimal amounts of the additional taxes: whole millimes expected.
std::optional<qint64> wholeMillimes(const QString &text) {
    const std::optional<qint64> h = hundredths(text);
    if (!h || *h % 100 != 0)
        return std::nullopt;
    return *h / 100;
}
qint64 withheld(qint64 ttc, qint64 rateHundredths) {
    return tejWithheld(ttc, rateHundredths);
}

void checkCertificate(xmlNodePtr cert, int year, int month, QSet<QString> *references, QStringList *out) {
    const QString reference = content(child(cert, "Ref_certif_chez_declarant"));
    const QString where = QStringLiteral("Certificat « %1 »").arg(reference);
    if (reference.isEmpty())
        out->append(QStringLiteral("Un certificat n'a pas de référence (Ref_certif_chez_declarant)."));
    else if (references->contains(reference))
        out->append(QStringLiteral("%1 : la référence figure deux fois dans le fichier.").arg(where));
    references->insert(reference);
    const QString date = content(child(cert, "DatePayement"));
    if (date.mid(3, 2).toInt() != month || date.mid(6, 4).toInt() != year)
        out->append(QStringLiteral("%1 : la date de paiement %2 n'est pas du mois %3/%4 du fichier.")
                        .arg(where, date)
                        .arg(month, 2, 10, QLatin1Char('0'))
                        .arg(year));

    qint64 ht = 0, tva = 0, ttc = 0, rs = 0, net = 0;
    std::map<QString, qint64> taxes;
    int n = 0;
    for (xmlNodePtr op : children(child(cert, "ListeOperations"), "Operation")) {
        ++n;
        const QString at =
            QStringLiteral("%1, opération %2 (%3)").arg(where).arg(n).arg(attribute(op, "IdTypeOperation"));
        const qint64 oht = integer(child(op, "MontantHT")), otva = integer(child(op, "MontantTVA")),
                     ottc = integer(child(op, "MontantTTC")), ors = integer(child(op, "MontantRS")),
                     onet = integer(child(op, "MontantNetServi"));
        if (ottc != oht + otva)
            out->append(QStringLiteral("%1 : MontantTTC %2 n'est pas MontantHT %3 + MontantTVA %4.")
                            .arg(at)
                            .arg(ottc)
                            .arg(oht)
                            .arg(otva));
        const std::optional<qint64> rate = hundredths(content(child(op, "TauxRS")));
        if (rate && ors != withheld(ottc, *rate))
            out->append(QStringLiteral("%1 : MontantRS %2 n'est pas %3 % de MontantTTC %4 (attendu %5).")
                            .arg(at)
                            .arg(ors)
                            .arg(content(child(op, "TauxRS")))
                            .arg(ottc)
                            .arg(withheld(ottc, *rate)));
        qint64 opTaxes = 0;
        for (xmlNodePtr tax : children(op, "TaxeAdditionnelle")) {
            const std::optional<qint64> amount = wholeMillimes(content(tax));
            if (!amount) {
                out->append(QStringLiteral("%1 : la taxe %2 n'est pas un nombre entier de millimes.")
                                .arg(at, attribute(tax, "Code")));
                continue;
            }
            opTaxes += *amount;
            taxes[attribute(tax, "Code")] += *amount;
        }
        if (onet != ottc - ors - opTaxes)
            out->append(QStringLiteral("%1 : MontantNetServi %2 n'est pas TTC - RS - taxes = %3.")
                            .arg(at)
                            .arg(onet)
                            .arg(ottc - ors - opTaxes));
        ht += oht;
        tva += otva;
        ttc += ottc;
        rs += ors;
        net += onet;
    }
    const xmlNodePtr total = child(cert, "TotalPayement");
    const std::pair<const char *, qint64> sums[] = {{"TotalMontantHT", ht},
                                                    {"TotalMontantTVA", tva},
                                                    {"TotalMontantTTC", ttc},
                                                    {"TotalMontantRS", rs},
                                                    {"TotalMontantNetServi", net}};
    for (const auto &[name, sum] : sums) {
        const qint64 written = integer(child(total, name));
        if (written != sum)
            out->append(QStringLiteral("%1 : %2 vaut %3 alors que ses opérations font %4.")
                            .arg(where, QLatin1String(name))
                            .arg(written)
                            .arg(sum));
    }
    std::map<QString, qint64> totalTaxes;
    for (xmlNodePtr t : children(child(total, "TotalTaxes"), "TotalTaxeAdditionnelle")) {
        const std::optional<qint64> amount = wholeMillimes(attribute(t, "Montant"));
        totalTaxes[attribute(t, "Code")] += amount.value_or(-1);
    }
    if (totalTaxes != taxes)
        out->append(QStringLiteral("%1 : TotalTaxes ne reprend pas, code par code, les taxes additionnelles "
                                   "de ses opérations.")
                        .arg(where));
}

} // namespace

QStringList checkTejFile(const QByteArray &xml, const QString &fileName) {
    QStringList problems;
    xmlSetStructuredErrorFunc(&problems, collectError);
    xmlDocPtr doc = xmlReadMemory(xml.constData(), static_cast<int>(xml.size()), "certificats.xml", nullptr,
                                  XML_PARSE_NONET);
    xmlSetStructuredErrorFunc(nullptr, nullptr);
    if (!doc) {
        if (problems.isEmpty())
            problems << QStringLiteral("Le fichier n'est pas un document XML.");
        problems.prepend(QStringLiteral("Le fichier n'est pas un XML bien formé :"));
        return problems;
    }
    xmlSchemaValidCtxtPtr validation = xmlSchemaNewValidCtxt(schema());
    xmlSchemaSetValidStructuredErrors(validation, collectError, &problems);
    const int result = xmlSchemaValidateDoc(validation, doc);
    xmlSchemaFreeValidCtxt(validation);
    if (result != 0) {
        if (problems.isEmpty())
            problems << QStringLiteral("Le fichier ne respecte pas le schéma TEJ.");
        else
            problems.prepend(QStringLiteral("Le fichier ne respecte pas le schéma TEJ :"));
        xmlFreeDoc(doc);
        return problems;
    }

    const xmlNodePtr root = xmlDocGetRootElement(doc);
    const xmlNodePtr declaration = child(root, "ReferenceDeclaration");
    const int year = content(child(declaration, "AnneeDepot")).toInt();
    const int month = content(child(declaration, "MoisDepot")).toInt();
    const QString acte = content(child(declaration, "ActeDepot"));
    if (!fileName.isEmpty()) {
        const QString expected = QStringLiteral("%1-%2-%3-%4.xml")
                                     .arg(content(child(child(root, "Declarant"), "Identifiant")))
                                     .arg(year, 4, 10, QLatin1Char('0'))
                                     .arg(month, 2, 10, QLatin1Char('0'))
                                     .arg(acte);
        if (fileName != expected)
            problems << QStringLiteral("Le fichier s'appelle %1 alors que son contenu demande %2.")
                            .arg(fileName, expected);
    }
    if (acte == QLatin1String("0") &&
        (child(root, "ModifierCertificats") || child(root, "AnnulerCertificats")))
        problems << QStringLiteral(
            "Un fichier initial (acte 0) ne peut ni modifier ni annuler de certificat.");
    QSet<QString> references;
    for (const char *list : {"AjouterCertificats", "ModifierCertificats"})
        for (xmlNodePtr cert : children(child(root, list), "Certificat"))
            checkCertificate(cert, year, month, &references, &problems);
    for (xmlNodePtr cert : children(child(root, "AnnulerCertificats"), "Certificat")) {
        const QString reference = content(child(cert, "Ref_certif_chez_declarant"));
        if (reference.isEmpty())
            problems << QStringLiteral("Un certificat à annuler n'a pas de référence.");
        else if (references.contains(reference))
            problems << QStringLiteral("Certificat « %1 » : la référence figure deux fois dans le fichier.")
                            .arg(reference);
        references.insert(reference);
    }
    xmlFreeDoc(doc);
    return problems;
}
