#pragma once

#include "journals/AnnexIReplacement.h"

#include <vector>

class TDatadeclaration;

// The import of Annex I from the database of the company's payroll application. That database is another
// application's: it is opened through the data module's read-only payroll connection and never written.

// The tables and columns read, as "TABLE.COLUMN"; a payroll database lacking any of them is refused.
const std::vector<QString> &payrollColumns();

// Opens the payroll database at `path` (trimmed) and reads one employee per PERSONNE row that has months
// declared to the social security fund (COLONNECNSS > 0), in MATRICULE order: those months' taxable pay,
// tax and supplementary tax summed, the "Contribution Sociale Solidaire" details of all the employee's
// months summed, the number of children marked "O", the work period within `year`. Throws DbError when
// the file cannot be opened or is not a payroll database (naming the tables or columns it lacks).
std::vector<AnnexIEmployee> readPayroll(TDatadeclaration &dm, const QString &path, int year);

// Replaces the company's Annex I rows of the year by those of the payroll database: every employee is
// checked first, and either every row is written or nothing changes (see replaceAnnexI).
AnnexIReplacement importPayroll(TDatadeclaration &dm, const CompanyScope &scope, const QString &path);
