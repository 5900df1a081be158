/*
 * Defines the twelve journal report members as a table and turns one member into a printable
 * report. sourceOf gives a side's SELECT, its type column and its base order. journalReport
 * appends the company, year and period filters, the pending and choice filters and the order, then
 * opens the query. layoutOf then picks the page's columns, heading values and paper by the
 * member's layout, and the result goes with the rows to report::buildTableReport.
 * journalReportMember hands out pointers into kMembers, so that table must stay alive and
 * unchanged.
 */
#include "journals/JournalReports.h"

#include "data/TDatadeclaration.h"
#include "report/TableReport.h"

namespace {

using report::CellFormat;
using report::TableColumn;
using report::TableReport;

// Shared by the periodic and by-third-party members of both the supplier and client sides, whose
// titles are identical.
constexpr const char *kPeriodTitle = "Etat Périodique des Retenues à la Source";

// clang-format off
const std::vector<JournalReportMember> kMembers = {
    // class name, side, menu entry, caption, title, period column, pending only, choice, layout
    {"TFRMRETENUEPERIODIQUE", JournalSide::Supplier, "Etat périodique des Retenue", "RETNUE PERIODIQUE",
     kPeriodTitle, "DATERETENUE", false, JournalChoice::None, JournalLayout::Periodic},
    {"TFrmretenuetiers", JournalSide::Supplier, "Etat des Retenues par Tier", "Retenues Par Tier",
     kPeriodTitle, "DATERETENUE", false, JournalChoice::ThirdParty, JournalLayout::ByThirdParty},
    {"TFrmretenuesdeclares", JournalSide::Supplier, "Etat des Retenue Déclarées", "Retenues Déclarées",
     "Etat Périodique des Retenues à la Source déclarées", "DATEDECLARATION", false, JournalChoice::None,
     JournalLayout::Declared},
    {"TFrmretenueseninstance", JournalSide::Supplier, "Etat des Retenues en Instance", "Retenues En Instance",
     "Etat Périodique des Retenues à la Source non déclarées", "DATERETENUE", true, JournalChoice::None,
     JournalLayout::Periodic},
    {"TFrmretenuetype", JournalSide::Supplier, "Etat Par Type de Retenue", "Retenues par Type",
     "Etat Périodique des Retenues à la Source par Type", "DATERETENUE", false,
     JournalChoice::WithholdingType, JournalLayout::ByType},
    {"TFRMRETENUEPERIODIQUEclient", JournalSide::Client, "Etat périodique des Retenue", "RETNUE PERIODIQUE",
     kPeriodTitle, "DATERETENUE", false, JournalChoice::None, JournalLayout::Periodic},
    {"Tfrmretenueclient", JournalSide::Client, "Etat des Retenues par Tier", "Retenues Par Tier",
     kPeriodTitle, "DATERETENUE", false, JournalChoice::ThirdParty, JournalLayout::ByThirdParty},
    {"Tfrmretenuesdeclareesclient", JournalSide::Client, "Etat des Retenue Déclarées", "Retenues Déclarées",
     "Etat Périodique des Retenues à la Source déclarées", "DATEDECLARATION", false, JournalChoice::None,
     JournalLayout::Declared},
    {"Tfrmretenuenondeclareesclient", JournalSide::Client, "Etat des Retenues en Instance",
     "Retenues En Instance", "Etat Périodique des Retenues à la Source non déclarées", "DATERETENUE", true,
     JournalChoice::None, JournalLayout::Periodic},
    {"Tfrmretenuetypeclient", JournalSide::Client, "Etat Par Type de Retenue", "Retenues par Type",
     "Etat Périodique des Retenues à la Source par Type", "DATERETENUE", false,
     JournalChoice::WithholdingType, JournalLayout::ByType},
    {"Tfrmristourneperiodique", JournalSide::Rebate, "Etat périodique des Ristournes",
     "Ristournes Périodiques", "Etat Périodique des Ristournes", "DATERISTOURNE", false,
     JournalChoice::None, JournalLayout::RebatePeriodic},
    {"Tfrmristournetiers", JournalSide::Rebate, "Etat des Ristournes par Tier", "Ristournes Par tiers",
     "Etat Périodique des Ristournes par Tiers", "DATERISTOURNE", false, JournalChoice::ThirdParty, JournalLayout::RebateByThirdParty},
};
// clang-format on

// Where a side's rows come from: the selected columns and tables, the row alias of the columns chosen by
// type, and the order that follows the member's own.
struct SideSource {
    // On the supplier side, each header r is joined to its lines l on company, year and number, so
    // a header with three lines yields three report rows.
    const char *select;
    // Compared to :choix for WithholdingType members. It keeps its alias because, for suppliers,
    // the type sits on the line rather than on the header.
    const char *typeColumn;
    // Appended after the member's period column, except on the rebate side, where it is the whole
    // order.
    const char *order;
};

// Client and rebate tables are read whole under alias r, so every filter journalReport adds can
// name r.CODESOCIETE, r.EXERCICE and the like for all three sides.
SideSource sourceOf(JournalSide side) {
    switch (side) {
    case JournalSide::Supplier:
        return {"select r.NUMERO, r.DATERETENUE, r.DATEDECLARATION, r.CODE, r.IDENTIFIANT, r.NOMBENEFICIARE, "
                "r.ADRESSE, l.TYPERETENUE, l.LIBELLERETENUE, l.MONTANTBRUT, l.TAUX, l.MONTANTRETENUE "
                "from RTENUEALASOURCERECAP r join RTENUEALASOURCE l on l.CODESOCIETE = r.CODESOCIETE and "
                "l.EXERCICE = r.EXERCICE and l.NUMERO = r.NUMERO",
                "l.TYPERETENUE", "r.NUMERO, l.TYPERETENUE"};
    case JournalSide::Client: return {"select r.* from RETENUECLIENT r", "r.TYPERETENUE", "r.NUMERO"};
    case JournalSide::Rebate: return {"select r.* from RISTOURNE r", "r.TYPERETENUE", "r.NUMERO"};
    }
    return {};
}

QVariant net(const report::TableRows &rows, int row) {
    return rows.value(row, QStringLiteral("MONTANTBRUT")).toDouble() -
           rows.value(row, QStringLiteral("MONTANTRETENUE")).toDouble();
}

// Every amount column shares the Amount format and the same trailing settings, so all amount
// columns print alike.
TableColumn amount(const char *heading, const char *column) {
    return {QString::fromUtf8(heading), {QLatin1String(column)}, CellFormat::Amount, 4, true};
}

// The family's page: its columns, heading values and paper, by layout.
TableReport layoutOf(const JournalReportMember &m) {
    // The masks are set for every layout; the switch below only chooses orientation, columns,
    // heading values and totals.
    TableReport t;
    t.caption = QString::fromUtf8(m.caption);
    t.title = QString::fromUtf8(m.title);
    t.amountMask = QStringLiteral("### ##0.000");
    t.rateMask = QStringLiteral("### ##0.00");
    // Reads the member's periodColumn, so declared members would print DATEDECLARATION under
    // "Date". The Declared layout therefore builds its own two date columns instead.
    const TableColumn date{QStringLiteral("Date"), {QLatin1String(m.periodColumn)}, CellFormat::Date, 3};
    const TableColumn identifier{
        QStringLiteral("Identifiant"), {QStringLiteral("IDENTIFIANT")}, CellFormat::Text, 4};
    const TableColumn name{
        QStringLiteral("Nom Bénéficiaire"), {QStringLiteral("NOMBENEFICIARE")}, CellFormat::Text, 8};
    const TableColumn type{
        QStringLiteral("Type de la Retenue"), {QStringLiteral("LIBELLERETENUE")}, CellFormat::Text, 9};
    const TableColumn rate{QStringLiteral("Taux"), {QStringLiteral("TAUX")}, CellFormat::Rate, 2};
    // Named after MONTANTBRUT, but its printed value comes from compute, that is net(), and not
    // from that column.
    TableColumn nets = amount("Nets Servis", "MONTANTBRUT");
    nets.compute = net;
    // Printed in the page heading for by-third-party layouts, where every row belongs to the one
    // chosen CODE.
    const std::vector<report::TableHeadingValue> beneficiary{
        {QStringLiteral("Bénéficiaire:"), QStringLiteral("NOMBENEFICIARE")},
        {QString(), QStringLiteral("ADRESSE")},
        {QStringLiteral("Identifiant"), QStringLiteral("IDENTIFIANT")}};
    const auto landscape = QPageLayout::Landscape;
    const auto portrait = QPageLayout::Portrait;
    const TableColumn gross = amount("Montants Bruts", "MONTANTBRUT");
    const TableColumn withheld = amount("Montants Ret.", "MONTANTRETENUE");
    switch (m.layout) {
    case JournalLayout::Periodic:
        t.orientation = landscape;
        t.columns = {date, identifier, name, type, gross, rate, withheld, nets};
        break;
    // Shows both dates: the withholding date and the declaration date that the period selects on.
    case JournalLayout::Declared: {
        t.orientation = landscape;
        const TableColumn declared{
            QStringLiteral("Date Dec."), {QStringLiteral("DATEDECLARATION")}, CellFormat::Date, 3};
        const TableColumn withheldDate{
            QStringLiteral("Date"), {QStringLiteral("DATERETENUE")}, CellFormat::Date, 3};
        t.columns = {withheldDate, declared, identifier, name, type, gross, rate, withheld, nets};
        break;
    }
    case JournalLayout::ByThirdParty:
        t.orientation = portrait;
        t.headingValues = beneficiary;
        t.columns = {date, type, gross, rate, withheld, nets};
        break;
    // All rows share the chosen type, so the type goes to the heading and its column is dropped.
    // This is the only layout given a totals row.
    case JournalLayout::ByType: {
        t.orientation = portrait;
        t.headingValues = {{QStringLiteral("Type:"), QStringLiteral("LIBELLERETENUE")}};
        TableColumn typeName = name;
        typeName.heading = QStringLiteral("Nom du bénéficiaire");
        t.columns = {date, identifier, typeName, gross, rate, withheld, nets};
        t.totals = {{QStringLiteral("Totaux:")}};
        break;
    }
    // Rebate rows have no rate or withheld amount, so the columns come from RISTOURNE's own amount
    // fields and no net column is added.
    case JournalLayout::RebatePeriodic:
        t.orientation = portrait;
        t.columns = {date,
                     identifier,
                     name,
                     amount("Ventes P.P", "VENTEPERSONNEPHYSIQUE"),
                     amount("Montants Rist.", "MONTANTRISTOURNE"),
                     amount("Avance Impot", "AVANCEIMPOTPP"),
                     amount("Montant Esp.", "MONTANTESPECE")};
        break;
    case JournalLayout::RebateByThirdParty:
        t.orientation = portrait;
        t.headingValues = beneficiary;
        // Prints each rebate's stored NUMERO rather than a running count.
        t.columns = {{QStringLiteral("N°"), {QStringLiteral("NUMERO")}, CellFormat::Number, 2},
                     date,
                     amount("Montants Bruts", "MONTANTRISTOURNE")};
        break;
    }
    return t;
}

} // namespace

