/*
 * Holds the lock that lets one job at a time run per company and year, and settles a lock left by
 * a run whose connection died. The constructor either joins an outer run on the same connection
 * and scope, taking its key and start time, or calls acquire. acquire inserts a VERROUTRAVAIL row
 * in its own no-wait transaction and retries while it examines any conflicting row. The job calls
 * record inside its own transaction and commits through commit, which marks an unknown outcome.
 * The destructor deletes the lock unless the run joined another or its outcome is unknown.
 */
#include "data/JobRun.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/RowCursor.h"
#include "data/UnitOfWork.h"

#include <QStringList>
#include <QSysInfo>
#include <QTextStream>
#include <QUuid>
#include <algorithm>
#include <optional>
#include <vector>

namespace {

// The runs of this process, innermost last: a job started inside another of the same company and year on
// the same connection belongs to it.
std::vector<const JobRun *> &activeRuns() {
    // Every run registers here on construction and leaves on destruction; the list is process-wide
    // and shared across connections.
    static std::vector<const JobRun *> runs;
    return runs;
}

// The sink defaults to writing to standard error. setNoteSink replaces it, and an empty function
// silences the notes.
std::function<void(const QString &)> &noteSink() {
    static std::function<void(const QString &)> sink = [](const QString &note) {
        QTextStream(stderr) << note << "\n";
    };
    return sink;
}

QString capitalized(QString text) {
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return text;
}

QString when(const QDateTime &t) {
    return t.isValid() ? t.toString(QStringLiteral("'le 'dd/MM/yyyy' à 'HH:mm:ss"))
                       : QStringLiteral("à une heure inconnue");
}

// How many times a lock held by a run that ends or goes meanwhile is tried again.
constexpr int kAttempts = 5;

// One lock row as acquire reads it, together with whether the attachment that inserted it is still
// listed on the server.
struct HeldLock {
    QString key, kind, label, object, machine;
    QDateTime started;
    bool attachmentAlive = true;
};

} // namespace

JobRun::JobRun(FbTransaction &transaction, const JobKind &kind, const CompanyScope &scope,
               const QString &object)
    : m_transaction(transaction), m_kind(kind), m_scope(scope), m_object(object) {
    for (const JobRun *run : activeRuns()) {
        // The first run found with the same connection and scope is joined, whatever its kind.
        // This run shares its key and start, takes no lock, and m_held stays false, so its
        // destructor deletes nothing.
        if (&run->m_transaction.connection() == &transaction.connection() && run->m_scope == scope) {
            m_nested = true;
            m_key = run->m_key;
            m_started = run->m_started;
            break;
        }
    }
    if (!m_nested) {
        m_key = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_started = QDateTime::currentDateTime();
        acquire();
    }
    activeRuns().push_back(this);
}

JobRun::~JobRun() {
    auto &runs = activeRuns();
    runs.erase(std::remove(runs.begin(), runs.end(), this), runs.end());
    // A joined run holds no row of its own; the outer run deletes it.
    if (!m_held || m_outcomeUnknown)
        return; // an unknown outcome leaves the lock for the next run to settle
    try {
        // The delete runs in a fresh no-wait transaction of its own, so it does not depend on the
        // state the job's transaction was left in.
        FbTransaction release(m_transaction.connection());
        release.setNoWait(true);
        FbStatement remove(release);
        remove.prepare(
            QStringLiteral("delete from VERROUTRAVAIL where EXERCICE = ? and CODESOCIETE = ? and CLE = ?"));
        remove.setParameter(0, m_scope.exercice);
        remove.setParameter(1, m_scope.code);
        remove.setParameter(2, m_key);
        remove.execute();
        release.commit();
    } catch (const AppError &) {
        // The connection is gone: the lock's attachment with it, so the next run releases it.
    }
}

void JobRun::setNoteSink(std::function<void(const QString &)> sink) {
    noteSink() = std::move(sink);
}

QString JobRun::describe(const QString &label, const QString &object, const QString &company,
                         const QString &year, const QDateTime &started, const QString &machine) const {
    QString text = label;
    if (!object.isEmpty())
        text += QLatin1Char(' ') + object;
    return text +
           QStringLiteral(" de la société %1 (exercice %2), lancée %3 sur le poste %4")
               .arg(company, year, when(started), machine.isEmpty() ? QStringLiteral("inconnu") : machine);
}

