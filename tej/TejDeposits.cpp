/*
 * Keeps the register of certificate files in TEJFICHIER: it reads rows into TejFileRecord, moves
 * files through their states, and carries the user's deposit outcome back to the certificates.
 * Reads go through files(), which binds values and orders by file number, and changes go through
 * run(), both on IBTransaction1. settleTejFiles and markTejFile group their changes in a
 * UnitOfWork committed at their end. settleTejFiles compares each unfinished record with the disk
 * using the SHA-1 from tejFileDigest. markTejFile uses the file's TEJENVOI rows to mark
 * certificates deposited or cancelled.
 */
#include "tej/TejDeposits.h"

#include "data/FbStatement.h"
#include "data/RowCursor.h"
#include "data/TDatadeclaration.h"
#include "data/UnitOfWork.h"
#include "tej/TejError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Read by position in fileOf: a column moved here must move there too.
const char kFileColumns[] = "NUMEROFICHIER, DECLARANT, MOIS, ACTE, NOM, CHEMIN, ETAT, EMPREINTE, AJOUTES, "
                            "MODIFIES, ANNULES, DATEECRITURE, DATEETAT";

TejFileRecord fileOf(const RowCursor &q) {
    TejFileRecord f;
    f.number = static_cast<int>(q.integer(0));
    f.declarant = q.text(1).trimmed();
    f.month = q.text(2).trimmed();
    f.acte = q.text(3).toInt();
    f.name = q.text(4).trimmed();
    f.path = q.text(5);
    const QString state = q.text(6).trimmed();
    // A blank state reads as 'P' (Running), so settleTejFiles treats such a record as an
    // unfinished run; any other letter is cast as it stands, and one outside State gets an empty
    // stateLabel.
    f.state = static_cast<TejFileRecord::State>(state.isEmpty() ? 'P' : state.at(0).toLatin1());
    f.digest = q.text(7).trimmed();
    f.added = static_cast<int>(q.integer(8));
    f.modified = static_cast<int>(q.integer(9));
    f.cancelled = static_cast<int>(q.integer(10));
    // A NULL date becomes an invalid QDate; a stored timestamp keeps only its day.
    f.written = q.isNull(11) ? QDate() : q.value(11).toDateTime().date();
    f.stateDate = q.isNull(12) ? QDate() : q.value(12).toDateTime().date();
    return f;
}

std::vector<TejFileRecord> files(TDatadeclaration &dm, const QString &condition,
                                 const QList<std::pair<QString, QVariant>> &parameters) {
    // The condition is spliced into the text and every value comes as a bound parameter; rows are
    // ordered by number, so the last record is the newest.
    RowCursor q(dm.IBTransaction1, QStringLiteral("select %1 from TEJFICHIER where %2 order by NUMEROFICHIER")
                                       .arg(QLatin1String(kFileColumns), condition));
    for (const auto &[name, value] : parameters)
        q.setParameter(name, value);
    q.open();
    std::vector<TejFileRecord> out;
    while (q.next())
        out.push_back(fileOf(q));
    return out;
}

// Executes without committing; the callers here open a UnitOfWork and commit it once all their
// statements have run.
void run(TDatadeclaration &dm, const QString &sql, const QList<std::pair<QString, QVariant>> &parameters) {
    FbStatement s(dm.IBTransaction1);
    s.prepare(sql);
    for (const auto &[name, value] : parameters)
        s.setParameter(name, value);
    s.execute();
}

QString monthText(const QString &month) {
    // "2026-03" gives "03/2026" for the messages.
    return month.mid(5, 2) + QLatin1Char('/') + month.left(4);
}

QString named(const TejFileRecord &f) {
    // The platform's name with the record's number, as "name (envoi 17)", to tell apart files of
    // one month that share a name.
    return QStringLiteral("%1 (envoi %2)").arg(f.name).arg(f.number);
}

void setState(TDatadeclaration &dm, int number, TejFileRecord::State state) {
    // Stores the state's letter, with today's date as DATEETAT.
    run(dm,
        QStringLiteral("update TEJFICHIER set ETAT = :etat, DATEETAT = :jour where NUMEROFICHIER = :numero"),
        {{QStringLiteral("etat"), QString(QLatin1Char(static_cast<char>(state)))},
         {QStringLiteral("jour"), QDate::currentDate()},
         {QStringLiteral("numero"), number}});
}

