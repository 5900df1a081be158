#pragma once

#include "journals/AnnexIReplacement.h"

#include <vector>

class TDatadeclaration;

// Annex I built from the salary withholding journal: one row per employee of the company and year, in
// MATRICULE order, with the months of RETENUEPERSONNEL summed and the identity taken from PERSONNEL.

// The employees as the journal and PERSONNEL give them. An employee of the journal missing from PERSONNEL
// comes with no identity, and is refused by the checks.
std::vector<AnnexIEmployee> readSalaryJournal(TDatadeclaration &dm, const CompanyScope &scope);

// Replaces the company's Annex I rows of the year by those of the journal: every employee is checked first,
// and either every row is written or nothing changes (see replaceAnnexI).
AnnexIReplacement annexIFromSalaries(TDatadeclaration &dm, const CompanyScope &scope);