void JobRun::acquire() {
    FbTransaction lock(m_transaction.connection(), QStringLiteral("verrou"));
    lock.setNoWait(true);
    // Each turn tries the insert. A conflict is then looked into and either throws, or releases a
    // dead lock and tries again, so after kAttempts turns the run gives up as busy.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        try {
            FbStatement insert(lock);
            insert.prepare(QStringLiteral(
                "insert into VERROUTRAVAIL (EXERCICE, CODESOCIETE, CLE, GENRE, LIBELLE, OBJET, POSTE, DEBUT, "
                "CONNEXION) values (?, ?, ?, ?, ?, ?, ?, ?, CURRENT_CONNECTION)"));
            const QVariant values[] = {m_scope.exercice,
                                       m_scope.code,
                                       m_key,
                                       QString::fromUtf8(m_kind.code),
                                       QString::fromUtf8(m_kind.label),
                                       m_object.left(200),
                                       QSysInfo::machineHostName().left(100),
                                       m_started};
            // Eight parameters fill eight placeholders. CONNEXION comes from the server's
            // CURRENT_CONNECTION, the attachment id later checked against MON$ATTACHMENTS.
            for (int i = 0; i < 8; ++i)
                insert.setParameter(i, values[i]);
            insert.execute();
            lock.commit();
            m_held = true;
            return;
        } catch (const DbError &e) {
            // A failing rollback is ignored, so the original DbError is the one examined or
            // rethrown.
            try {
                lock.rollback();
            } catch (const AppError &) {
            }
            // Only a lock already there, committed or being inserted, is looked at.
            if (e.fault() != DbFault::Busy && !e.message().contains(QLatin1String("PRIMARY or UNIQUE KEY")))
                throw;
        }

        // Who holds it, and whether its attachment is still on the server.
        std::optional<HeldLock> held;
        {
            RowCursor read(
                lock, QStringLiteral(
                          "select L.CLE, L.GENRE, L.LIBELLE, L.OBJET, L.POSTE, L.DEBUT, case when exists "
                          "(select 1 from MON$ATTACHMENTS A where A.MON$ATTACHMENT_ID = L.CONNEXION) "
                          "then 1 else 0 end from VERROUTRAVAIL L where L.EXERCICE = :exercice and "
                          "L.CODESOCIETE = :code"));
            read.setParameter(QStringLiteral("exercice"), m_scope.exercice);
            read.setParameter(QStringLiteral("code"), m_scope.code);
            read.open();
            // Only the first lock row is used; any further rows are read through and left.
            if (read.next()) {
                held = HeldLock{read.text(0).trimmed(), read.text(1).trimmed(), read.text(2),
                                read.text(3),           read.text(4),           read.value(5).toDateTime(),
                                read.integer(6) != 0};
                while (read.next()) {
                }
            }
        }
        // No row means the holder ended, or its insert is not yet visible; the transaction is
        // committed before the next attempt.
        if (!held) {
            lock.commit(); // ended meanwhile, or still being inserted: try again
            continue;
        }
        const QString who =
            describe(held->label, held->object, m_scope.code, m_scope.exercice, held->started, held->machine);
        // A holder still attached is a running job, so the read transaction is closed and the run
        // is refused with who holds the lock.
        if (held->attachmentAlive) {
            lock.commit();
            throw JobBusyError(capitalized(who) +
                               QStringLiteral(" est en cours : %1 ne peut pas être lancée en même "
                                              "temps. Réessayez quand elle sera terminée.")
                                   .arg(QString::fromUtf8(m_kind.label)));
        }

        // Its workstation is gone: was its job recorded?
        bool recorded = false;
        QString summary;
        {
            // The dead run's key finds its TRAVAIL row, which exists only if that run's
            // transaction committed.
            RowCursor done(lock, QStringLiteral("select RESUME from TRAVAIL where CLE = :cle"));
            done.setParameter(QStringLiteral("cle"), held->key);
            done.open();
            if (done.next()) {
                recorded = true;
                summary = done.text(0);
                while (done.next()) {
                }
            }
        }
        // The dead lock is deleted and committed before any answer, so the next run does not
        // settle it again.
        FbStatement remove(lock);
        remove.prepare(
            QStringLiteral("delete from VERROUTRAVAIL where EXERCICE = ? and CODESOCIETE = ? and CLE = ?"));
        remove.setParameter(0, m_scope.exercice);
        remove.setParameter(1, m_scope.code);
        remove.setParameter(2, held->key);
        remove.execute();
        lock.commit();

        const QString note =
            capitalized(who) +
            (recorded
                 ? QStringLiteral(", dont l'issue n'était pas connue, a bien été enregistrée%1.")
                       .arg(summary.isEmpty() ? QString() : QStringLiteral(" : ") + summary)
                 : QStringLiteral(", interrompue avant la fin, n'a pas été enregistrée : rien n'en est resté "
                                  "dans la base."));
        // The run is refused only when the earlier run took, the job is not repeatable, and both
        // kind and object match. Otherwise the loop goes on to try the insert again.
        if (recorded && !m_kind.repeatable && held->kind == QLatin1String(m_kind.code) &&
            held->object == m_object)
            throw JobAlreadyDoneError(
                note + QStringLiteral(" Elle n'est pas refaite ; relancez-la seulement pour en "
                                      "faire une seconde fois."));
        // A repeatable job run again does the whole of it anew and says what it does: the earlier run's
        // outcome only matters to a job of another kind.
        const bool redone = m_kind.repeatable && held->kind == QLatin1String(m_kind.code);
        // An empty sink set through setNoteSink is skipped.
        if (noteSink() && !redone)
            noteSink()(note);
    }
    // Reached only after kAttempts turns, each ended by a released or vanished lock.
    throw JobBusyError(
        QStringLiteral("%1 de la société %2 (exercice %3) ne peut pas être lancée : un autre travail "
                       "de cette société prend et rend la main sans cesse. Réessayez dans un moment.")
            .arg(capitalized(QString::fromUtf8(m_kind.label)), m_scope.code, m_scope.exercice));
}

