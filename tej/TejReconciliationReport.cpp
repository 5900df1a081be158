/*
 * Builds the printable reconciliation: a landscape table of the differences, grouped by recap
 * line, followed by bands with every recap line's totals and the year's. tejReconciliationReport
 * describes the columns, fills one row per difference and lets buildTableReport lay them out.
 * appendLineTotals then reworks the finished report, so it must run after that build. The
 * withholding gap is annexes minus certificates, both in the rows and in the bands.
 */
#include "tej/TejReconciliationReport.h"

#include "report/TableReport.h"
#include "tej/TejReconciliation.h"

namespace {

// The totals of every recap line on both sides, after the differences and their sums: a heading band, then
// a band per line and one for the year.
void appendLineTotals(report::Report &out, const TejReconciliation &r) {
    // The sums of the differences come first, where the table put them.
    out.details.push_back(out.summary);
    // The difference sums were just moved into the details, so clearing the summary keeps them
    // from being printed a second time below the line totals.
    out.summary = {};
    const double width = out.contentWidth(), rowHeight = 5;
    const QStringList headings{QStringLiteral("Brut annexes"),     QStringLiteral("Retenue annexes"),
                               QStringLiteral("Brut certificats"), QStringLiteral("Retenue certificats"),
                               QStringLiteral("Écart retenue"),    QStringLiteral("Différences")};
    // The label column takes 30% of the width and the six figures share the rest equally: a width
    // of 270 gives 81 for the label and a step of 31.5.
    const double first = width * 0.3, step = (width - first) / headings.size();
    const report::Font bold = report::Font{}.boldened();
    report::Band heading;
    heading.height = 16;
    heading.text(QRectF(0, 4, width, 6), QStringLiteral("Totaux par ligne du tableau récapitulatif"),
                 bold.sized(10));
    heading.text(QRectF(0, 10, first, rowHeight), QStringLiteral("Ligne"), bold);
    for (int i = 0; i < headings.size(); ++i)
        heading.text(QRectF(first + i * step, 10, step - 1, rowHeight), headings[i], bold,
                     Qt::AlignRight | Qt::AlignVCenter);
    // The rule sits just under the column headings, which span 10 to 15.
    heading.line(QPointF(0, 15.5), QPointF(width, 15.5));
    out.details.push_back(std::move(heading));
    auto line = [&](const QString &label, const TejReconciliationTotal &t, const report::Font &font) {
        report::Band band;
        band.height = rowHeight;
        band.text(QRectF(0, 0, first, rowHeight), label, font);
        // The gap is positive when the annexes declare more withholding than is certified: 1 000
        // millimes declared against 800 certified gives 200.
        const Millimes amounts[] = {t.annexGross, t.annexWithheld, t.certificateGross, t.certificateWithheld,
                                    t.annexWithheld - t.certificateWithheld};
        for (int i = 0; i < 5; ++i)
            band.number(QRectF(first + i * step, 0, step - 1, rowHeight), dinarsOf(amounts[i]),
                        QStringLiteral("# ##0.000"), font);
        // A line that is not compared has no difference count, so it shows "non comparée" instead
        // of a zero.
        band.text(QRectF(first + 5 * step, 0, step - 1, rowHeight),
                  t.compared ? QString::number(t.differences) : QStringLiteral("non comparée"), font,
                  Qt::AlignRight | Qt::AlignVCenter);
        out.details.push_back(std::move(band));
    };
    for (const TejReconciliationTotal &t : r.totals)
        line(QStringLiteral("Ligne %1").arg(t.lineCode), t, {});
    // r.year adds up the compared lines only, which is why its label says so.
    line(QStringLiteral("Année (lignes comparées)"), r.year, bold);
}

} // namespace

