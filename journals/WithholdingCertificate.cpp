/*
 * Builds the printed withholding certificate as a report, either for a supplier header with its
 * lines or for a single client withholding row. Both entry points read their rows for the company
 * and year of the scope, throw AppError when the number finds nothing, and hand the rows to
 * `certificate`. That function first checks every line, lets the table report lay out the detail
 * columns and per-page invoice lists, and then replaces the title, summary and page footer bands.
 * Amounts are turned into whole millimes before they are added or subtracted. The payer and the
 * beneficiary swap between the two kinds: the company marked active in SOCIETE pays suppliers and
 * receives client withholdings.
 */
#include "journals/WithholdingCertificate.h"

#include "data/AppError.h"
#include "data/ControlCharacters.h"
#include "data/Money.h"
#include "data/NumberFormat.h"
#include "data/TDatadeclaration.h"
#include "report/TableReport.h"

namespace {

using report::Band;
using report::CellFormat;
using report::Font;
using report::TableColumn;

// The height of one text line in the title and footer bands; every vertical position below is
// built from it.
constexpr double kLine = 5;
const QString kAmountMask = QStringLiteral("### ##0.000");

// What differs between the two certificates.
struct CertificateText {
    QString title;
    QString payerHeading; // empty: none
    QString withheldHeading;
};

// An amount of a line as the certificate prints it, in whole millimes.
Millimes millimesOf(const report::TableRows &rows, int row, const char *column) {
    // The column is read as a double, with a null value giving 0.
    return millimesOrZero(rows.value(row, QLatin1String(column)).toDouble());
}

std::vector<TableColumn> detailColumns(const QString &withheldHeading) {
    // The shares are 10, 4, 2, 4 and 4, a total of 24, and each column gets its share of the
    // content width.
    TableColumn net{QStringLiteral("Montant Nets"), {QStringLiteral("MONTANTBRUT")}, CellFormat::Amount, 4};
    // The net of the amounts as printed, so that the three columns agree to the millime on every line.
    net.compute = [](const report::TableRows &rows, int row) -> QVariant {
        return dinarsOf(millimesOf(rows, row, "MONTANTBRUT") - millimesOf(rows, row, "MONTANTRETENUE"));
    };
    return {
        {QStringLiteral("Libellé des Retenues"), {QStringLiteral("LIBELLERETENUE")}, CellFormat::Text, 10},
        {QStringLiteral("Montant Bruts"), {QStringLiteral("MONTANTBRUT")}, CellFormat::Amount, 4},
        {QStringLiteral("Taux%"), {QStringLiteral("TAUX")}, CellFormat::Rate, 2},
        {withheldHeading, {QStringLiteral("MONTANTRETENUE")}, CellFormat::Amount, 4},
        net};
}

// The left edge and width of a detail column, as the table report places it.
QRectF columnPlace(const std::vector<TableColumn> &columns, std::size_t index, double width, double top) {
    // This repeats the table report's split so that the footer totals sit under their columns. For
    // example, with width 190 and index 3: before = 16, shares = 24, so left = 190 × 16 / 24 + 0.5
    // ≈ 127.17 and width = 190 × 4 / 24 − 1 ≈ 30.67.
    double shares = 0, before = 0;
    for (std::size_t i = 0; i < columns.size(); ++i) {
        shares += columns[i].share;
        if (i < index)
            before += columns[i].share;
    }
    return QRectF(width * before / shares + 0.5, top, width * columns[index].share / shares - 1, kLine);
}

// A certificate prints what it adds up and reads: an amount beyond 15 digits of millimes (the widest the
// declaration writes), a rate beyond 0 to 100 %, or a text holding a control character stops it, naming
// the line and the column, rather than printing figures that overflow their column.
constexpr double kLargestAmount = 1e15; // millimes

void checkPrintable(const report::TableRows &rows, int numero) {
    // Lines are counted from 1 in the message (row + 1). The first problem found throws, so later
    // lines are not reported.
    const auto refuse = [numero](int row, const QString &problem) {
        throw AppError(
            QStringLiteral("Retenue N° %1, ligne %2 : %3 Corrigez-la dans le journal ; le certificat "
                           "n'a pas été imprimé.")
                .arg(numero)
                .arg(row + 1)
                .arg(problem));
    };
    for (int row = 0; row < rows.rowCount(); ++row) {
        for (const char *column : {"MONTANTBRUT", "MONTANTRETENUE"}) {
            const QVariant v = rows.value(row, QLatin1String(column));
            // The qualified name reaches the global conversion, which can return no value. The
            // local millimesOf in this namespace would otherwise hide it. A null amount counts as
            // 0 and is accepted.
            const std::optional<Millimes> m = v.isNull() ? Millimes(0) : ::millimesOf(v.toDouble());
            if (!m || *m >= kLargestAmount || *m <= -kLargestAmount)
                refuse(row, QStringLiteral("le montant %1 (%2) est trop grand pour être imprimé.")
                                .arg(QLatin1String(column), QString::number(v.toDouble(), 'g', 6)));
        }
        const QVariant rate = rows.value(row, QStringLiteral("TAUX"));
        // Written as a negation so that a NaN rate, for which both comparisons are false, is
        // refused too. A null rate is accepted.
        if (!rate.isNull() && !(rate.toDouble() >= 0 && rate.toDouble() <= 100))
            refuse(row, QStringLiteral("le taux (%1) n'est pas compris entre 0 et 100 %.")
                            .arg(QString::number(rate.toDouble(), 'g', 6)));
        for (const char *column : {"LIBELLERETENUE", "LISTEFACTURE"}) {
            const QString text = rows.value(row, QLatin1String(column)).toString();
            if (const qsizetype at = controlchars::indexIn(text); at >= 0)
                refuse(row, QStringLiteral("le champ %1 contient %2.")
                                .arg(QLatin1String(column), controlchars::describe(text, at)));
        }
    }
}

// Three labelled lines: a name, an address and a tax identification.
double addParty(Band &band, double y, const QString &nameLabel, const CertificateParty &party, double width) {
    // The caption takes the first 45 units of the width and the value the rest. The function
    // returns the y just below the third line, so callers can stack what follows.
    const Font label = Font{}.sized(9).boldened();
    const Font value = Font{}.sized(9);
    const std::pair<QString, QString> lines[] = {
        {nameLabel, party.name},
        {QStringLiteral("Adresse"), party.address},
        {QStringLiteral("Identification Fiscale"), party.taxIdentification}};
    for (const auto &[caption, text] : lines) {
        band.text(QRectF(0, y, 45, kLine), caption, label);
        // A control character is printed by its name: the line stays one line, readable.
        band.text(QRectF(45, y, width - 45, kLine), controlchars::shown(text.trimmed()), value);
        y += kLine;
    }
    return y;
}

// The certificate: the title block and the payer, the details, and in the footer of each page the totals,
// the page's invoice lists, the beneficiary, the place and date, the signatures and the attestation.
report::Report certificate(const CertificateText &text, const CertificateParty &payer,
                           const CertificateParty &beneficiary, const report::TableRows &rows,
                           const QDate &date, int numero) {
    // The check runs before anything is built, so a refused certificate throws without producing a
    // report.
    checkPrintable(rows, numero);
    report::TableReport table;
    table.caption = QStringLiteral("Certificat de Retenue à la Source");
    table.amountMask = kAmountMask;
    table.rateMask = QStringLiteral("### ##0.00");
    table.columns = detailColumns(text.withheldHeading);
    table.pageLists = {{QStringLiteral("Retenues/Fres:"), QStringLiteral("LISTEFACTURE")}};
    table.pageNumbers = false;
    report::Report r = report::buildTableReport(table, rows);
    // The table's summary band is emptied because the totals are drawn in the page footer instead.
    r.summary = Band{};
    const double width = r.contentWidth();

    Band &title = r.title;
    title = Band{};
    title.text(QRectF(0, 0, 80, kLine), QStringLiteral("République Tunisiènne"), Font{}.sized(9).boldened());
    title.text(QRectF(0, kLine, 80, kLine), QStringLiteral("Ministère des Finances"),
               Font{}.sized(9).boldened());
    title.text(QRectF(0, 14, width, 9), text.title, Font{}.sized(14).boldened(), Qt::AlignCenter);
    // Starts below the centred title, which runs from 14 to 23. A client certificate has no payer
    // heading, so its party lines start right at 28.
    double y = 28;
    if (!text.payerHeading.isEmpty()) {
        title.text(QRectF(0, y, width, kLine), text.payerHeading, Font{}.sized(10).boldened().underlined());
        y += kLine + 1;
    }
    y = addParty(title, y, QStringLiteral("Nom ou Raison Sociale"), payer, width);
    title.text(QRectF(0, y + 3, width, kLine + 1), QStringLiteral("Détails des Retenues"),
               Font{}.sized(10).boldened().underlined());
    // The band ends 3 units below the "Détails des Retenues" line.
    title.height = y + 3 + kLine + 3;

    // The footer made by the table holds the invoice lists; the totals go above them.
    Band &footer = r.pageFooter;
    // The table's footer items (the invoice lists) move down by kLine + 2 = 7, which leaves room
    // for the separator and the totals row at the top.
    for (report::Item &item : footer.items)
        item.rect.translate(0, kLine + 2);
    const Font bold = Font{}.sized(8).boldened();
    footer.line(QPointF(0, 0.5), QPointF(width, 0.5));
    footer.text(QRectF(0.5, 1, 40, kLine), QStringLiteral("Totaux"), bold);
    // The totals are the sums of the lines as printed: a certificate adds up on its face.
    Millimes gross = 0, withheld = 0;
    // The totals add up the same converted millimes as the detail cells, so they match the printed
    // lines.
    for (int row = 0; row < rows.rowCount(); ++row) {
        gross += millimesOf(rows, row, "MONTANTBRUT");
        withheld += millimesOf(rows, row, "MONTANTRETENUE");
    }
    // The indexes follow `detailColumns`: 1 is gross, 3 is withheld and 4 is net.
    const std::pair<std::size_t, Millimes> totals[] = {{1, gross}, {3, withheld}, {4, gross - withheld}};
    for (const auto &[column, value] : totals)
        footer.number(columnPlace(table.columns, column, width, 1), dinarsOf(value), kAmountMask, bold);
    // 1 + 5 + 2 + 5 + 4 = 17: below the totals row and the shifted invoice lists, with a gap.
    y = 1 + kLine + 2 + kLine + 4;
    footer.text(QRectF(0, y, width, kLine), QStringLiteral("Bénéficiaire"),
                Font{}.sized(10).boldened().underlined());
    y = addParty(footer, y + kLine + 1, QStringLiteral("Raison Sociale"), beneficiary, width) + 3;
    footer.text(QRectF(0, y, width, kLine),
                QStringLiteral("Fait à ..................., le ") +
                    date.toString(QStringLiteral("dd/MM/yyyy")),
                Font{}.sized(9));
    y += kLine + 3;
    footer.text(QRectF(0, y, width / 2, kLine), QStringLiteral("Cachet & Signature de l'Organisme Payeur"),
                bold);
    footer.text(QRectF(width / 2, y, width / 2, kLine), QStringLiteral("Cachet & Signature du bénéficiaire"),
                bold, Qt::AlignRight | Qt::AlignVCenter);
    // Leaves 30 units blank under the signature captions for stamps and signatures.
    y += 30;
    footer.text(QRectF(0, y, width, kLine),
                QStringLiteral("Je soussigné, certifie axacts les renseignements figurant sur le présent "
                               "certificat et m'expose aux sanctions prévues"),
                Font{}.sized(8));
    footer.text(QRectF(0, y + kLine, width, kLine), QStringLiteral("par la loi pour toute inexactitude"),
                Font{}.sized(8));
    // The band ends just below the second attestation line.
    footer.height = y + 2 * kLine + 1;
    return r;
}

QString missing(const char *what, const CompanyScope &scope, int numero) {
    return QStringLiteral("Aucune %1 N° %2 pour la société %3 (exercice %4) : pas de certificat.")
        .arg(QString::fromUtf8(what))
        .arg(numero)
        .arg(scope.code, scope.exercice);
}

// Both RTENUEALASOURCERECAP and RETENUECLIENT rows carry these three columns.
CertificateParty partyOfRow(const Dataset &row) {
    return {row.text(QStringLiteral("NOMBENEFICIARE")), row.text(QStringLiteral("ADRESSE")),
            row.text(QStringLiteral("IDENTIFIANT"))};
}

} // namespace

