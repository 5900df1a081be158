#include "annexes/AnnexReports.h"

#include "annexes/AnnexData.h"
#include "data/TDatadeclaration.h"

#include <algorithm>

namespace {

using report::TableColumn;
using report::TableReport;
using V = report::CellFormat;

const QStringList kWithholdingsI{"RETENUEOPERES", "RETENUES20", "REDEVANCECOMPENSATION",
                                 "RETENUECONJONCTURELLE"};

// The first five columns of Annexes II to VII, the beneficiary.
std::vector<TableColumn> beneficiary(std::vector<TableColumn> amounts) {
    std::vector<TableColumn> columns{
        {"N°", {"NUMEROORDRE"}, V::Number, 3},
        {"Identifiant\n Bénéficiaire", {"IDENTIFIANTBENEFICIAIRE"}, V::Text, 8},
        {"Nom & Raison Sociale", {"RAISONSOCIALE"}, V::Text, 15},
        {"Activité", {"ACTIVITE"}, V::Text, 10},
        {"Adresse", {"ADRESSE"}, V::Text, 16},
    };
    for (TableColumn &c : amounts) {
        c.totalled = true;
        columns.push_back(std::move(c));
    }
    return columns;
}

const std::vector<TableReport> &definitions() {
    constexpr auto landscape = QPageLayout::Landscape;
    // Built once, on the first call. Entries must stay in annex order, since
    // annexReportDefinition() indexes by annex − 1. Annex I's labelled totals each name one
    // column; the other lists carry only the label "Totaux".
    static const std::vector<TableReport> all = {
        // caption, title, subtitles, orientation, amount mask, columns, labelled totals
        {"Etat Annexe I",
         "Annexe I",
         {"Traitements, salaires, pensions et rentes viagères payés"},
         landscape,
         "##0.000",
         {
             {"N°", {"NUMEROORDRE"}, V::Number, 3},
             {"Identifiant\n Bénéficiaire", {"IDENTIFIANTBENEFICIAIRE"}, V::Text, 7},
             {"Nom & Prénom", {"NOMPRENOM"}, V::Text, 14},
             {"Emploi Occupé", {"EMPLOIOCCUPE"}, V::Text, 9},
             {"Adresse", {"ADRESSE"}, V::Text, 14},
             {"Etat\nCivil", {"ETATCIVIL"}, V::Text, 3},
             {"Nbr\nEnf", {"ENFANT"}, V::Number, 3},
             {"Pér.\nTravail\nJours", {"NBJOURS"}, V::Number, 4},
             {"Revenus\nImposables", {"REVENUIMPOSABLE"}, V::Amount, 8, true},
             {"Avantages\nEn Nature", {"AVANTAGENATURE"}, V::Amount, 8, true},
             {"Revenus\nRéinvestis", {"REVENUREINVESTI"}, V::Amount, 8, true},
             {"Ret. R.Com\n20%+R.CGC", kWithholdingsI, V::Amount, 8, true},
             {"Nets\nServis", {"MONTANTNET"}, V::Amount, 8, true},
         },
         {{"Total Ret. Reg Comm.", "RETENUEOPERES"},
          {"Total Ret. 20%", "RETENUES20"},
          {"Total R.C.G.C", "REDEVANCECOMPENSATION"}}},
        {"Etat Annexe II",
         "Annexe II",
         {"Honoraires, Commissions, Courtages pour des Résidents"},
         landscape,
         "##0.000",
         beneficiary({
             {"Montants\nHonoraires", {"MONTANTBRUT", "HONORAIRESERVIS"}, V::Amount, 8},
             {"Jetons de\nPrésence", {"JETONSPRESENCES"}, V::Amount, 8},
             {"Rémun.\nérations", {"REMUNIRATIONS"}, V::Amount, 8},
             {"+Value\nImmobil.", {"PLUSVALUE"}, V::Amount, 8},
             {"Loyers\nHotels", {"LOYERSHOTELS"}, V::Amount, 8},
             {"Retenues\nOpérées", {"RETENUESOPERES"}, V::Amount, 8},
         }),
         {{"Totaux"}}},
        {"Etat Annexe III",
         "Annexe III",
         {"Intérêts des Comptes, Capitaux et des Prets"},
         landscape,
         "##0.000",
         beneficiary({
             {"Intérêts\nComptes", {"INTERETDESCOMPTES"}, V::Amount, 8},
             {"Intérêts \nCapitaux", {"INTERETCAPITAUX"}, V::Amount, 8},
             {"Intérêts \nPrêts", {"INTERETPRETS"}, V::Amount, 8},
             {"Retenues\nOpérées", {"MONTANTRETENUES"}, V::Amount, 8},
             {"Montants Nets\nServis", {"NETSERVIS"}, V::Amount, 8},
         }),
         {{"Totaux"}}},
        {"Etat Annexe IV",
         "Annexe IV",
         {"Honoraires, Courtages,  Pour des Non Résidents"},
         landscape,
         "",
         beneficiary({
             {"Montants\nBruts", {"MONTANTBRUTS"}, V::Amount, 8},
             {"Rémun.", {"REMUNIRATIONS"}, V::Amount, 8},
             {"+Value\nImmo.", {"PLUSVALUE"}, V::Amount, 8},
             {"Jetons\nde Présence", {"REVENUSVELEURMOBILIER"}, V::Amount, 8},
             {"Retenues\nOpérées", {"RETENUS"}, V::Amount, 8},
             {"Montants\nServis", {"NETSERVIS"}, V::Amount, 8},
         }),
         {{"Totaux"}}},
        {"Etat Annexe V",
         "Annexe V",
         {"Marchés"},
         landscape,
         "",
         beneficiary({
             {"Marchés \n>1000", {"MARCHES"}, V::Amount, 8},
             {"Retenus\n>1000", {"RETENUESMARCHES"}, V::Amount, 8},
             {"Assiete Tva\n>1000", {"ASSIETETVA"}, V::Amount, 8},
             {"Retenus/Tva\n>1000", {"RETENUESURTVA"}, V::Amount, 8},
             {"Marchés\nN.Résid.", {"MARCHEETRANGER"}, V::Amount, 8},
             {"Retenus\nMar N.Rés.", {"RETENUEMARCHEETRANGER"}, V::Amount, 8},
         }),
         {{"Totaux"}}},
        {"Etat Annexe VI",
         "Annexe VI",
         {"Montants des Ristournes Commerciales et non Commerciales"},
         QPageLayout::Portrait,
         "## ##0.000",
         beneficiary({{"Montant Ristournes", {"MONTANTRISTOURNES"}, V::Amount, 12}}),
         {{"Totaux"}}},
        {"Etat Annexe VII",
         "Annexe VII",
         {"Montants Payés pour Autrui"},
         landscape,
         "##0.000",
         beneficiary({
             {"Montants\nPayés", {"MONTANTPAYES"}, V::Amount, 8},
             {"Retenues\nOpérées", {"RETENUALASOURCE"}, V::Amount, 8},
             {"Montants Nets\nServis", {"MONTANTNETSERVIS"}, V::Amount, 8},
         }),
         {{"Totaux"}}},
    };
    return all;
}

} // namespace

