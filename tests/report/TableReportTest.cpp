/*
 * Renders table reports to a PDF in a temporary folder and reads the text and word boxes back to
 * check them. withholdingList describes a landscape withholding listing, and withholdingLines
 * supplies 75 rows for it. Each test builds a report from these with buildTableReport, renders it
 * through the fixture's render, and inspects the pages with the pdf helpers. The tests cover page
 * breaks with per-page invoice footers, the heading block, cell formats, column-aligned sums and
 * grouped subtotals.
 */
#include "report/TableReport.h"
#include "report/ReportRenderer.h"
#include "tests/report/PdfReader.h"

#include <QDate>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace report;

namespace {

using F = CellFormat;

// A supplier's withholding lines as the journal reports and the certificate list them.
TableReport withholdingList() {
    TableReport t;
    t.caption = QStringLiteral("Retenues");
    t.title = QStringLiteral("Etat Périodique des Retenues à la Source");
    t.orientation = QPageLayout::Landscape;
    // With this mask 1234.5 prints as "1 234.500": a space between thousands and three decimals,
    // as every expected amount in the tests shows.
    t.amountMask = QStringLiteral("### ##0.000");
    t.period = periodHeading(QStringLiteral("01/01/2024"), QStringLiteral("31/03/2024"));
    // Heading values are read from the first row: the tests expect "FOURNISSEUR 1" and "RUE 1
    // TUNIS" on page 1. An empty label prints the value alone.
    t.headingValues = {{QStringLiteral("Bénéficiaire:"), QStringLiteral("NOMBENEFICIARE")},
                       {{}, QStringLiteral("ADRESSE")}};
    // The three columns marked true are the ones whose sums appear on the totals line. Taux prints
    // 1.5 as "1.50".
    t.columns = {{QStringLiteral("Date"), {QStringLiteral("DATERETENUE")}, F::Date, 8},
                 {QStringLiteral("Facture"), {QStringLiteral("LISTEFACTURE")}, F::Text, 8},
                 {QStringLiteral("Montants Bruts"), {QStringLiteral("MONTANTBRUT")}, F::Amount, 10, true},
                 {QStringLiteral("Taux"), {QStringLiteral("TAUX")}, F::Rate, 6},
                 {QStringLiteral("Montants Ret."), {QStringLiteral("MONTANTRETENUE")}, F::Amount, 10, true},
                 {QStringLiteral("Nets Servis"), {}, F::Amount, 10, true, [](const TableRows &rows, int row) {
                      // A computed cell with no source column. For each row 1234.5 - 18.518 =
                      // 1215.982, printed "1 215.982", and its sum over 75 rows is "91 198.650".
                      return rows.value(row, QStringLiteral("MONTANTBRUT")).toDouble() -
                             rows.value(row, QStringLiteral("MONTANTRETENUE")).toDouble();
                  }}};
    t.totals = {{QStringLiteral("Totaux")}};
    // Footer line of each page, listing the LISTEFACTURE values of the rows printed on that page.
    t.pageLists = {{QStringLiteral("Retenues/Fres:"), QStringLiteral("LISTEFACTURE")}};
    return t;
}

// 75 lines of 1234.5 at 1.5 %, withheld 18.518, dated from 1 January, invoices " F1 " to " F75 ".
ListRows withholdingLines() {
    ListRows rows({QStringLiteral("DATERETENUE"), QStringLiteral("LISTEFACTURE"),
                   QStringLiteral("MONTANTBRUT"), QStringLiteral("TAUX"), QStringLiteral("MONTANTRETENUE"),
                   QStringLiteral("NOMBENEFICIARE"), QStringLiteral("ADRESSE")});
    // Invoice texts carry spaces around them, and the report is expected to print them trimmed, as
    // "F1".
    for (int i = 1; i <= 75; ++i)
        rows.append({QDateTime(QDate(2024, 1, 1).addDays(i - 1), QTime()), QStringLiteral("  F%1 ").arg(i),
                     1234.5, 1.5, 18.518, QStringLiteral("FOURNISSEUR %1").arg(i),
                     QStringLiteral("RUE %1  TUNIS").arg(i)});
    return rows;
}

class TableReportTest : public ::testing::Test {
protected:
    QString render(const Report &r) {
        const QString path = dir.filePath(QStringLiteral("table.pdf"));
        QString error;
        // ASSERT_* cannot be used in a function that returns a value. A failed render is therefore
        // only recorded, and the path is still returned.
        EXPECT_TRUE(renderToPdf(r, path, &error)) << error.toStdString();
        return path;
    }
    QTemporaryDir dir;
};

// Each page's footer lists the invoices of the rows printed on that page, and only those.
TEST_F(TableReportTest, EveryPageFooterListsItsOwnRowsInvoicesAndItsNumber) {
    const QString path = render(buildTableReport(withholdingList(), withholdingLines()));
    // The 75 rows fill three pages of this landscape layout.
    ASSERT_EQ(pdf::pageCount(path), 3);
    // A detail line starts with its date and the trimmed invoice. The capture collects each page's
    // invoices in printed order.
    static const QRegularExpression detail(QStringLiteral("^\\d\\d/\\d\\d/2024 (F\\d+) "));
    QStringList all;
    for (int page = 1; page <= 3; ++page) {
        const QString text = pdf::text(path, page);
        QStringList invoices;
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (const auto m = detail.match(line); m.hasMatch())
                invoices.append(m.captured(1));
        EXPECT_FALSE(invoices.isEmpty()) << page;
        EXPECT_EQ(pdf::lineWith(text, QStringLiteral("Retenues/Fres:")),
                  QStringLiteral("Retenues/Fres: ") + invoices.join(QLatin1Char(' ')))
            << page;
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("\\bPage: %1$").arg(page),
                                                     QRegularExpression::MultilineOption)))
            << page;
        EXPECT_TRUE(text.contains(QStringLiteral("Montants Bruts"))) << page; // headings on every page
        all += invoices;
    }
    // Across the pages each invoice appears once and in row order, so no row is lost or repeated
    // at a page break.
    ASSERT_EQ(all.size(), 75);
    for (int i = 0; i < 75; ++i)
        EXPECT_EQ(all[i], QStringLiteral("F%1").arg(i + 1));
}

