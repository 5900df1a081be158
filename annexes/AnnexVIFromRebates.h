#pragma once

#include "data/AppError.h"
#include "data/CompanyScope.h"

#include <QDate>

class TDatadeclaration;

// Annex VI from the rebates journal: the rebates of a company and year dated in a period, summed per
// beneficiary (its identifier type and identifier) into one Annex VI row each: rebates, sales to natural
// persons under the flat-rate regime, the advance on those sales, and the amounts collected in cash. Every
// rebate is checked before anything is written; then every row is written in one unit of work, numbered
// within the company and year after the rows already there: the run writes all its rows or none.

// A run stopped before anything is written (or undone): the message names each refused rebate.
class AnnexVIFromRebatesError : public AppError {
public:
    using AppError::AppError;
};

struct AnnexVIFromRebatesResult {
    int rebates = 0; // rebates read in the period
    int rows = 0;    // Annex VI rows written, one per beneficiary

    // "3 ristourne(s) lue(s), 2 ligne(s) écrite(s) dans l'Annexe VI."
    QString message() const;
};

// Runs the creation over [from, to], both bounds included, for `company`. Throws AnnexVIFromRebatesError
// (nothing written) when the period is not valid or reversed, when no company is given, when a rebate
// cannot go into the annex (no identifier, identifier type or name; a negative amount; no amount at all)
// or when the database refuses a row; DbError when the database cannot be read. The data module's Annex VI
// dataset, when open, is read again afterwards.
AnnexVIFromRebatesResult createAnnexVIFromRebates(TDatadeclaration &dm, const CompanyScope &company,
                                                  const QDate &from, const QDate &to);