void JobRun::record(const QString &summary) {
    FbStatement insert(m_transaction);
    insert.prepare(QStringLiteral("update or insert into TRAVAIL (CLE, GENRE, CODESOCIETE, EXERCICE, OBJET, "
                                  "POSTE, DEBUT, RESUME) values "
                                  "(?, ?, ?, ?, ?, ?, ?, ?) matching (CLE)"));
    // The row is keyed by CLE through update or insert, so a joined run, which shares the outer
    // key, replaces the row rather than adding one. Texts are cut to the lengths given here.
    const QVariant values[] = {m_key,
                               QString::fromUtf8(m_kind.code),
                               m_scope.code,
                               m_scope.exercice,
                               m_object.left(200),
                               QSysInfo::machineHostName().left(100),
                               m_started,
                               summary.left(1000)};
    for (int i = 0; i < 8; ++i)
        insert.setParameter(i, values[i]);
    insert.execute();
}

void JobRun::commit(const std::function<void()> &doCommit) {
    try {
        doCommit();
    } catch (const DbError &e) {
        // Only a DbError whose outcome is unknown is reworded. Any other error passes unchanged
        // and leaves the lock to be deleted.
        if (!e.outcomeUnknown())
            throw;
        m_outcomeUnknown = true;
        // Every run sharing the key, outer or joined, is marked as well, so none of their
        // destructors deletes the lock that the next run must settle.
        for (const JobRun *run : activeRuns())
            if (run != this && run->m_key == m_key)
                const_cast<JobRun *>(run)->m_outcomeUnknown = true;
        // The first line of the error says what a lost connection means in general; here the rest stays.
        QStringList lines = e.message().split(QLatin1Char('\n'));
        lines.removeFirst();
        lines.prepend(
            QStringLiteral("Le serveur Firebird a cessé de répondre pendant l'enregistrement de %1 de la "
                           "société %2 (exercice %3) : on ne sait pas si elle a été enregistrée. Ne la "
                           "refaites pas autrement : relancez-la quand le serveur répondra ; elle dira "
                           "ce qui a été enregistré et ne sera pas refaite si elle l'a été.")
                .arg(QString::fromUtf8(m_kind.label), m_scope.code, m_scope.exercice));
        // The new message keeps the SQL code and fault of the original error.
        throw DbError(lines.join(QLatin1Char('\n')), e.sqlCode(), e.fault());
    }
}

void JobRun::commit(UnitOfWork &unit) {
    // Commits the unit of work through the same unknown-outcome handling.
    commit([&unit] { unit.commit(); });
}
