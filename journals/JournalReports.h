#pragma once

#include "data/CompanyScope.h"
#include "report/ReportLayout.h"

#include <QDate>
#include <QVariant>
#include <vector>

class TDatadeclaration;

// The printed lists of the journals as one family: the five reports of the supplier journal, the five of
// the client journal and the two of the rebate journal share one page layout and one way of reading their
// rows; each member differs only in the rows it selects, their order, its heading and a few columns.

enum class JournalSide { Supplier, Client, Rebate };

// A second choice asked after the period, from a selection dialog.
enum class JournalChoice { None, ThirdParty, WithholdingType };

// The layouts of the family: the columns, the heading values and the paper.
enum class JournalLayout { Periodic, Declared, ByThirdParty, ByType, RebatePeriodic, RebateByThirdParty };

struct JournalReportMember {
    const char *className; // the report window's class name, which the journals' print menus open
    JournalSide side;
    const char *menuEntry;
    const char *caption;
    const char *title;
    const char *periodColumn; // the date the period selects on, also the order of the rows
    bool pendingOnly;         // only rows whose DATEDECLARATION is empty
    JournalChoice choice;
    JournalLayout layout;
};

// Every member, the supplier's five, the client's five, then the rebates' two.
const std::vector<JournalReportMember> &journalReportMembers();
// The member of that report window class name; null when there is none.
const JournalReportMember *journalReportMember(const QString &className);

// The period of a report: both bounds included, whatever the time of day the dates hold; the texts are
// printed as the user typed them.
struct ReportPeriod {
    QDate from, to;
    QString fromText, toText;
};

// The report of a member over a company and fiscal year: the rows of the period (and of the chosen third
// party CODE or withholding type NUMEROTYPE when the member asks for one), in the member's order. Throws
// DbError.
report::Report journalReport(TDatadeclaration &dm, const JournalReportMember &member,
                             const CompanyScope &scope, const ReportPeriod &period,
                             const QVariant &chosen = {});
