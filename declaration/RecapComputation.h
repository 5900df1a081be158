#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

#include "declaration/RecapSums.h"

#include <memory>

class AnnexRows;
class Dataset;
class TDatadeclaration;

// One row of TABLEAURECAPITULATIF.
struct RecapRecord {
    int ordre = 0;
    QByteArray zone1, zone2, zone3, zone4;
    QByteArray record() const { return zone1 + zone2 + zone3 + zone4; } // the 38 characters of DECEMP_
    // A line the user corrected: the zones computed from the annexes now, and whether they differ from
    // those the correction replaced (the annexes have changed since: the correction may be out of date).
    bool corrected = false;
    bool stale = false;
    QByteArray computedZone2, computedZone4;
    QByteArray replacedZone2, replacedZone4; // what the computation gave when the line was corrected
};

// The corrected lines of a computed table whose annexes have changed since the correction, one French line
// each (code, corrected, computed then and now); empty when none.
QStringList staleCorrectionLines(const std::vector<RecapRecord> &records);

// Opens the seven annex queries of the data module (irequetteannexeI .. IrequetteAnnexeVii) on a declarant
// code and fiscal year, and returns their row counts (the presence of each annex).
std::array<int, 7> openAnnexQueries(TDatadeclaration &dm, const QString &code, const QString &exercice);

// Computes the recapitulative table of a company and year from its Annexes I to VI, each read once as a
// stream of the columns the lines need, and stores its 38 rows in TABLEAURECAPITULATIF (reopened through
// Itableaurecap), replacing what the table held; the lines corrected by the user for that company and year
// keep their corrected zones, and line 999 totals the withholdings as written. Throws DeclarationError
// naming the annex, the order number and the column of a row that cannot be counted (a code that is not a
// whole number, an amount that makes a line negative or too wide); the table is then left empty.
std::vector<RecapRecord> computeRecap(TDatadeclaration &dm, const QString &code, const QString &exercice);

// The same from the annex queries as openAnnexQueries has just opened them on that code and year.
std::vector<RecapRecord> computeRecapFromQueries(TDatadeclaration &dm, const QString &code,
                                                 const QString &exercice);

// The sums of the recap lines fed with annex rows as they are read, for a run that reads them for its own
// purpose (the generation writes its files on the same pass).
class RecapFeed {
public:
    RecapFeed();
    ~RecapFeed();
    // The rows that `add` reads next: those of an annex (Annexes VII and empty annexes add nothing).
    void start(int annex, const AnnexRows &rows);
    // Adds the current row; throws DeclarationError as computeRecap does.
    void add();
    const recap::Sums &sums() const { return m_sums; }

private:
    recap::Sums m_sums;
    std::unique_ptr<recap::AnnexRow> m_row;
};

namespace recap {
class AnnexRow;
}
// The current row of `rows` (an annex from 1 to 6) as the recap sums read it: each amount rounded to the
// millime once; a column the rows do not carry, or an amount too large, throws DeclarationError naming it.
std::unique_ptr<recap::AnnexRow> recapRowOf(const AnnexRows &rows, int annex);

// Empties the recapitulative table of a company and year (and rows of no company left by an earlier
// version), committed: it is then computed for no company.
void clearRecap(TDatadeclaration &dm, const QString &code, const QString &exercice);
// The 38 lines from the sums and the corrections kept for the company and year, stored as computeRecap
// stores them. Throws DeclarationError, the table left empty, when a line cannot be written.
std::vector<RecapRecord> storeRecap(TDatadeclaration &dm, const recap::Sums &sums, const QString &code,
                                    const QString &exercice);

// The rows of TABLEAURECAPITULATIF of a company and year as it stands, ordered by ORDRE (Itableaurecap
// reopened on them).
std::vector<RecapRecord> readRecap(TDatadeclaration &dm, const QString &code, const QString &exercice);
// The rows of an open dataset of that table, in its order.
std::vector<RecapRecord> recapRecords(const Dataset &table);

// The company and year the table was last computed for in this run, when nothing has emptied it since.
struct RecapOwner {
    QString code, exercice;
    bool operator==(const RecapOwner &) const = default;
};
std::optional<RecapOwner> recapComputedFor(const TDatadeclaration &dm);

// What the declaration file needs of the table: its 38 lines in order with their codes, and digits in the
// zones. Throws DeclarationError saying what is missing or wrong, and on which line.
void checkRecapForWriting(const std::vector<RecapRecord> &records);

// The correction of a line in the recapitulative table window: ZONE2 and ZONE4 become the base and the
// withholding in dinars encoded as amounts, the row is saved (committed at once), the correction is
// remembered for the company and year the table was computed for (kept by later computations), and the
// total line 999 becomes the sum of the withholdings as written. Throws DeclarationError, saving nothing,
// when the line is the total or not in the table, or an amount is negative or does not fit its 15 digits.
void correctRecapLine(TDatadeclaration &dm, int ordre, double base, double withholding);

// The lines (ORDRE) corrected by the user for the company and year the table was computed for.
std::vector<int> correctedRecapLines(TDatadeclaration &dm);

// Forgets the correction of a line and computes the table again, the line taking its computed amounts;
// false when the line had no correction kept.
bool dropRecapCorrection(TDatadeclaration &dm, int ordre);
