#pragma once

#include "report/ReportLayout.h"

struct TejReconciliation;

// The reconciliation as a report of the table family: its differences grouped by recap line with their
// sums, the year's totals and the warnings under the title.
report::Report tejReconciliationReport(const TejReconciliation &r);
