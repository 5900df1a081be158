#pragma once

#include "data/AppError.h"
#include "data/CompanyScope.h"

#include <QDateTime>
#include <QString>
#include <functional>

class FbTransaction;
class UnitOfWork;

// A job that changes many rows of one company and year (the creation of annexes, the payroll import, the
// recapitulative table, the generation): what it is, as its lock and its record name it.
struct JobKind {
    const char *code;  // stored in GENRE
    const char *label; // feminine, lower case: "la création des annexes"
    // It recomputes what it replaces: after an unknown outcome it is simply done again. A job that adds
    // rows is refused instead once it is known to have taken.
    bool repeatable;
};

// Another workstation (or this one, in another window) runs a job of the same company and year.
class JobBusyError : public AppError {
public:
    using AppError::AppError;
};

// The job was already done by a run whose outcome was not known: it is not done twice.
class JobAlreadyDoneError : public AppError {
public:
    using AppError::AppError;
};

// One job at a time per company and year, on every workstation of a shared database, and a truthful
// answer when the server stops answering while the job commits.
//
// The lock is a row of VERROUTRAVAIL, inserted and committed in a transaction of its own, naming the job,
// its run key, the machine and the database attachment; it is deleted when the run ends, whatever its end.
// A second run of the company and year is refused with who holds it, unless that attachment is gone from
// MON$ATTACHMENTS (a killed workstation, a lost connection): the lock is then settled and released. To
// settle it, TRAVAIL is read for its run key: the job writes that row, with what it recorded, in the same
// transaction as its own rows, so the row is there exactly when the job took. A run of the same job
// (kind and object) that finds its earlier run took is refused with that answer, unless it is repeatable:
// a repeatable job simply runs again. What was found is said through the note sink otherwise.
// Within a run, a job of the same company and year started on the same connection is part of it.
class JobRun {
public:
    // Throws JobBusyError, JobAlreadyDoneError, or DbError when the database cannot be asked.
    JobRun(FbTransaction &transaction, const JobKind &kind, const CompanyScope &scope,
           const QString &object = {});
    ~JobRun();
    JobRun(const JobRun &) = delete;
    JobRun &operator=(const JobRun &) = delete;

    const QString &key() const { return m_key; }
    // Inside the job's transaction, before its commit: the row naming the job and what it recorded.
    void record(const QString &summary);
    // Runs the job's commit. When the server stops answering during it, the lock stays for the next run
    // to settle and the DbError thrown says that the outcome is unknown and how it will be known.
    void commit(const std::function<void()> &doCommit);
    void commit(UnitOfWork &unit);

    // Where the settlement of an earlier run is said (standard error by default; a window shows it).
    static void setNoteSink(std::function<void(const QString &)> sink);

private:
    void acquire();
    QString describe(const QString &label, const QString &object, const QString &company, const QString &year,
                     const QDateTime &started, const QString &machine) const;

    FbTransaction &m_transaction;
    JobKind m_kind;
    CompanyScope m_scope;
    QString m_object;
    QString m_key;
    QDateTime m_started;
    bool m_nested = false;
    bool m_held = false;
    bool m_outcomeUnknown = false;
};