// The file's temporary name and its folder, once the file will never take its place.
void removeLeftovers(const TejFileRecord &f) {
    if (f.path.isEmpty())
        return;
    // The result is not checked: a temporary file that never existed or is already gone changes
    // nothing.
    QFile::remove(f.path + QStringLiteral(".talvane.tmp"));
    QDir().rmdir(QFileInfo(f.path).absolutePath()); // only when empty
}

} // namespace

// Every declared state has its label; a value outside them gives an empty text.
QString TejFileRecord::stateLabel() const {
    switch (state) {
    case State::Running: return QStringLiteral("en cours");
    case State::Written: return QStringLiteral("à déposer");
    case State::Deposited: return QStringLiteral("déposé");
    case State::Rejected: return QStringLiteral("rejeté");
    case State::Replaced: return QStringLiteral("remplacé");
    case State::Abandoned: return QStringLiteral("écarté");
    }
    return {};
}

QString tejDepositFolderName(const QString &declarant, const QString &month, int number) {
    // The two-argument arg fills %1 and %2, then the number goes into %3.
    return QStringLiteral("%1-%2-envoi-%3").arg(declarant, month).arg(number);
}

QString tejFileDigest(const QString &path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash hash(QCryptographicHash::Sha1);
    // addData reads the device to its end; a read failure, like an open failure, gives an empty
    // result.
    if (!hash.addData(&f))
        return {};
    return QString::fromLatin1(hash.result().toHex());
}

std::vector<TejFileRecord> tejFilesOfMonth(TDatadeclaration &dm, const QString &declarant,
                                           const QString &month) {
    return files(dm, QStringLiteral("DECLARANT = :declarant and MOIS = :mois"),
                 {{QStringLiteral("declarant"), declarant}, {QStringLiteral("mois"), month}});
}

std::optional<TejFileRecord> tejFileAwaitingDeposit(TDatadeclaration &dm, const QString &declarant,
                                                    const QString &month) {
    const std::vector<TejFileRecord> found =
        files(dm, QStringLiteral("DECLARANT = :declarant and MOIS = :mois and ETAT = 'E'"),
              {{QStringLiteral("declarant"), declarant}, {QStringLiteral("mois"), month}});
    if (found.empty())
        return std::nullopt;
    // Ordered by number, so if several files are awaiting, the newest one is returned.
    return found.back();
}

bool tejMonthHasDeposit(TDatadeclaration &dm, const QString &declarant, const QString &month) {
    return !files(dm, QStringLiteral("DECLARANT = :declarant and MOIS = :mois and ETAT = 'D'"),
                  {{QStringLiteral("declarant"), declarant}, {QStringLiteral("mois"), month}})
                .empty();
}

