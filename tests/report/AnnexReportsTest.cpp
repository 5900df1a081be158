/*
 * Checks that each annex report renders to PDF with its title, subtitle, column headings,
 * formatted amounts, totals and company block, and that it keeps only the active company's rows
 * for its year. Each test first inserts annex rows through the fixture's insertAnnexRow. It then
 * renders through renderedAnnex and reads the PDF's text or word boxes back through the pdf
 * helpers. One parameterised test drives every row of the case table through these steps. Separate
 * tests cover Annex I's withholding columns, empty annexes and a list long enough to span pages.
 */
#include "annexes/AnnexReports.h"
#include "annexes/AnnexData.h"
#include "report/ReportRenderer.h"
#include "tests/report/ReportFixture.h"

#include <QRegularExpression>

namespace {

class AnnexReportsTest : public ReportFixture {
protected:
    // Renders the annex for the active company's code and exercice. A render failure is reported
    // with its error text, but the path is still returned, so the caller's checks run on whatever
    // file exists.
    QString renderedAnnex(int annex) {
        const QString path = pdfPath(QStringLiteral("annex%1").arg(annex));
        QString error;
        EXPECT_TRUE(report::renderToPdf(
            annexReport(dm, annex, dm.activeCompany.code, dm.activeCompany.exercice), path, &error))
            << error.toStdString();
        return path;
    }
};

// One annex's expectations. The title, subtitle and headings are matched in the PDF text, and the
// two column names are the table columns the test fills.
struct AnnexCase {
    int annex;
    const char *title, *subtitle;
    std::vector<const char *> headings; // lines of the column headings
    const char *nameColumn, *amountColumn;
    const char *amounts[3]; // 1234.5, 2000.25 and their total through the annex's mask
    // Expected page size in points: 842 × 595 is A4 landscape, 595 × 842 portrait.
    QSize page;
};

const QSize kLandscape(842, 595), kPortrait(595, 842);
// 1234.5 + 2000.25 = 3234.75, printed with three decimals under a mask, or as stored without one.
const char *const kMasked[3] = {"1234.500", "2000.250", "3234.750"};
const char *const kDefault[3] = {"1234.5", "2000.25", "3234.75"};
const std::vector<const char *> kBeneficiary{
    "N°", "Identifiant", "Bénéficiaire", "Nom & Raison Sociale", "Activité", "Adresse"};

// The six beneficiary headings shared by annexes II to VII come first, followed by the annex's own
// amount headings in the given order.
std::vector<const char *> beneficiaryAnd(std::vector<const char *> amounts) {
    std::vector<const char *> all = kBeneficiary;
    all.insert(all.end(), amounts.begin(), amounts.end());
    return all;
}

const AnnexCase kCases[] = {
    {1,
     "Annexe I",
     "Traitements, salaires, pensions et rentes viagères payés",
     {"N°",         "Identifiant", "Bénéficiaire", "Nom & Prénom", "Emploi Occupé", "Adresse",
      "Etat",       "Civil",       "Nbr",          "Enf",          "Pér.",          "Travail",
      "Jours",      "Revenus",     "Imposables",   "Avantages",    "En Nature",     "Réinvestis",
      "Ret. R.Com", "20%+R.CGC",   "Nets",         "Servis"},
     "NOMPRENOM",
     "REVENUIMPOSABLE",
     {kMasked[0], kMasked[1], kMasked[2]},
     kLandscape},
    {2,
     "Annexe II",
     "Honoraires, Commissions, Courtages pour des Résidents",
     beneficiaryAnd({"Montants", "Honoraires", "Jetons de", "Présence", "Rémun.", "érations", "+Value",
                     "Immobil.", "Loyers", "Hotels", "Retenues", "Opérées"}),
     "RAISONSOCIALE",
     "LOYERSHOTELS",
     {kMasked[0], kMasked[1], kMasked[2]},
     kLandscape},
    {3,
     "Annexe III",
     "Intérêts des Comptes, Capitaux et des Prets",
     beneficiaryAnd(
         {"Intérêts", "Comptes", "Capitaux", "Prêts", "Retenues", "Opérées", "Montants Nets", "Servis"}),
     "RAISONSOCIALE",
     "INTERETPRETS",
     {kMasked[0], kMasked[1], kMasked[2]},
     kLandscape},
    {4,
     "Annexe IV",
     "Honoraires, Courtages, Pour des Non Résidents",
     beneficiaryAnd({"Montants", "Bruts", "Rémun.", "+Value", "Immo.", "Jetons", "de Présence", "Retenues",
                     "Opérées", "Servis"}),
     "RAISONSOCIALE",
     "REMUNIRATIONS",
     {kDefault[0], kDefault[1], kDefault[2]},
     kLandscape},
    {5,
     "Annexe V",
     "Marchés",
     beneficiaryAnd({"Marchés", ">1000", "Retenus", "Assiete Tva", "Retenus/Tva", "N.Résid.", "Mar N.Rés."}),
     "RAISONSOCIALE",
     "MARCHES",
     {kDefault[0], kDefault[1], kDefault[2]},
     kLandscape},
    {6,
     "Annexe VI",
     "Montants des Ristournes Commerciales et non Commerciales",
     beneficiaryAnd({"Montant Ristournes"}),
     "RAISONSOCIALE",
     "MONTANTRISTOURNES",
     {"1 234.500", "2 000.250", "3 234.750"},
     kPortrait},
    {7,
     "Annexe VII",
     "Montants Payés pour Autrui",
     beneficiaryAnd({"Montants", "Payés", "Retenues", "Opérées", "Montants Nets", "Servis"}),
     "RAISONSOCIALE",
     "MONTANTPAYES",
     {kMasked[0], kMasked[1], kMasked[2]},
     kLandscape},
};

// Joins the fixture to gtest's parameters, so each AnnexCase gets a fresh database.
class EveryAnnexReport : public AnnexReportsTest, public ::testing::WithParamInterface<AnnexCase> {};

TEST_P(EveryAnnexReport, TitleHeadingsRowsThroughTheMaskAndTotals) {
    const AnnexCase &c = GetParam();
    const QString name = QLatin1String(c.nameColumn), amount = QLatin1String(c.amountColumn);
    // Rows 1 and 2 are in the active year. Row 3 is moved to 2017 below, so neither its name nor
    // its 99 may reach the page or the total.
    insertAnnexRow(c.annex, 1, {{name, "'BENEFICIAIRE UN'"}, {amount, "1234.5"}});
    insertAnnexRow(c.annex, 2, {{name, "'BENEFICIAIRE DEUX'"}, {amount, "2000.25"}});
    insertAnnexRow(c.annex, 3, {{name, "'AUTRE ANNEE'"}, {amount, "99"}});
    // kAnnexTables is indexed from zero, so annex 1 uses element 0.
    exec(QStringLiteral("update %1 set EXERCICE = '2017' where NUMEROORDRE = 3")
             .arg(QLatin1String(kAnnexTables.at(static_cast<std::size_t>(c.annex - 1)).table)));

    const QString path = renderedAnnex(c.annex);
    EXPECT_EQ(pdf::pageSize(path), c.page);
    EXPECT_EQ(pdf::pageCount(path), 1);
    const QString text = pdf::text(path);
    // The title must fill a whole line, so "Annexe I" does not match the line "Annexe II".
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(c.title)),
                                                 QRegularExpression::MultilineOption)))
        << text.toStdString();
    EXPECT_TRUE(text.contains(pdf::normalised(QString::fromUtf8(c.subtitle)))) << c.subtitle;
    for (const char *heading : c.headings)
        EXPECT_TRUE(text.contains(QString::fromUtf8(heading))) << heading;
    EXPECT_TRUE(pdf::lineWith(text, QStringLiteral("BENEFICIAIRE UN")).contains(QLatin1String(c.amounts[0])));
    EXPECT_TRUE(
        pdf::lineWith(text, QStringLiteral("BENEFICIAIRE DEUX")).contains(QLatin1String(c.amounts[1])));
    EXPECT_FALSE(text.contains(QStringLiteral("AUTRE ANNEE")));
    const QString totals = c.annex == 1 ? pdf::lineWith(text, QStringLiteral("Total Ret. Reg Comm."))
                                        : pdf::lineWith(text, QStringLiteral("Totaux"));
    EXPECT_TRUE(totals.contains(QLatin1String(c.amounts[2]))) << totals.toStdString();
    // The company name, code and exercice come from the fixture's company, whose exercice is 2018.
    EXPECT_EQ(pdf::lineWith(text, QStringLiteral("Société:")), QStringLiteral("Société: SOCIETE TEST"));
    EXPECT_EQ(pdf::lineWith(text, QStringLiteral("Code:")), QStringLiteral("Code: 1234567AM000"));
    EXPECT_EQ(pdf::lineWith(text, QStringLiteral("Exercice:")), QStringLiteral("Exercice: 2018"));
    EXPECT_TRUE(text.contains(QStringLiteral("Page: 1"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Annexes, EveryAnnexReport, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return "Annex" + std::to_string(info.param.annex); });

// Annex I sums its four withholdings in one column, and totals three of them apart at the left.
TEST_F(AnnexReportsTest, AnnexIWithholdingsAndTheirTotalsUnderTheirColumns) {
    // The four withholdings sum to 100 + 20 + 3 + 7 = 130 on this row. ETATCIVIL, ENFANT and
    // NBJOURS must print as "2 3 25.5" in that order.
    insertAnnexRow(1, 1,
                   {{"NOMPRENOM", "'SALARIE UN'"},
                    {"RETENUEOPERES", "100"},
                    {"RETENUES20", "20"},
                    {"REDEVANCECOMPENSATION", "3"},
                    {"RETENUECONJONCTURELLE", "7"},
                    {"ETATCIVIL", "'2'"},
                    {"ENFANT", "3"},
                    {"NBJOURS", "25.5"}});
    insertAnnexRow(1, 2, {{"NOMPRENOM", "'SALARIE DEUX'"}, {"RETENUEOPERES", "50"}});
    const QString path = renderedAnnex(1);
    const QString text = pdf::text(path);
    const QString first = pdf::lineWith(text, QStringLiteral("SALARIE UN"));
    EXPECT_TRUE(first.contains(QStringLiteral("130.000"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QRegularExpression(QStringLiteral("\\b2 +3 +25.5\\b"))))
        << first.toStdString();
    EXPECT_TRUE(pdf::lineWith(text, QStringLiteral("SALARIE DEUX")).contains(QStringLiteral("50.000")));
    // The separate totals at the left sum one column each across both rows: Reg Comm 100 + 50 =
    // 150, 20% is 20, and R.C.G.C is 3.
    const struct {
        const char *label, *total;
    } labelled[] = {
        {"Total Ret. Reg Comm.", "150.000"}, {"Total Ret. 20%", "20.000"}, {"Total R.C.G.C", "3.000"}};
    for (const auto &t : labelled)
        EXPECT_TRUE(pdf::lineWith(text, QLatin1String(t.label)).contains(QLatin1String(t.total))) << t.label;

    // The sum of the four withholdings stands under the rows' withholdings.
    double rowRight = 0, totalRight = -1;
    // The grand total of the summed column is 130 + 50 = 180. totalRight starts at -1, so a
    // missing "180.000" fails the check rather than matching a zero edge.
    for (const pdf::Word &w : pdf::words(path)) {
        if (w.text == QStringLiteral("130.000"))
            rowRight = w.box.right();
        if (w.text == QStringLiteral("180.000"))
            totalRight = w.box.right();
    }
    // The right edges must agree within one point, so the total is aligned under the row's amount.
    EXPECT_NEAR(totalRight, rowRight, 1);
}

TEST_F(AnnexReportsTest, EmptyAnnexPrintsItsTitleAndZeros) {
    // With no rows inserted, the annex still prints its title and headings.
    const QString annexI = pdf::text(renderedAnnex(1));
    EXPECT_TRUE(annexI.contains(QStringLiteral("Annexe I")));
    EXPECT_TRUE(annexI.contains(QStringLiteral("Imposables")));
    const QString totalsI = pdf::lineWith(annexI, QStringLiteral("Total Ret. Reg Comm."));
    EXPECT_EQ(totalsI.count(QStringLiteral("0.000")), 6) << totalsI.toStdString(); // five columns, one label
    const QString totalsIV = pdf::lineWith(pdf::text(renderedAnnex(4)), QStringLiteral("Totaux"));
    // Annex IV prints its zeros unpadded, as it does its amounts.
    EXPECT_EQ(totalsIV, QStringLiteral("Totaux 0 0 0 0 0 0"));
}

// The headings belong to the title band: on the first page only; the totals follow the last row.
TEST_F(AnnexReportsTest, LongListHasItsHeadingsOnTheFirstPageAndItsTotalsAfterTheLastRow) {
    // Sixty rows of 10 give a total of 600.000 and force at least a second page.
    for (int n = 1; n <= 60; ++n)
        insertAnnexRow(
            7, n, {{"RAISONSOCIALE", QStringLiteral("'BENEFICIAIRE %1'").arg(n)}, {"MONTANTPAYES", "10"}});
    const QString path = renderedAnnex(7);
    const int pages = pdf::pageCount(path);
    ASSERT_GE(pages, 2);
    // "Payés" appears only in Annex VII's headings, so its absence from pages 2 and later shows
    // that the headings are not repeated.
    EXPECT_TRUE(pdf::text(path, 1).contains(QStringLiteral("Payés")));
    for (int page = 2; page <= pages; ++page)
        EXPECT_FALSE(pdf::text(path, page).contains(QStringLiteral("Payés"))) << page;
    const QString last = pdf::text(path, pages);
    EXPECT_TRUE(pdf::lineWith(last, QStringLiteral("Totaux")).contains(QStringLiteral("600.000")));
    // On the last page, the totals must come after the 60th row.
    EXPECT_GT(last.indexOf(QStringLiteral("Totaux")), last.indexOf(QStringLiteral("BENEFICIAIRE 60")));
    // Each beneficiary appears exactly once, so no row is repeated or lost across a page break.
    EXPECT_EQ(pdf::text(path).count(QStringLiteral("BENEFICIAIRE")), 60);
}

} // namespace
