#pragma once

#include <functional>

class Dataset;
class TDatadeclaration;

// The verification of an annex before its file is written: every row of the annex dataset as it is open
// (the rows a window lists, after a search only those found), from the first to the last, gets its
// identifier, name, activity and address blank-padded to their width, its empty amounts set to 0 (an empty
// Annex I identifier type to "2") and the annex's total recomputed, and is saved. A row the verification
// leaves as it was is not written again. A refused save throws DbError at that row; the rows saved before
// it stay.
struct VerificationResult {
    int rows = 0;  // rows verified
    int saved = 0; // rows that changed and were saved
};
VerificationResult verifyAnnex(TDatadeclaration &dm, int number);
// The same over the rows of a dataset of the caller's own over the annex's table.
VerificationResult verifyAnnexRows(TDatadeclaration &dm, int number, Dataset &ds);

// The SQL condition that holds for every row verifyAnnex would change: a padded text shorter than its
// width (`width` gives it for a column), a completed column empty, a total other than its sum. The sums
// are the verification's, term by term in the same order, on amounts held as DOUBLE PRECISION: a row that
// the condition leaves out is one that the verification would leave as it is.
class QString;
struct AnnexDefinition;
QString rowsTheVerificationChanges(const AnnexDefinition &a,
                                   const std::function<int(const QString &)> &width);

// The text as the verification and the entry windows pad it: without surrounding blanks, then blanks up
// to the width; a text already that wide is kept whole.
QString paddedText(const QString &text, int width);
