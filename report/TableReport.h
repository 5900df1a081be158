#pragma once

#include "report/ReportLayout.h"
#include "report/TableRows.h"

#include <QStringList>
#include <functional>
#include <vector>

// The family of tabular reports: a title, a heading block, a line per row in columns, the sums under the
// totalled columns after the last row, a page footer. Each report of the family is one TableReport entry.
namespace report {

enum class CellFormat {
    Text,   // without its surrounding blanks
    Number, // the shortest exact text (counts, days)
    Amount, // through the report's amount mask
    Rate,   // through the report's rate mask, two decimals
    Date,   // dd/mm/yyyy
};

struct TableColumn {
    QString heading;     // "\n" between the lines of a heading
    QStringList columns; // the row's column printed, or several summed, an empty one counting as 0
    CellFormat format = CellFormat::Text;
    double share = 1;      // of the page's width, against the other columns' shares
    bool totalled = false; // its sum stands under it in the summary
    // Instead of `columns`, the value computed from the row: a net amount as gross less withheld, say.
    std::function<QVariant(const TableRows &, int row)> compute = {};
    Qt::Alignment alignment = {}; // none: texts and dates at the left, numbers at the right
};

// A labelled sum at the left of the summary; without a column, the label alone ("Totaux").
struct TableTotal {
    QString label;
    QString column = {};
};

// A labelled value of the heading block: a column of the first row, or else a text given as it is. Without a
// label, the value stands under the one above ("Bénéficiaire:" name, then the address under it).
struct TableHeadingValue {
    QString label;
    QString column;
    QString text = {};
};

// A line of each page's footer built from the rows printed on that page: the label, then for each row a
// blank and the column's text without its surrounding blanks ("Retenues/Fres: F-101 F-102").
struct TablePageList {
    QString label;
    QString column;
};

struct TableReport {
    QString caption; // the preview's window title and the PDF's title
    QString title;
    QStringList subtitles;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QString amountMask = QStringLiteral("# ##0.000"); // empty: the shortest exact text
    std::vector<TableColumn> columns;
    std::vector<TableTotal> totals;
    QString period = {}; // under the title, as the user typed it: periodHeading()
    std::vector<TableHeadingValue> headingValues = {};
    std::vector<TablePageList> pageLists = {};
    bool pageNumbers = true;         // "Page: " and the number at the foot of every page
    bool headingsOnEveryPage = true; // false: the column headings under the title, on the first page only
    QString rateMask = QStringLiteral("##0.00");
    // Rows grouped while this column keeps its value: before each group a heading, the label and the value;
    // after it the sums of its rows under the totalled columns, beside the total label. Empty: no groups.
    QString groupColumn = {};
    QString groupLabel = {};
    QString groupTotalLabel = QStringLiteral("Total");
};

// "Du: 01/01/2024  Au: 31/03/2024", the dates as typed.
QString periodHeading(const QString &from, const QString &to);

// A cell's value: computed, one column, or several summed.
QVariant cellValue(const TableColumn &column, const TableRows &rows, int row);
// The same as printed; empty for a null value.
QString cellText(const TableReport &table, const TableColumn &column, const TableRows &rows, int row);

// The report of the rows in the table's layout, in the rows' order. The caller may add items to its bands
// (a certificate's signatures in the footer, say) before printing it.
Report buildTableReport(const TableReport &table, const TableRows &rows);

} // namespace report