// The heading block, a row through its formats, the sums under their columns after the last row.
TEST_F(TableReportTest, HeadingRowFormatsAndSumsUnderTheirColumns) {
    const QString path = render(buildTableReport(withholdingList(), withholdingLines()));
    const QString first = pdf::text(path, 1);
    EXPECT_TRUE(first.contains(QStringLiteral("Etat Périodique des Retenues à la Source")));
    EXPECT_TRUE(first.contains(QStringLiteral("Du: 01/01/2024 Au: 31/03/2024"))) << first.toStdString();
    EXPECT_FALSE(pdf::text(path, 2).contains(QStringLiteral("Du: 01/01/2024")));
    EXPECT_EQ(pdf::lineWith(first, QStringLiteral("Bénéficiaire:")),
              QStringLiteral("Bénéficiaire: FOURNISSEUR 1"));
    EXPECT_TRUE(first.contains(
        QRegularExpression(QStringLiteral("^RUE 1 TUNIS$"), QRegularExpression::MultilineOption)));
    EXPECT_EQ(pdf::lineWith(first, QStringLiteral("F2 ")),
              QStringLiteral("02/01/2024 F2 1 234.500 1.50 18.518 1 215.982"));

    const QString last = pdf::text(path, 3);
    // Sums of the 75 rows: 75 × 1234.5 = 92587.5, 75 × 18.518 = 1388.85 and 75 × 1215.982 =
    // 91198.65.
    EXPECT_EQ(pdf::lineWith(last, QStringLiteral("Totaux")),
              QStringLiteral("Totaux 92 587.500 1 388.850 91 198.650"));
    EXPECT_GT(last.indexOf(QStringLiteral("Totaux")), last.indexOf(QStringLiteral("F75")));

    // Each sum ends where its column's amounts end.
    std::map<QString, double> right;
    // Amounts split into words at the thousands space, so "234.500" stands for the gross amount
    // and "587.500" for its sum. try_emplace keeps the right edge of each word's first occurrence,
    // and only page 1's "234.500" is taken.
    for (const pdf::Word &w : pdf::words(path))
        if (w.page == 1 || w.text != QStringLiteral("234.500"))
            right.try_emplace(w.text, w.box.right());
    const std::pair<const char *, const char *> underColumn[] = {
        {"234.500", "587.500"}, {"18.518", "388.850"}, {"215.982", "198.650"}};
    for (const auto &[amount, sum] : underColumn) {
        ASSERT_TRUE(right.count(QLatin1String(amount)) && right.count(QLatin1String(sum))) << sum;
        // Right edges within 1 of each other count as aligned.
        EXPECT_NEAR(right[QLatin1String(sum)], right[QLatin1String(amount)], 1) << sum;
    }
}

// A heading before each run of rows with the same third party, their sums after it, the grand total last.
TEST_F(TableReportTest, GroupsHaveAHeadingAndTheirSums) {
    TableReport t = withholdingList();
    t.groupColumn = QStringLiteral("NOMBENEFICIARE");
    t.groupLabel = QStringLiteral("Tiers:");
    ListRows rows({QStringLiteral("NOMBENEFICIARE"), QStringLiteral("LISTEFACTURE"),
                   QStringLiteral("MONTANTBRUT"), QStringLiteral("MONTANTRETENUE")});
    // These rows have no date and no rate, and their MONTANTRETENUE of 1.5 prints with the amount
    // mask as "1.500". F1's net is 100 - 1.5 = 98.500.
    rows.append({QStringLiteral("ALPHA"), QStringLiteral("F1"), 100.0, 1.5});
    // The trailing space in "ALPHA " is expected not to start a new group: F2 must stay under the
    // ALPHA heading.
    rows.append({QStringLiteral("ALPHA "), QStringLiteral("F2"), 200.0, 3.0});
    rows.append({QStringLiteral("BETA"), QStringLiteral("F3"), 1000.0, 15.0});
    const QStringList lines = pdf::text(render(buildTableReport(t, rows))).split(QLatin1Char('\n'));
    QStringList shown;
    for (const QString &line : lines)
        if (line.startsWith(QLatin1String("Tiers:")) || line.startsWith(QLatin1String("Tot")) ||
            line.startsWith(QLatin1Char('F')))
            shown.append(line);
    // Each group ends with a "Total" line and the report with "Totaux". ALPHA sums to 100 + 200 =
    // 300, and the whole report to 300 + 1000 = 1300.
    EXPECT_EQ(shown.join(QLatin1Char('|')).toStdString(),
              "Tiers: ALPHA|F1 100.000 1.500 98.500|F2 200.000 3.000 197.000|Total 300.000 4.500 295.500|"
              "Tiers: BETA|F3 1 000.000 15.000 985.000|Total 1 000.000 15.000 985.000|"
              "Totaux 1 300.000 19.500 1 280.500");
}

} // namespace