// Table order: the supplier's five, the client's five, then the rebates' two.
const std::vector<JournalReportMember> &journalReportMembers() {
    return kMembers;
}

// Linear, case-sensitive match on the class name. The first match is returned as a pointer into
// the static table.
const JournalReportMember *journalReportMember(const QString &className) {
    for (const JournalReportMember &m : kMembers)
        if (className == QLatin1String(m.className))
            return &m;
    return nullptr;
}

report::Report journalReport(TDatadeclaration &dm, const JournalReportMember &member,
                             const CompanyScope &scope, const ReportPeriod &period, const QVariant &chosen) {
    const SideSource source = sourceOf(member.side);
    // Prefixed with r so that, on the supplier side, the header's date is meant and not a line
    // column.
    const QString dateColumn = QStringLiteral("r.") + QLatin1String(member.periodColumn);
    // The upper bound is the next day, excluded: a date stored with a time of day stays in its day.
    QStringList sql{QLatin1String(source.select),
                    QStringLiteral("where r.CODESOCIETE = :code and r.EXERCICE = :exercice"),
                    QStringLiteral("and %1 >= :du and %1 < :lendemain").arg(dateColumn)};
    // Filters on the header's r.DATEDECLARATION for every side, whatever the member's
    // periodColumn.
    if (member.pendingOnly)
        sql << QStringLiteral("and r.DATEDECLARATION is null");
    // ThirdParty filters on the header's CODE, while WithholdingType filters on the side's
    // typeColumn.
    if (member.choice == JournalChoice::ThirdParty)
        sql << QStringLiteral("and r.CODE = :choix");
    else if (member.choice == JournalChoice::WithholdingType)
        sql << QStringLiteral("and %1 = :choix").arg(QLatin1String(source.typeColumn));
    // Rebate members order by NUMERO alone. Other members put the period date first: the supplier
    // periodic member orders by "r.DATERETENUE, r.NUMERO, l.TYPERETENUE".
    const QString order = member.side == JournalSide::Rebate
                              ? QString::fromLatin1(source.order)
                              : dateColumn + QStringLiteral(", ") + QLatin1String(source.order);
    sql << QStringLiteral("order by ") + order;

    auto rows = dm.newQuery(QStringLiteral("journalReport"));
    rows->setSql(sql);
    rows->setScope(scope);
    rows->setParam(QStringLiteral("du"), period.from);
    // With the strict < in the SQL, a period ending 31/03 admits a row dated 31/03 at 23:59 but
    // not one dated 01/04.
    rows->setParam(QStringLiteral("lendemain"), period.to.addDays(1));
    // Bound as an integer, so a chosen value that toInt cannot convert is bound as 0.
    if (member.choice != JournalChoice::None)
        rows->setParam(QStringLiteral("choix"), chosen.toInt());
    rows->open();

    TableReport table = layoutOf(member);
    // The heading prints the period texts as typed, not the QDate bounds.
    table.period = report::periodHeading(period.fromText, period.toText);
    return report::buildTableReport(table, report::DatasetRows(*rows));
}