QStringList settleTejFiles(TDatadeclaration &dm, const QString &declarant) {
    QStringList settled;
    // Only unfinished runs and files awaiting deposit need settling; deposited, rejected, replaced
    // and abandoned records are left as they are.
    const std::vector<TejFileRecord> open =
        files(dm, QStringLiteral("DECLARANT = :declarant and ETAT in ('P', 'E')"),
              {{QStringLiteral("declarant"), declarant}});
    // Nothing to settle: no unit is opened.
    if (open.empty())
        return settled;
    UnitOfWork unit(dm.IBTransaction1);
    for (const TejFileRecord &f : open) {
        // A regular file must stand at the recorded path; a folder or nothing at that path counts
        // as not in place.
        const bool inPlace = !f.path.isEmpty() && QFileInfo(f.path).isFile();
        // A digest mismatch sends a running record to the next branch, where it is abandoned, even
        // though a file stands at its path.
        if (f.state == TejFileRecord::State::Running && inPlace && tejFileDigest(f.path) == f.digest) {
            // The file took its place after its record was committed: it is the month's file to deposit,
            // in place of any earlier one not deposited.
            run(dm,
                QStringLiteral("update TEJFICHIER set ETAT = 'S', DATEETAT = :jour where DECLARANT = "
                               ":declarant and MOIS = :mois and ETAT = 'E' and NUMEROFICHIER < :numero"),
                {{QStringLiteral("jour"), QDate::currentDate()},
                 {QStringLiteral("declarant"), declarant},
                 {QStringLiteral("mois"), f.month},
                 {QStringLiteral("numero"), f.number}});
            setState(dm, f.number, TejFileRecord::State::Written);
            settled << QStringLiteral("Le fichier %1 de %2 était écrit sans que son enregistrement soit "
                                      "confirmé : il est enregistré comme à déposer (%3).")
                           .arg(named(f), monthText(f.month), f.path);
        } else if (f.state == TejFileRecord::State::Running) {
            // Running, but absent or with other bytes: the record is abandoned, and its temporary
            // file and empty folder are removed.
            setState(dm, f.number, TejFileRecord::State::Abandoned);
            removeLeftovers(f);
            settled << QStringLiteral(
                           "L'envoi %1 de %2 ne s'était pas achevé et son fichier n'est pas en "
                           "place : il est écarté, ses certificats iront dans le prochain fichier.")
                           .arg(f.number)
                           .arg(monthText(f.month));
        } else if (!inPlace) {
            // Awaiting deposit but gone from the disk: the record is abandoned without touching
            // the disk. A file that is awaiting deposit and still in place matches no branch and
            // is left as it is.
            setState(dm, f.number, TejFileRecord::State::Abandoned);
            settled << QStringLiteral("Le fichier %1 de %2, à déposer, est introuvable (%3) : il est écarté, "
                                      "ses certificats iront dans le prochain fichier.")
                           .arg(named(f), monthText(f.month), f.path);
        }
    }
    // All the loop's changes take effect together here; the messages are returned only after the
    // commit.
    unit.commit();
    return settled;
}

QString markTejFile(TDatadeclaration &dm, const QString &declarant, const QString &month, bool deposited) {
    // Looked up before the unit opens, so a month with nothing awaiting throws without starting
    // any change.
    const std::optional<TejFileRecord> file = tejFileAwaitingDeposit(dm, declarant, month);
    if (!file)
        throw TejError(
            QStringLiteral("Aucun fichier de %1 n'attend son dépôt : rien à marquer %2.")
                .arg(monthText(month), deposited ? QStringLiteral("déposé") : QStringLiteral("rejeté")));
    UnitOfWork unit(dm.IBTransaction1);
    const QList<std::pair<QString, QVariant>> key = {{QStringLiteral("declarant"), declarant},
                                                     {QStringLiteral("numero"), file->number}};
    // When deposited, certificates this file sent as added or modified (A, M) in TEJENVOI get
    // DEPOSE 'O' and the digest TEJENVOI kept for them, and those sent as cancellations (C) get
    // ANNULE 'O'. When rejected, the certificates are left as they were and only the file's state
    // changes.
    if (deposited) {
        // The platform holds what the file carries: its certificates as written, its cancellations.
        run(dm,
            QStringLiteral("update TEJCERTIFICAT c set DEPOSE = 'O', EMPREINTEDEPOSEE = (select e.EMPREINTE "
                           "from TEJENVOI e where e.NUMEROFICHIER = :numero and e.REFERENCE = c.REFERENCE) "
                           "where c.DECLARANT = :declarant and exists (select 1 from TEJENVOI e where "
                           "e.NUMEROFICHIER = :numero and e.REFERENCE = c.REFERENCE and e.ACTION in ('A', "
                           "'M'))"),
            key);
        run(dm,
            QStringLiteral(
                "update TEJCERTIFICAT c set ANNULE = 'O' where c.DECLARANT = :declarant and exists "
                "(select 1 from TEJENVOI e where e.NUMEROFICHIER = :numero and e.REFERENCE = "
                "c.REFERENCE and e.ACTION = 'C')"),
            key);
    }
    // The file leaves the awaiting state either way, so tejFileAwaitingDeposit no longer returns
    // it for the month.
    setState(dm, file->number, deposited ? TejFileRecord::State::Deposited : TejFileRecord::State::Rejected);
    unit.commit();
    return deposited ? QStringLiteral("Le fichier %1 de %2 est marqué déposé : la plateforme tient ses "
                                      "certificats ; une correction ira dans un fichier rectificatif.")
                           .arg(named(*file), monthText(month))
                     : QStringLiteral("Le fichier %1 de %2 est marqué rejeté : ses certificats seront "
                                      "produits de nouveau par la prochaine génération.")
                           .arg(named(*file), monthText(month));
}
