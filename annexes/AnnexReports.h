#pragma once

#include "report/TableReport.h"

class TDatadeclaration;

// The list of each annex's rows with their totals, the global statement of withholdings of the annex: one
// entry of the table report family per annex. Amounts use the annex's mask, counts and days the shortest
// exact text; the column headings stand under the title, on the first page only.
const report::TableReport &annexReportDefinition(int annex); // 1 to 7

// The list of an annex for a company and fiscal year, its rows in the database's order, as a report: A4
// (landscape, Annex VI portrait), the annex name, subtitle, the company's name, code and fiscal year and the
// column headings on the first page, a line per row, the totals after the last, the page number at the foot
// of every page. Throws DbError.
report::Report annexReport(TDatadeclaration &dm, int annex, const QString &code, const QString &exercice);
