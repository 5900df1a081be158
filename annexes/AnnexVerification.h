#pragma once

#include <QStringList>
#include <functional>

class Dataset;
class TDatadeclaration;

// The verification of an annex before its file is written: every row of the annex dataset as it is open
// (the rows a window lists, after a search only those found), from the first to the last, gets its
// identifier, name, activity and address blank-padded to their width, its empty amounts set to 0 (an empty
// Annex I identifier type to "2") and the annex's total recomputed, and is saved. A row the verification
// leaves as it was is not written again. A refused save throws DbError at that row; the rows saved before
// it stay. The identifiers of the rows verified, as saved, are reviewed on the way (IdentifierReview: key
// letter, CIN of 8 digits, one beneficiary under two names, one name under two identifiers, within the
// rows verified): the doubts are only said, they change nothing of what is saved.
struct VerificationResult {
    int rows = 0;         // rows verified
    int saved = 0;        // rows that changed and were saved
    QStringList warnings; // the identifiers' doubts, "Annexe II n° 3 : ...", in the order of the rows
};
VerificationResult verifyAnnex(TDatadeclaration &dm, int number);
// The same over the rows of a dataset of the caller's own over the annex's table.
VerificationResult verifyAnnexRows(TDatadeclaration &dm, int number, Dataset &ds);

// What the window says once the verification is done: "Vérification Terminée" and, when the identifiers
// raise doubts, a blank line and their heading; then the lines under it: the first kShownWarnings
// warnings and the number of the others.
constexpr int kShownWarnings = 20;
struct VerificationReport {
    QString text;
    QStringList lines;
};
VerificationReport verificationReport(const VerificationResult &result);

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
