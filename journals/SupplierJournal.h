#pragma once

#include "data/CompanyScope.h"

#include <QString>
#include <QStringList>

class Dataset;
class TDatadeclaration;

// The operations of the supplier withholding journal that touch a header and its lines together. A header
// of RTENUEALASOURCERECAP owns the rows of RTENUEALASOURCE with its company, year and number: they are
// deleted and moved with it, all or nothing.

// The header totals: the sums of the stored lines of a header.
struct HeaderTotals {
    double gross = 0;
    double withheld = 0;
};
HeaderTotals headerTotals(TDatadeclaration &dm, const QString &code, const QString &exercice, int numero);

// Writes the totals of the current header of `header` (a dataset over RTENUEALASOURCERECAP) into its
// MONTANTBRUT and MONTANTRETENUE and saves it; a header that was in entry is put back in entry.
void storeHeaderTotals(TDatadeclaration &dm, Dataset &header);

// Deletes the current header of `header` and its lines in one unit of work; the dataset loses the row.
void deleteHeaderWithLines(TDatadeclaration &dm, Dataset &header);

// "Corriger Exercice": every header of the scope whose date falls in another year moves to that year with
// its lines, in one unit of work. A header without a date, or whose number is already used in the target
// year, stays; the result names them, one text each ("N°3 : sans date de retenue").
struct YearCorrection {
    int moved = 0;
    QStringList refused;
    // The one message shown at the end; empty when nothing was refused.
    QString message() const;
};
YearCorrection correctHeaderYears(TDatadeclaration &dm, const CompanyScope &scope);

// The type change of the lines: every line of RTENUEALASOURCE of type `oldType`, whatever its company and
// year, takes `newType` and its designation, in one unit of work; rate and amounts stay. The texts are
// those typed in "Ancien Type" and "Nouveau Type". Throws AppError, before any change, when a text is not a
// whole number, when the new type is not a withholding type, or when a header already holds a line of the
// new type beside one of the old. Returns the number of lines changed.
int changeLineType(TDatadeclaration &dm, const QString &oldType, const QString &newType);

// "Nettoyer la base": the stored procedure APUREMENT deletes the records of the years other than
// `exercice`; committed.
void purgeOtherYears(TDatadeclaration &dm, const QString &exercice);

// The statement of "Export Excel": the headers of the scope with the net paid as NETSERVI.
QString journalExportStatement();

// Copies the current third party of `thirdParties` (TIERS) into the row in entry of a journal: CODE,
// TYPEIDENTIFIANT, IDENTIFIANT, NOMBENEFICIAIRE into NOMBENEFICIARE, ADRESSE, ACTIVITE, PHYSIQUEMORALE.
void copyBeneficiary(const Dataset &thirdParties, Dataset &row);

// Copies the current withholding type of `types` (TYPERETENUE) into the row in entry: DESIGNATION into
// LIBELLERETENUE and TAUX; with `withNumber`, NUMEROTYPE into TYPERETENUE as well.
void copyWithholdingType(const Dataset &types, Dataset &row, bool withNumber);

// The withheld amount of a row in entry: MONTANTBRUT x TAUX / 100, unrounded (empty values count 0).
double withheldAmount(const Dataset &row);