// Every row of SOCIETE is read, and only rows whose ACTIVEON is "O" count. The last such row wins;
// with none, the party stays empty. The tax identification joins four columns with no separator.
CertificateParty markedCompanyParty(TDatadeclaration &dm) {
    auto societe = dm.newQuery(QStringLiteral("certificateCompany"));
    societe->setSql(QStringLiteral("select * from SOCIETE"));
    societe->open();
    CertificateParty party;
    for (int row = 0; row < societe->rowCount(); ++row) {
        if (societe->valueAt(row, QStringLiteral("ACTIVEON")).toString() != QLatin1String("O"))
            continue;
        auto text = [&](const char *column) {
            return societe->valueAt(row, QLatin1String(column)).toString();
        };
        party = {text("RAISON_SOCIALE"), text("RUE") + QStringLiteral("  ") + text("VILLE"),
                 text("IDENTIFIANT") + text("CLE") + text("CATEGORIE") + text("ETABSECONDAIRE")};
    }
    return party;
}

report::Report supplierCertificate(TDatadeclaration &dm, const CompanyScope &scope, int numero) {
    // Header and lines use the same key. The scope is applied to both queries, and the number is
    // bound separately.
    const QString key =
        QStringLiteral("where CODESOCIETE = :code and EXERCICE = :exercice and NUMERO = :numero");
    auto header = dm.newQuery(QStringLiteral("certificateHeader"));
    header->setSql(QStringLiteral("select * from RTENUEALASOURCERECAP ") + key);
    header->setScope(scope);
    header->setParam(QStringLiteral("numero"), numero);
    header->open();
    if (header->isEmpty())
        throw AppError(missing("retenue fournisseur", scope, numero));
    // Positions the dataset on the found row so that `partyOfRow` and `value` read it.
    header->first();
    auto lines = dm.newQuery(QStringLiteral("certificateLines"));
    lines->setSql(QStringLiteral("select * from RTENUEALASOURCE ") + key);
    lines->setScope(scope);
    lines->setParam(QStringLiteral("numero"), numero);
    lines->open();
    const CertificateText text{QStringLiteral("CERTIFICAT DE RETENUE A LA SOURCE"),
                               QStringLiteral("Organisme Payeur"), QStringLiteral("Montants Ret.")};
    // A header without lines still prints, with no detail rows and zero totals.
    return certificate(text, markedCompanyParty(dm), partyOfRow(*header), report::DatasetRows(*lines),
                       header->value(QStringLiteral("DATERETENUE")).toDate(), numero);
}

// The single RETENUECLIENT row serves both as the only detail line and as the source of the payer.
// It must therefore carry the detail columns the certificate reads.
report::Report clientCertificate(TDatadeclaration &dm, const CompanyScope &scope, int numero) {
    auto row = dm.newQuery(QStringLiteral("certificateClient"));
    row->setSql(QStringLiteral("select * from RETENUECLIENT where numero = :numero and CODESOCIETE = :code "
                               "and EXERCICE = :exercice"));
    row->setScope(scope);
    row->setParam(QStringLiteral("numero"), numero);
    row->open();
    if (row->isEmpty())
        throw AppError(missing("retenue client", scope, numero));
    row->first();
    const CertificateText text{QStringLiteral("Certificat de Retenue à la Source"), QString(),
                               QStringLiteral("Montants Retenues")};
    // Here the row's party is the payer, and the company marked in SOCIETE is the beneficiary.
    return certificate(text, partyOfRow(*row), markedCompanyParty(dm), report::DatasetRows(*row),
                       row->value(QStringLiteral("DATERETENUE")).toDate(), numero);
}
