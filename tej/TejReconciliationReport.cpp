#include "tej/TejReconciliationReport.h"

#include "report/TableReport.h"
#include "tej/TejReconciliation.h"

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
    table.subtitles << QStringLiteral(
                           "Retenues de l'année (lignes comparées) : annexes %1 D, certificats %2 D ; %3")
                           .arg(tejDinars(r.year.annexWithheld), tejDinars(r.year.certificateWithheld),
                                r.lines.empty() ? QStringLiteral("aucune différence")
                                                : QStringLiteral("%1 différence(s)").arg(r.lines.size()));
    for (const QString &w : r.warnings)
        table.subtitles << QStringLiteral("Avertissement : ") + w;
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
    table.groupColumn = QStringLiteral("LIGNE");
    table.groupLabel = QStringLiteral("Ligne du tableau récapitulatif");
    table.groupTotalLabel = QStringLiteral("Total de la ligne");
    report::ListRows rows({QStringLiteral("LIGNE"), QStringLiteral("CONSTAT"), QStringLiteral("IDENTIFIANT"),
                           QStringLiteral("NOM"), QStringLiteral("CODES"), QStringLiteral("BRUTANNEXES"),
                           QStringLiteral("RETENUEANNEXES"), QStringLiteral("BRUTCERTIFICATS"),
                           QStringLiteral("RETENUECERTIFICATS"), QStringLiteral("ECART")});
    for (const TejReconciliationLine &l : r.lines)
        rows.append({l.lineCode, l.findingText(), l.identifier, l.name, l.codes.join(QStringLiteral(", ")),
                     dinarsOf(l.annexGross), dinarsOf(l.annexWithheld), dinarsOf(l.certificateGross),
                     dinarsOf(l.certificateWithheld), dinarsOf(l.annexWithheld - l.certificateWithheld)});
    return report::buildTableReport(table, rows);
}
