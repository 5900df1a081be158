#pragma once

#include "data/AppError.h"
#include "data/CompanyScope.h"

#include <QDate>
#include <QStringList>
#include <array>
#include <vector>

class TDatadeclaration;

// The creation of annexes from the supplier withholding journal: the lines of a date range of the marked
// company and year, summed per third party and withholding type, each group written to the annex and
// columns its type routes it to (annexes/WithholdingMapping.h); the Annex I groups of one employee make one
// row. The lines are read once as a stream, each group checked and written as it completes, all inside one
// unit of work: a run either writes all its rows or none, and a run stopped by a refusal can simply be run
// again. Memory holds the current group and the refusals to name, whatever the number of lines.

// A run stopped before anything is written (or undone): the message names each third party and type that
// stop it.
class AnnexCreationError : public AppError {
public:
    using AppError::AppError;
};

// A journal line of the company and year that the run did not carry to any annex, and why.
struct SkippedLine {
    enum class Reason : char {
        NoDate,              // no withholding date: no period holds it
        ThirdPartyGone,      // its third party is no longer in TIERS
        TypeWithoutAnnex,    // its type goes to no annex (0, 35 and above, a type the user added)
        NoAnnexForThirdParty // its type goes to an annex only for other identifier types or categories
    };
    int numero = 0; // of the journal header
    int type = 0;
    int code = 0; // third party
    Reason reason = Reason::TypeWithoutAnnex;
    char identifierType = ' '; // of the third party, for NoAnnexForThirdParty
    char category = ' ';       // of the group's last line, for NoAnnexForThirdParty
};

// "Retenue n° 12, type 35, tiers 4 : aucune annexe ne reçoit ce type de retenue."
QString skippedLineText(const SkippedLine &line);

struct AnnexCreationResult {
    CompanyScope company;              // the marked company and year the rows were written under
    int lines = 0;                     // journal lines of the range read (undated ones apart)
    int groups = 0;                    // third party and type groups found
    std::array<int, 5> rowsPerAnnex{}; // rows written to Annexes I to V
    std::vector<SkippedLine> skipped;  // in the order of the journal's third parties and types

    int rows() const {
        return rowsPerAnnex[0] + rowsPerAnnex[1] + rowsPerAnnex[2] + rowsPerAnnex[3] + rowsPerAnnex[4];
    }
    // "Annexe I : 3 ligne(s)" for each of Annexes I to V.
    QStringList rowCounts() const;
};

// Runs the creation over [from, to], the whole of both days included (a line dated on `to` with a time of
// day counts), for the marked company (nothing is read when no company is marked). Throws
// AnnexCreationError (nothing written) when a date is invalid, the range is reversed, a group cannot be
// written (a required text empty, a text with a control character, an Annex I beneficiary with no employee
// of that identifier to give the civil status) or the database refuses a row; DbError when the database
// cannot be read. The annex datasets of the data module that are open are read again afterwards.
AnnexCreationResult createAnnexes(TDatadeclaration &dm, const QDate &from, const QDate &to);