const report::TableReport &annexReportDefinition(int annex) {
    // Clamps like annexDefinition(): 0 prints Annex I's list, and 9 prints Annex VII's.
    return definitions().at(static_cast<std::size_t>(std::clamp(annex, 1, 7) - 1));
}

report::Report annexReport(TDatadeclaration &dm, int annex, const QString &code, const QString &exercice) {
    // A copy, so the headings set below never reach the shared static definition, and each call
    // starts from it unchanged.
    report::TableReport list = annexReportDefinition(annex);
    list.headingsOnEveryPage = false;
    // The company name comes from the active company, while the code and the year come from the
    // arguments.
    list.headingValues = {{QStringLiteral("Société:"), {}, dm.activeCompany.name},
                          {QStringLiteral("Code:"), {}, code},
                          {QStringLiteral("Exercice:"), {}, exercice}};
    // The table and its declarant column come from kAnnexTables with the same clamp, so annex 1
    // filters on CODESOCIETE and the others on IDENTIFIANT.
    const AnnexTable &table = kAnnexTables.at(static_cast<std::size_t>(std::clamp(annex, 1, 7) - 1));
    auto rows = dm.newQuery(list.caption);
    // The table name is lower-cased. The scope below lists the code, then the year, matching :code
    // and :exercice.
    rows->setSql(QStringList{
        QStringLiteral("select *"), QStringLiteral("from ") + QString::fromLatin1(table.table).toLower(),
        QStringLiteral("where %1=:code and exercice=:exercice").arg(QLatin1String(table.companyColumn))});
    rows->setScope({code, exercice});
    rows->open();
    return report::buildTableReport(list, report::DatasetRows(*rows));
}
