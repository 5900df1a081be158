/*
 * Writes the month's certificates file for the marked company's declarant, and gives the
 * per-certificate states shown before that. generateTejFile checks the request and settles earlier
 * runs. It then chooses the acte: rectificative once any file of the month is deposited. It
 * reserves a file number and its folder, and inserts the file's record in state 'P' inside a unit
 * of work. Each header read goes through TejXmlWriter, whose sink hands the same bytes to a
 * concurrent check and to a temporary file, while FileRecords records what is carried. Then the
 * record is committed, the file renamed into place, and the record marked 'E'; the commit hook can
 * stop a test between those steps.
 */
#include "tej/TejGeneration.h"

#include "data/DbError.h"
#include "data/FbStatement.h"
#include "data/RowCursor.h"
#include "data/TDatadeclaration.h"
#include "data/UnitOfWork.h"
#include "declaration/CompanyRow.h"
#include "reference/BeneficiaryIdentifiers.h"
#include "tej/TejError.h"
#include "tej/TejFileCheck.h"
#include "tej/TejSchema.h"
#include "tej/TejText.h"
#include "tej/TejWriter.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

// A function-local static, so the whole process shares one hook; it is empty until
// setTejCommitHook sets it, and nothing guards it against use from several threads.
std::function<void(int)> &commitHook() {
    static std::function<void(int)> hook;
    return hook;
}

// Does nothing while no hook is set; generateTejFile calls it with 1 before the record's commit
// and with 2 between the rename and the commit that marks the file written.
void beforeCommit(int stage) {
    if (commitHook())
        commitHook()(stage);
}

