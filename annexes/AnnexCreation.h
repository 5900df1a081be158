#pragma once

#include "data/AppError.h"
#include "data/CompanyScope.h"

#include <QDate>
#include <array>

class TDatadeclaration;

// The creation of annexes from the supplier withholding journal: the lines of a date range of the marked
// company and year, summed per third party and withholding type, each group written to the annex and
// columns its type routes it to (annexes/WithholdingMapping.h). Every group is checked before anything is
// written; then every row is written in one unit of work, so that a run either writes all its rows or
// none, and a run stopped by a refusal can simply be run again.

// A run stopped before anything is written (or undone): the message names each third party and type that
// stop it.
class AnnexCreationError : public AppError {
public:
    using AppError::AppError;
};

struct AnnexCreationResult {
    CompanyScope company;              // the marked company and year the rows were written under
    int lines = 0;                     // journal lines read in the range
    int groups = 0;                    // third party and type groups found
    std::array<int, 5> rowsPerAnnex{}; // rows written to Annexes I to V

    int rows() const {
        return rowsPerAnnex[0] + rowsPerAnnex[1] + rowsPerAnnex[2] + rowsPerAnnex[3] + rowsPerAnnex[4];
    }
};

// Runs the creation over [from, to], both bounds included, for the marked company (nothing is read when
// no company is marked). Throws AnnexCreationError (nothing written) when a date is invalid, the range is
// reversed, a group cannot be written (a required column empty, an Annex I beneficiary with no employee of
// that identifier to give the civil status) or the database refuses a row; DbError when the database
// cannot be read. The annex datasets of the data module that are open are read again afterwards.
AnnexCreationResult createAnnexes(TDatadeclaration &dm, const QDate &from, const QDate &to);
