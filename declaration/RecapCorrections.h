#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

class TDatadeclaration;

// The lines of the recapitulative table that the user corrected, kept per company and fiscal year in
// RECAPCORRECTION, so that computing the table again (each opening of the recap or generation window)
// keeps them. A database made before that table existed keeps no corrections: reading finds none, and a
// correction is then made on the table only.
struct RecapCorrection {
    int ordre = 0;
    QByteArray zone2, zone4; // as written in TABLEAURECAPITULATIF
    // The zones the computation gave when the line was corrected; empty for a correction made before they
    // were kept, which the next computation records.
    QByteArray computedZone2, computedZone4;
};

bool canKeepRecapCorrections(TDatadeclaration &dm);

// The corrections of a company and year, by ORDRE.
std::vector<RecapCorrection> recapCorrections(TDatadeclaration &dm, const QString &code,
                                              const QString &exercice);

// Remembers (or replaces) the correction of a line, inside the shared transaction, without committing:
// false, remembering nothing, when the database has no RECAPCORRECTION.
bool keepRecapCorrection(TDatadeclaration &dm, const QString &code, const QString &exercice,
                         const RecapCorrection &correction);

// Records the computed zones of a correction that has none, without committing.
void recordComputedZones(TDatadeclaration &dm, const QString &code, const QString &exercice, int ordre,
                         const QByteArray &zone2, const QByteArray &zone4);

// Forgets the correction of a line and commits; false when the line had none.
bool forgetRecapCorrection(TDatadeclaration &dm, const QString &code, const QString &exercice, int ordre);