report::Report tejReconciliationReport(const TejReconciliation &r) {
    using report::CellFormat;
    report::TableReport table;
    table.caption = QStringLiteral("Rapprochement TEJ / Déclaration annuelle");
    table.title = QStringLiteral("Rapprochement TEJ / Déclaration annuelle");
    table.orientation = QPageLayout::Landscape;
    table.subtitles << QStringLiteral(
                           "Société %1   Exercice %2   Certificats déposés : %3   Lignes d'annexes : %4")
                           .arg(r.code, r.exercice)
                           .arg(r.certificates)
                           .arg(r.annexRows);
    // The year's withholdings come from the compared lines, and the count is that of the
    // difference lines.
    table.subtitles << QStringLiteral(
                           "Retenues de l'année (lignes comparées) : annexes %1 D, certificats %2 D ; %3")
                           .arg(tejDinars(r.year.annexWithheld), tejDinars(r.year.certificateWithheld),
                                r.lines.empty() ? QStringLiteral("aucune différence")
                                                : QStringLiteral("%1 différence(s)").arg(r.lines.size()));
    for (const QString &w : r.warnings)
        table.subtitles << QStringLiteral("Avertissement : ") + w;
    // fromUtf8 is used because the headings carry accented letters such as "É".
    auto amount = [](const char *heading, const char *column) {
        return report::TableColumn{
            QString::fromUtf8(heading), {QLatin1String(column)}, CellFormat::Amount, 1.1, true};
    };
    table.columns = {
        {QStringLiteral("Constat"), {QStringLiteral("CONSTAT")}, CellFormat::Text, 1.3},
        {QStringLiteral("Identifiant"), {QStringLiteral("IDENTIFIANT")}, CellFormat::Text, 1.1},
        {QStringLiteral("Nom"), {QStringLiteral("NOM")}, CellFormat::Text, 2},
        {QStringLiteral("Codes TEJ"), {QStringLiteral("CODES")}, CellFormat::Text, 1},
        amount("Brut\nannexes", "BRUTANNEXES"),
        amount("Retenue\nannexes", "RETENUEANNEXES"),
        amount("Brut\ncertificats", "BRUTCERTIFICATS"),
        amount("Retenue\ncertificats", "RETENUECERTIFICATS"),
        amount("Écart\nretenue", "ECART"),
    };
    table.totals = {{QStringLiteral("Totaux des différences")}};
    // LIGNE is the first field of each row but not a displayed column, and r.lines arrives ordered
    // by recap line and then by beneficiary.
    table.groupColumn = QStringLiteral("LIGNE");
    table.groupLabel = QStringLiteral("Ligne du tableau récapitulatif");
    table.groupTotalLabel = QStringLiteral("Total de la ligne");
    // The field names must match the keys the columns and the group refer to, and they must follow
    // the order of the values appended below.
    report::ListRows rows({QStringLiteral("LIGNE"), QStringLiteral("CONSTAT"), QStringLiteral("IDENTIFIANT"),
                           QStringLiteral("NOM"), QStringLiteral("CODES"), QStringLiteral("BRUTANNEXES"),
                           QStringLiteral("RETENUEANNEXES"), QStringLiteral("BRUTCERTIFICATS"),
                           QStringLiteral("RETENUECERTIFICATS"), QStringLiteral("ECART")});
    // The ECART value uses the same annexes-minus-certificates subtraction as the totals bands, so
    // both parts of the report agree.
    for (const TejReconciliationLine &l : r.lines)
        rows.append({l.lineCode, l.findingText(), l.identifier, l.name, l.codes.join(QStringLiteral(", ")),
                     dinarsOf(l.annexGross), dinarsOf(l.annexWithheld), dinarsOf(l.certificateGross),
                     dinarsOf(l.certificateWithheld), dinarsOf(l.annexWithheld - l.certificateWithheld)});
    // The build puts the difference totals in out.summary, which appendLineTotals expects to find
    // there.
    report::Report out = report::buildTableReport(table, rows);
    appendLineTotals(out, r);
    return out;
}
