#pragma once

#include "data/CompanyScope.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <vector>

class TDatadeclaration;
struct JobKind;

// One employee's Annex I row as a source gives it (the payroll database, the salary journal): the identity
// and the year's sums, before padding and checking.
struct AnnexIEmployee {
    QString matricule;
    bool identityKnown = true;                     // false: the source has no identity for the employee
    QString typeIdentifiant = QStringLiteral("2"); // "2" CIN, "3" residence card
    QString identifiant;
    QString nomPrenom;
    QString emploi;
    QString adresse;
    QString etatCivil;       // "1" to "4"; empty when the source's status is unknown
    QString etatCivilSource; // as the source holds it, for the messages
    int enfants = 0;
    QDate debut, fin;
    double revenuImposable = 0, avantageNature = 0, revenuReinvesti = 0;
    double retenue = 0, retenue20 = 0, contribution = 0, redevance = 0, net = 0;
};

// The outcome of rebuilding a year's Annex I: the rows written, or the employees refused, one line each
// naming the employee and what is wrong. When any is refused, nothing was changed.
struct AnnexIReplacement {
    int rowsWritten = 0;
    QStringList refusals;
    bool done() const { return refusals.isEmpty(); }
};

// What an Annex I row cannot be saved without: a civil status among the four, a name, an identifier of at
// most 13 characters, a type of identifier "2" or "3", an end of the work period not before its start.
// One line per employee at fault, in the order given.
QStringList annexIRefusals(const std::vector<AnnexIEmployee> &employees);

// Checks every employee first; when none is refused, replaces the Annex I rows of the company and year by
// these, numbered from 1 in the order given, in one unit of work: either all of it is done or nothing.
// The texts are padded with blanks as the annex windows pad them. A row of Annex I still in entry in the
// data module's dataset stops the run before anything changes (AppError). Throws DbError when the
// database refuses; nothing is then changed.
// It runs as `job` of the company and year (see data/JobRun.h): one at a time, and recorded with its rows.
AnnexIReplacement replaceAnnexI(TDatadeclaration &dm, const CompanyScope &scope,
                                const std::vector<AnnexIEmployee> &employees, const JobKind &job);

// The start and end of a work period within a fiscal year: a hiring before the year (or unknown) starts it
// on 1 January; no leaving date ends it on 31 December.
QDate periodStart(const QDate &hired, int year);
QDate periodEnd(const QDate &left, int year);