// Only n == 1 takes the singular, so zero takes the plural: plural(3, "annulé", "annulés") gives
// "3 annulés" and plural(0, …) gives "0 annulés".
QString plural(int n, const char *one, const char *many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

// The month is padded to two digits and then followed by the year, so month 3 shows as "03/" and
// the year; used only in messages.
QString monthText(int year, int month) {
    return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

// The deposited certificates of the month, not cancelled, whose payment is no longer in the month for any
// establishment of the declarant (deleted, or dated in another month since): the next file cancels them.
QStringList goneReferences(TDatadeclaration &dm, const QString &declarant, int year, int month) {
    // The payment window is the half-open range [first day, first day of next month), so the
    // month's last day is inside whatever the month's length.
    const QDate first(year, month, 1);
    // A recap row of any establishment keeps a certificate alive, because the company code only
    // has to start with the declarant's tax number. Rows come in SEQUENCE order, so cancellations
    // follow the order the references were given.
    RowCursor gone(
        dm.IBTransaction1,
        QStringLiteral("select s.REFERENCE from TEJCERTIFICAT s where s.DECLARANT = :declarant and s.MOIS = "
                       ":mois and s.DEPOSE = 'O' and s.ANNULE = 'N' and not exists (select 1 from "
                       "RTENUEALASOURCERECAP h where h.CLEPAIEMENT = s.CLEPAIEMENT and h.CODESOCIETE "
                       "starting with :declarant and h.DATERETENUE >= :debut and h.DATERETENUE < :fin) "
                       "order by s.SEQUENCE"));
    gone.setParameter(QStringLiteral("declarant"), declarant);
    gone.setParameter(QStringLiteral("mois"), tejMonthKey(year, month));
    gone.setParameter(QStringLiteral("debut"), first);
    gone.setParameter(QStringLiteral("fin"), first.addMonths(1));
    gone.open();
    QStringList references;
    // Trimmed of any padding the column returns, so the reference written to the file matches the
    // one compared elsewhere.
    while (gone.next())
        references << gone.text(0).trimmed();
    return references;
}

// Sequences are counted over every month of the declarant, not just the requested one, so a new
// reference never repeats an earlier month's; highest stays 0 when the cursor yields no row.
int highestSequence(TDatadeclaration &dm, const QString &declarant) {
    RowCursor q(dm.IBTransaction1,
                QStringLiteral("select max(SEQUENCE) from TEJCERTIFICAT where DECLARANT = :declarant"));
    q.setParameter(QStringLiteral("declarant"), declarant);
    q.open();
    int highest = 0;
    if (q.next())
        highest = static_cast<int>(q.integer(0));
    while (q.next()) {
    }
    return highest;
}

// A Firebird generator advances outside transaction control, so a number taken here stays used
// even when the run's unit of work is rolled back; no two runs share a folder.
int nextFileNumber(TDatadeclaration &dm) {
    RowCursor q(dm.IBTransaction1, QStringLiteral("select gen_id(GEN_TEJFICHIER, 1) from RDB$DATABASE"));
    q.open();
    int number = 0;
    if (q.next())
        number = static_cast<int>(q.integer(0));
    while (q.next()) {
    }
    return number;
}

// What a file's run records of the certificates it carries, one statement each, in the unit of work of
// the run: the references it gives, and each certificate it adds, modifies or cancels.
class FileRecords {
public:
    // The date is fixed once, so every row of one run carries the same sending date. The three
    // statements are bound to the run's transaction and prepared only on first use.
    FileRecords(TDatadeclaration &dm, const QString &declarant, const QString &month, int number,
                const QString &fileName, int acte)
        : m_declarant(declarant), m_month(month), m_number(number), m_fileName(fileName),
          m_acte(QString::number(acte)), m_today(QDate::currentDate()), m_reference(dm.IBTransaction1),
          m_sent(dm.IBTransaction1), m_line(dm.IBTransaction1) {}

    void newReference(const TejHeader &h, const QString &reference, int sequence, const QString &digest) {
        // Prepared on the first reference only; later calls just bind new values and execute
        // again.
        if (!m_reference.isPrepared())
            m_reference.prepare(QStringLiteral(
                "insert into TEJCERTIFICAT (CODESOCIETE, REFERENCE, SEQUENCE, EXERCICE, NUMERO, MOIS, "
                "FICHIER, DATEENVOI, ACTE, EMPREINTE, ANNULE, DECLARANT, CLEPAIEMENT, DEPOSE) values "
                "(:code, :reference, :sequence, :exercice, :numero, :mois, :fichier, :dateenvoi, :acte, "
                ":empreinte, 'N', :declarant, :cle, 'N')"));
        m_reference.setParameter(QStringLiteral("code"), h.codeSociete);
        m_reference.setParameter(QStringLiteral("reference"), reference);
        m_reference.setParameter(QStringLiteral("sequence"), sequence);
        m_reference.setParameter(QStringLiteral("exercice"), h.exercice);
        m_reference.setParameter(QStringLiteral("numero"), h.numero);
        m_reference.setParameter(QStringLiteral("mois"), m_month);
        m_reference.setParameter(QStringLiteral("fichier"), m_fileName);
        m_reference.setParameter(QStringLiteral("dateenvoi"), m_today);
        m_reference.setParameter(QStringLiteral("acte"), m_acte);
        m_reference.setParameter(QStringLiteral("empreinte"), digest);
        m_reference.setParameter(QStringLiteral("declarant"), m_declarant);
        m_reference.setParameter(QStringLiteral("cle"), h.paymentKey);
        m_reference.execute();
    }

    // A certificate the file carries (`h` the header it is made from) or cancels (no header): with its
    // beneficiary and its amounts line by line, as the reconciliation with the annexes reads them.
    void sent(const QString &reference, char action, const QString &digest, const TejHeader *h = nullptr) {
        if (!m_sent.isPrepared())
            m_sent.prepare(QStringLiteral(
                "insert into TEJENVOI (NUMEROFICHIER, REFERENCE, ACTION, EMPREINTE, TYPEIDENTIFIANT, "
                "IDENTIFIANT, NOM, DATEPAIEMENT, PHYSIQUEMORALE) values (:numero, :reference, :action, "
                ":empreinte, :type, :identifiant, :nom, :date, :personne)"));
        // c stays null for a cancellation, which passes no header, and for a header without a
        // certificate; every beneficiary column is then bound to NULL.
        const TejCertificate *c = h && h->certificate ? &*h->certificate : nullptr;
        m_sent.setParameter(QStringLiteral("numero"), m_number);
        m_sent.setParameter(QStringLiteral("reference"), reference);
        m_sent.setParameter(QStringLiteral("action"), QString(QLatin1Char(action)));
        // An empty digest, as cancellations pass, is stored as NULL rather than as an empty
        // string.
        m_sent.setParameter(QStringLiteral("empreinte"), digest.isEmpty() ? QVariant() : QVariant(digest));
        // Values are cut to 1, 20 and 120 characters so that longer data is truncated here rather
        // than handed on at full length.
        m_sent.setParameter(QStringLiteral("type"), c ? QVariant(c->identifierType.left(1)) : QVariant());
        m_sent.setParameter(QStringLiteral("identifiant"), c ? QVariant(c->identifier.left(20)) : QVariant());
        m_sent.setParameter(QStringLiteral("nom"), c ? QVariant(h->name.left(120)) : QVariant());
        m_sent.setParameter(QStringLiteral("date"), c ? QVariant(c->paymentDate) : QVariant());
        m_sent.setParameter(QStringLiteral("personne"),
                            c && !c->person.isEmpty() ? QVariant(c->person.left(1)) : QVariant());
        m_sent.execute();
        // A cancellation has no amounts, so no line rows are written for it.
        if (!c)
            return;
        if (!m_line.isPrepared())
            m_line.prepare(QStringLiteral(
                "insert into TEJENVOILIGNE (NUMEROFICHIER, REFERENCE, RANG, TYPERETENUE, CODEOPERATION, "
                "TYPEMONTANTS, CATEGORIERETENUE, TAUX, BRUT, RETENUE) values (:numero, :reference, :rang, "
                ":type, :code, :genre, :categorie, :taux, :brut, :retenue)"));
        // Ranks restart at 1 for each certificate and follow the order of its journal lines: a
        // certificate with three lines gets ranks 1, 2 and 3.
        int rank = 0;
        for (const TejJournalLine &l : c->journalLines) {
            m_line.setParameter(QStringLiteral("numero"), m_number);
            m_line.setParameter(QStringLiteral("reference"), reference);
            m_line.setParameter(QStringLiteral("rang"), ++rank);
            m_line.setParameter(QStringLiteral("type"), l.type);
            m_line.setParameter(QStringLiteral("code"), l.code.left(12));
            m_line.setParameter(QStringLiteral("genre"),
                                l.kindOfAmounts.isEmpty() ? QVariant() : QVariant(l.kindOfAmounts.left(1)));
            m_line.setParameter(QStringLiteral("categorie"),
                                l.category.isEmpty() ? QVariant() : QVariant(l.category.left(1)));
            // The rate is held in hundredths of a percent, so a 1.5 % rate is stored as 150.
            m_line.setParameter(QStringLiteral("taux"), static_cast<int>(l.rateHundredths));
            // Whole millimes, exact in a double up to 2^53.
            m_line.setParameter(QStringLiteral("brut"), static_cast<double>(l.gross));
            m_line.setParameter(QStringLiteral("retenue"), static_cast<double>(l.withheld));
            m_line.execute();
        }
    }

private:
    QString m_declarant, m_month;
    int m_number;
    QString m_fileName, m_acte;
    QDate m_today;
    FbStatement m_reference, m_sent, m_line;
};

// A one-shot statement: it is prepared, bound by name in the order given, executed in the run's
// transaction and then released.
void execute(TDatadeclaration &dm, const QString &sql,
             const QList<std::pair<QString, QVariant>> &parameters) {
    FbStatement s(dm.IBTransaction1);
    s.prepare(sql);
    for (const auto &[name, value] : parameters)
        s.setParameter(name, value);
    s.execute();
}

// The file under its temporary name until it is checked and renamed; removed, with its folder when that
// is left empty, if the run ends before.
class TemporaryFile {
public:
    // The temporary name is the final path plus a suffix, in the same folder, so the later rename
    // stays within one file system. The SHA-1 covers every byte handed to write().
    explicit TemporaryFile(const QString &path)
        : m_path(path), m_file(path + QLatin1String(".talvane.tmp")), m_hash(QCryptographicHash::Sha1) {}
    // Without a successful rename, the temporary file is removed. rmdir only succeeds on an empty
    // folder, so the per-file folder goes only when nothing else is left in it.
    ~TemporaryFile() {
        if (!m_renamed) {
            QFile::remove(m_file.fileName());
            QDir().rmdir(QFileInfo(m_path).absolutePath());
        }
    }
    // mkpath creates the file's own folder inside the chosen one, and Truncate empties any
    // temporary left under the same name.
    void open() {
        if (!QDir().mkpath(QFileInfo(m_path).absolutePath()) ||
            !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail();
    }
    // The hash takes the bytes before the write, and a short write returns false to the writer's
    // sink; generateTejFile later reads that through writer.hasError().
    bool write(QByteArrayView bytes) {
        m_hash.addData(bytes);
        return m_file.write(bytes.data(), bytes.size()) == bytes.size();
    }
    // Hex of the SHA-1 of all bytes written: 40 characters, compared with the awaiting file's
    // digest and stored in the file's record.
    QString digest() const { return QString::fromLatin1(m_hash.result().toHex()); }
    // Written whole to the disk, then closed.
    void close() {
        // flush empties QFile's buffer and fsync pushes it to the disk, both while the handle is
        // still open. This way the bytes are on disk before the record is committed and the name
        // put in place.
        if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
            fail();
        m_file.close();
    }
    // On POSIX, std::rename replaces a file already at the final path. m_renamed is set only after
    // success, so on failure the destructor still removes the temporary.
    void rename() {
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(),
                        QFile::encodeName(m_path).constData()))
            throw TejError(QStringLiteral("Impossible d'écrire %1 : %2")
                               .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
        m_renamed = true;
    }
    // Reports QFile's last error for the final path; it also serves generateTejFile when the
    // writer noted a failed write.
    [[noreturn]] void fail() {
        throw TejError(QStringLiteral("Impossible d'écrire %1 : %2").arg(m_path, m_file.errorString()));
    }

private:
    QString m_path;
    QFile m_file;
    QCryptographicHash m_hash;
    bool m_renamed = false;
};

// Used when a commit throws DbError: the server may or may not have applied it, so the user is
// told not to deposit and to let the next run find out.
QString unknownOutcome(const QString &what, const DbError &e) {
    return QStringLiteral("%1 : l'issue de l'enregistrement est inconnue (le serveur n'a pas confirmé la "
                          "validation). La prochaine génération du mois le constatera et le réglera ; en "
                          "attendant, ne déposez rien.\n%2")
        .arg(what, e.message());
}

} // namespace

// Replaces any earlier hook; passing an empty function turns the hook off.
void setTejCommitHook(std::function<void(int stage)> hook) {
    commitHook() = std::move(hook);
}

// The declarant comes from the one company marked in the data; the tax number is checked before
// any file name or reference is built on it.
TejDeclarant tejMarkedDeclarant(TDatadeclaration &dm) {
    const std::optional<CompanyRow> row = markedCompanyRow(dm);
    if (!row)
        throw TejError(QStringLiteral("Aucune société n'est marquée « O » (Active O/N) : le fichier des "
                                      "certificats est celui de la société marquée."));
    // An empty problem text means the code passes the tax-number check.
    const QString problem = tejTaxNumberProblem(row->code, QStringLiteral("Matricule fiscal de la société"));
    if (!problem.isEmpty())
        throw TejError(problem);
    // The category letter of the tax number: P for a natural person, every other for a company.
    return {row->code, taxNumberOf(row->code),
            row->code.mid(8, 1) == QLatin1String("P") ? QStringLiteral("PP") : QStringLiteral("PM")};
}

// Settles earlier runs before the month is read, so the states below reflect files whose outcome
// was left open.
TejMonthView tejMonthOfMarkedCompany(TDatadeclaration &dm, int year, int month) {
    TejMonthView view;
    view.declarant = tejMarkedDeclarant(dm);
    if (!tejSchemaPresent(dm))
        throw TejError(tejSchemaMissingMessage());
    const QString &declarant = view.declarant.taxNumber;
    const QString key = tejMonthKey(year, month);
    view.settled = settleTejFiles(dm, declarant);
    view.headers = readTejMonth(dm, declarant, year, month);
    view.gone = goneReferences(dm, declarant, year, month);
    view.awaiting = tejFileAwaitingDeposit(dm, declarant, key);
    view.deposited = tejMonthHasDeposit(dm, declarant, key);
    // What the file awaiting its deposit carries: a header it already corrects is said so.
    QHash<QString, QString> awaitingDigests;
    if (view.awaiting) {
        // The digests that the awaiting file recorded per reference; used to tell a correction
        // already written from one still to be made.
        RowCursor q(dm.IBTransaction1, QStringLiteral("select REFERENCE, EMPREINTE from TEJENVOI where "
                                                      "NUMEROFICHIER = :numero"));
        q.setParameter(QStringLiteral("numero"), view.awaiting->number);
        q.open();
        while (q.next())
            awaitingDigests.insert(q.text(0).trimmed(), q.text(1).trimmed());
    }
    for (const TejHeader &h : view.headers) {
        QString state;
        // movedFrom is read as a month key whose first four characters are the year and characters
        // 5–6 the month, and is shown as month/year.
        const QString moved = h.movedFrom.isEmpty()
                                  ? QString()
                                  : QStringLiteral(" ; déplacé depuis %1/%2, où son certificat sera annulé")
                                        .arg(h.movedFrom.mid(5, 2), h.movedFrom.left(4));
        // The order of the branches decides the state. Missing data wins first, then a header
        // never sent, then one sent but not deposited, and last a deposited one whose current
        // digest is compared.
        if (!h.missing.isEmpty()) {
            state = QStringLiteral("Manque : ") + h.missing.join(QLatin1Char(' '));
        } else if (!h.sent) {
            state = QStringLiteral("Prêt") + moved;
        } else if (!h.sent->deposited) {
            // A reference sent but not deposited reads "À déposer" only while a file of the month
            // awaits its deposit; otherwise "Prêt" with its reference.
            state = (view.awaiting ? QStringLiteral("À déposer (%1)") : QStringLiteral("Prêt (%1)"))
                        .arg(h.sent->reference) +
                    moved;
        } else {
            // A copy with the deposited reference set, since the header is const and the digest
            // depends on the reference; this matches how the rectificative pass compares.
            TejCertificate c = *h.certificate;
            c.reference = h.sent->reference;
            const QString digest = tejCertificateDigest(c);
            // Three cases: the digest equal to the deposited one means unchanged; equal to what
            // the awaiting file carries means its correction is already written; anything else
            // still needs the rectificative file.
            state = digest == h.sent->digest ? QStringLiteral("Déposé (%1)").arg(h.sent->reference)
                    : awaitingDigests.value(c.reference) == digest
                        ? QStringLiteral("Correction à déposer (%1)").arg(h.sent->reference)
                        : QStringLiteral("Modifié depuis le dépôt (%1) : à corriger par le fichier "
                                         "rectificatif")
                              .arg(h.sent->reference);
        }
        view.states << state;
    }
    return view;
}

TejResult generateTejFile(TDatadeclaration &dm, const TejRequest &request) {
    // Checked before any database access, so a bad month or year throws without reserving a file
    // number.
    if (request.month < 1 || request.month > 12 || request.year < 2000 || request.year > 2099)
        throw TejError(QStringLiteral("Mois : %1/%2 n'est pas un mois de 2000 à 2099.")
                           .arg(request.month)
                           .arg(request.year));
    // Only the chosen folder must exist; the file's own folder inside it is created when the
    // temporary file opens.
    if (request.folder.trimmed().isEmpty() || !QDir(request.folder).exists())
        throw TejError(QStringLiteral("Dossier : « %1 » n'existe pas.").arg(request.folder));
    const TejDeclarant declarant = tejMarkedDeclarant(dm);
    if (!tejSchemaPresent(dm))
        throw TejError(tejSchemaMissingMessage());
    const QString &taxNumber = declarant.taxNumber;
    const QString month = tejMonthKey(request.year, request.month);
    const QString shownMonth = monthText(request.year, request.month);

    TejResult result;
    result.settled = settleTejFiles(dm, taxNumber);
    const std::optional<TejFileRecord> awaiting = tejFileAwaitingDeposit(dm, taxNumber, month);
    // Any deposited file of the month makes this run rectificative (acte 1); otherwise it is the
    // initial file (acte 0).
    const bool rectificative = tejMonthHasDeposit(dm, taxNumber, month);

    TejFileContent heading;
    heading.declarantTaxNumber = taxNumber;
    heading.declarantCategory = declarant.category;
    heading.acte = rectificative ? 1 : 0;
    heading.year = request.year;
    heading.month = request.month;
    result.acte = heading.acte;
    // The name depends on the heading's declarant, acte and month, so it is taken only after they
    // are all set.
    const QString fileName = heading.fileName();
    // Added to every final message, so headers left aside are reported whether or not a file is
    // written.
    auto leftOutText = [&result] {
        return result.leftOut.empty() ? QString()
                                      : QStringLiteral(" %1 de côté faute de données.")
                                            .arg(plural(static_cast<int>(result.leftOut.size()),
                                                        "en-tête laissé", "en-têtes laissés"));
    };

    // A folder of its own for the file, named with its number, which no other file ever takes.
    const int number = nextFileNumber(dm);
    // The folder name includes the generator's number, so a new run never writes into an earlier
    // run's folder.
    const QString folder = QDir(request.folder).filePath(tejDepositFolderName(taxNumber, month, number));
    const QString path = QDir(folder).filePath(fileName);

    // The file written as the headers are read, what it carries recorded on the way; all undone, and the
    // temporary file removed, unless the file is checked and its record committed.
    std::optional<UnitOfWork> unit(std::in_place, dm.IBTransaction1);
    // Inserted in state 'P' inside the unit of work, so this record survives only if the unit is
    // committed further on.
    execute(
        dm,
        QStringLiteral("insert into TEJFICHIER (NUMEROFICHIER, DECLARANT, MOIS, ACTE, NOM, CHEMIN, ETAT, "
                       "DATEECRITURE, DATEETAT) values (:numero, :declarant, :mois, :acte, :nom, :chemin, "
                       "'P', :jour, :jour)"),
        {{QStringLiteral("numero"), number},
         {QStringLiteral("declarant"), taxNumber},
         {QStringLiteral("mois"), month},
         {QStringLiteral("acte"), QString::number(heading.acte)},
         {QStringLiteral("nom"), fileName},
         {QStringLiteral("chemin"), path},
         {QStringLiteral("jour"), QDate::currentDate()}});
    // The certificate records go through the same transaction, so they are kept or undone together
    // with the file's record.
    FileRecords records(dm, taxNumber, month, number, fileName, heading.acte);
    // Declared before the check and the writer, so on unwinding the writer goes first, then the
    // check is abandoned, then the temporary file removed.
    TemporaryFile temporary(path);
    temporary.open();
    // Checked as it is written, on a thread of its own: the bytes checked are the bytes written.
    TejConcurrentCheck check(fileName);
    TejXmlWriter writer(
        [&temporary, &check](QByteArrayView bytes) {
            // The check gets the bytes before the disk does and may block there while its thread
            // is behind; the write's result is what the writer sees.
            check.add(bytes);
            return temporary.write(bytes);
        },
        heading);

    // References: a number that only grows for the declarant, never given twice.
    int sequence = highestSequence(dm, taxNumber);
    {
        // Scoped so the first reader is closed before the rectificative pass opens a second one.
        TejMonthReader headers(dm, taxNumber, request.year, request.month);
        TejHeader h;
        while (headers.next(h)) {
            if (!h.certificate) {
                result.leftOut.push_back(std::move(h));
                continue;
            }
            TejCertificate &c = *h.certificate;
            // A header never sent takes the next sequence: with highest 41 it becomes
            // "<year>-000042", padded to six digits, and is recorded as a new reference.
            if (!h.sent) {
                c.reference =
                    QStringLiteral("%1-%2").arg(request.year).arg(++sequence, 6, 10, QLatin1Char('0'));
                const QString digest = writer.add(c);
                records.newReference(h, c.reference, sequence, digest);
                records.sent(c.reference, 'A', digest, &h);
                ++result.added;
            } else if (!h.sent->deposited) {
                c.reference = h.sent->reference;
                records.sent(c.reference, 'A', writer.add(c), &h);
                ++result.added;
            }
        }
    }
    if (rectificative) {
        // The deposited certificates changed since, after the added ones as the schema orders them: read
        // again rather than kept, so that memory holds one header whatever their number.
        TejMonthReader headers(dm, taxNumber, request.year, request.month);
        TejHeader h;
        while (headers.next(h)) {
            if (!h.certificate || !h.sent || !h.sent->deposited)
                continue;
            TejCertificate &c = *h.certificate;
            c.reference = h.sent->reference;
            // A deposited certificate whose digest, computed with its reference, is unchanged is
            // not modified.
            if (tejCertificateDigest(c) == h.sent->digest)
                continue;
            records.sent(c.reference, 'M', writer.modify(c), &h);
            ++result.modified;
        }
    }
    // Cancellations come last, after additions and modifications, and only in a rectificative
    // file, since an initial file has nothing deposited to cancel.
    if (rectificative)
        for (const QString &reference : goneReferences(dm, taxNumber, request.year, request.month)) {
            writer.cancel(reference);
            records.sent(reference, 'C', {});
            ++result.cancelled;
        }
    writer.finish();
    // A short write anywhere during writing shows up only here, and throws with the file's error
    // text.
    if (writer.hasError())
        temporary.fail();
    temporary.close();

    // Nothing to send: the unit is rolled back at once, while the temporary file and the
    // unfinished check are dropped at return. The file number stays consumed.
    if (result.added + result.modified + result.cancelled == 0) {
        unit.reset();
        if (awaiting) {
            // The file awaiting its deposit carries what the platform no longer needs.
            UnitOfWork replace(dm.IBTransaction1);
            execute(dm,
                    QStringLiteral("update TEJFICHIER set ETAT = 'S', DATEETAT = :jour where NUMEROFICHIER = "
                                   ":numero"),
                    {{QStringLiteral("jour"), QDate::currentDate()},
                     {QStringLiteral("numero"), awaiting->number}});
            replace.commit();
            result.message =
                QStringLiteral("Rien n'est plus à envoyer pour %1 : le fichier %2 (envoi %3), non "
                               "déposé, n'a plus lieu d'être ; ne le déposez pas.")
                    .arg(shownMonth, awaiting->name)
                    .arg(awaiting->number);
        } else {
            result.message =
                QStringLiteral("Aucun certificat à envoyer pour %1 : aucun fichier écrit.").arg(shownMonth);
        }
        result.message += leftOutText();
        return result;
    }
    // Waits for the check thread to read the last bytes.
    const TejFileCheck checked = check.finish();
    // Only the first ten problems are shown. Throwing here rolls back the unit and removes the
    // temporary file, so nothing is recorded or left on disk.
    if (!checked.problems.isEmpty())
        throw TejError(QStringLiteral("Le fichier %1 ne passe pas le contrôle ; rien n'a été écrit :\n%2")
                           .arg(fileName, checked.problems.mid(0, 10).join(QLatin1Char('\n'))));
    const QString digest = temporary.digest();
    // The same bytes as the awaiting file, which is still intact on disk, mean no new file; the
    // counts are zeroed and the unit is rolled back on return.
    if (awaiting && awaiting->digest == digest && tejFileDigest(awaiting->path) == digest) {
        result.added = result.modified = result.cancelled = 0;
        result.message = QStringLiteral("Le fichier %1 (envoi %2) attend son dépôt et porte déjà ces "
                                        "certificats : aucun fichier écrit. Déposez-le (%3), puis marquez-le "
                                        "« Déposé ».")
                             .arg(awaiting->name)
                             .arg(awaiting->number)
                             .arg(awaiting->path) +
                         leftOutText();
        return result;
    }
    // The digest and counts are stored with the record before the commit, so the next run can
    // compare them with the file found on disk.
    execute(dm,
            QStringLiteral("update TEJFICHIER set EMPREINTE = :empreinte, AJOUTES = :ajoutes, MODIFIES = "
                           ":modifies, ANNULES = :annules where NUMEROFICHIER = :numero"),
            {{QStringLiteral("empreinte"), digest},
             {QStringLiteral("ajoutes"), result.added},
             {QStringLiteral("modifies"), result.modified},
             {QStringLiteral("annules"), result.cancelled},
             {QStringLiteral("numero"), number}});
    beforeCommit(1);
    try {
        // A failed commit leaves its outcome unknown. The temporary file is still removed on
        // unwinding, so a committed record may point to no file, which the next run settles.
        unit->commit();
    } catch (const DbError &e) {
        throw TejError(
            unknownOutcome(QStringLiteral("Le fichier %1 n'a pas été mis en place").arg(fileName), e));
    }
    // Recorded as running: in place from here on, it is the month's file (the next run settles it so if
    // this one stops before saying it).
    temporary.rename();
    beforeCommit(2);
    try {
        UnitOfWork written(dm.IBTransaction1);
        // One statement marks the new file 'E' and moves every other 'E' file of the same
        // declarant and month to 'S', so the month keeps one written file.
        execute(dm,
                QStringLiteral("update TEJFICHIER set ETAT = case when NUMEROFICHIER = :numero then 'E' else "
                               "'S' end, DATEETAT = :jour where NUMEROFICHIER = :numero or (DECLARANT = "
                               ":declarant and MOIS = :mois and ETAT = 'E')"),
                {{QStringLiteral("numero"), number},
                 {QStringLiteral("jour"), QDate::currentDate()},
                 {QStringLiteral("declarant"), taxNumber},
                 {QStringLiteral("mois"), month}});
        written.commit();
    } catch (const DbError &e) {
        throw TejError(unknownOutcome(QStringLiteral("Le fichier %1 est en place").arg(path), e));
    }

    result.file = path;
    if (awaiting)
        result.replaced = QStringLiteral("%1 (envoi %2)").arg(awaiting->name).arg(awaiting->number);
    // Only non-zero counts are listed: 3 added and 1 cancelled give "3 certificats ajoutés, 1
    // annulé".
    QStringList parts;
    if (result.added)
        parts << plural(result.added, "certificat ajouté", "certificats ajoutés");
    if (result.modified)
        parts << plural(result.modified, "modifié", "modifiés");
    if (result.cancelled)
        parts << plural(result.cancelled, "annulé", "annulés");
    result.message =
        QStringLiteral("Fichier écrit : %1 (%2).").arg(fileName, parts.join(QStringLiteral(", ")));
    // Names the replaced awaiting file so the user deposits only the new one.
    if (awaiting)
        result.message +=
            QStringLiteral(" Il remplace %1, non déposé : ne déposez que lui.").arg(result.replaced);
    result.message +=
        QStringLiteral(" Dossier : %1. Une fois déposé sur TEJ, marquez-le « Déposé ».").arg(folder);
    result.message += leftOutText();
    return result;
}
