#include "tej/TejGeneration.h"

#include "data/FbStatement.h"
#include "data/RowCursor.h"
#include "data/TDatadeclaration.h"
#include "declaration/CompanyRow.h"
#include "tej/TejError.h"
#include "tej/TejFileCheck.h"
#include "tej/TejSchema.h"
#include "tej/TejText.h"
#include "tej/TejWriter.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace {

struct Declarant {
    QString code;
    QString taxNumber;
    QString category;
};

Declarant markedDeclarant(TDatadeclaration &dm) {
    const std::optional<CompanyRow> row = markedCompanyRow(dm);
    if (!row)
        throw TejError(QStringLiteral("Aucune société n'est marquée « O » (Active O/N) : le fichier des "
                                      "certificats est celui de la société marquée."));
    const QString problem = tejTaxNumberProblem(row->code, QStringLiteral("Matricule fiscal de la société"));
    if (!problem.isEmpty())
        throw TejError(problem);
    // The category letter of the tax number: P for a natural person, every other for a company.
    return {row->code, tejTaxNumber(row->code),
            row->code.mid(8, 1) == QLatin1String("P") ? QStringLiteral("PP") : QStringLiteral("PM")};
}

QString monthKey(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QString plural(int n, const char *one, const char *many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

// One number of the company's certificates, by a query that gives one row of one column.
QVariant single(TDatadeclaration &dm, const char *sql, const QString &code, const QString &month = {}) {
    RowCursor q(dm.IBTransaction1, QLatin1String(sql));
    q.setParameter(QStringLiteral("code"), code);
    if (!month.isEmpty())
        q.setParameter(QStringLiteral("mois"), month);
    q.open();
    QVariant value;
    if (q.next())
        value = q.value(0);
    while (q.next()) {
    }
    return value;
}

// The certificates sent for the month and not cancelled whose header is no longer in the month (deleted,
// or dated in another month since): the rectificative file cancels them.
const char kGoneCondition[] =
    "s.CODESOCIETE = :code and s.MOIS = :mois and s.ANNULE = 'N' and not exists (select 1 from "
    "RTENUEALASOURCERECAP h where h.CODESOCIETE = s.CODESOCIETE and h.EXERCICE = s.EXERCICE and "
    "h.NUMERO = s.NUMERO and h.DATERETENUE >= :debut and h.DATERETENUE < :fin)";

// What a file's run records of the certificates it carries, one statement each, in the unit of work of
// the generation.
class SentRecords {
public:
    SentRecords(TDatadeclaration &dm, const QString &code, const QString &month, const QString &fileName,
                int acte)
        : m_dm(dm), m_code(code), m_month(month), m_fileName(fileName), m_acte(QString::number(acte)),
          m_today(QDate::currentDate()), m_insert(dm.IBTransaction1), m_update(dm.IBTransaction1) {}

    void added(const TejCertificate &c, const QString &digest) {
        if (!m_insert.isPrepared())
            m_insert.prepare(QStringLiteral(
                "insert into TEJCERTIFICAT (CODESOCIETE, REFERENCE, SEQUENCE, EXERCICE, NUMERO, MOIS, "
                "FICHIER, DATEENVOI, ACTE, EMPREINTE, ANNULE) values (:code, :reference, :sequence, "
                ":exercice, :numero, :mois, :fichier, :dateenvoi, :acte, :empreinte, 'N')"));
        m_insert.setParameter(QStringLiteral("code"), m_code);
        m_insert.setParameter(QStringLiteral("reference"), c.reference);
        m_insert.setParameter(QStringLiteral("sequence"), c.reference.section(QLatin1Char('-'), 1).toInt());
        m_insert.setParameter(QStringLiteral("exercice"), c.exercice);
        m_insert.setParameter(QStringLiteral("numero"), c.numero);
        m_insert.setParameter(QStringLiteral("mois"), m_month);
        m_insert.setParameter(QStringLiteral("fichier"), m_fileName);
        m_insert.setParameter(QStringLiteral("dateenvoi"), m_today);
        m_insert.setParameter(QStringLiteral("acte"), m_acte);
        m_insert.setParameter(QStringLiteral("empreinte"), digest);
        m_insert.execute();
    }

    void modified(const QString &reference, const QString &digest) {
        if (!m_update.isPrepared())
            m_update.prepare(QStringLiteral(
                "update TEJCERTIFICAT set FICHIER = :fichier, DATEENVOI = :dateenvoi, ACTE = :acte, "
                "EMPREINTE = :empreinte where CODESOCIETE = :code and REFERENCE = :reference"));
        m_update.setParameter(QStringLiteral("fichier"), m_fileName);
        m_update.setParameter(QStringLiteral("dateenvoi"), m_today);
        m_update.setParameter(QStringLiteral("acte"), m_acte);
        m_update.setParameter(QStringLiteral("empreinte"), digest);
        m_update.setParameter(QStringLiteral("code"), m_code);
        m_update.setParameter(QStringLiteral("reference"), reference);
        m_update.execute();
    }

    // Every certificate of the month whose header is gone, at once, once the file has named them.
    void cancelGone(const QDate &first) {
        FbStatement cancel(m_dm.IBTransaction1);
        cancel.prepare(
            QStringLiteral("update TEJCERTIFICAT s set FICHIER = :fichier, DATEENVOI = :dateenvoi, "
                           "ACTE = :acte, EMPREINTE = null, ANNULE = 'O' where ") +
            QLatin1String(kGoneCondition));
        cancel.setParameter(QStringLiteral("fichier"), m_fileName);
        cancel.setParameter(QStringLiteral("dateenvoi"), m_today);
        cancel.setParameter(QStringLiteral("acte"), m_acte);
        cancel.setParameter(QStringLiteral("code"), m_code);
        cancel.setParameter(QStringLiteral("mois"), m_month);
        cancel.setParameter(QStringLiteral("debut"), first);
        cancel.setParameter(QStringLiteral("fin"), first.addMonths(1));
        cancel.execute();
    }

private:
    TDatadeclaration &m_dm;
    QString m_code, m_month, m_fileName, m_acte;
    QDate m_today;
    FbStatement m_insert, m_update;
};

// The file under its temporary name until it is checked and renamed; removed if the run ends before.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString &path)
        : m_path(path), m_file(path + QLatin1String(".talvane.tmp")) {}
    ~TemporaryFile() {
        if (!m_renamed)
            QFile::remove(m_file.fileName());
    }
    QFile &file() { return m_file; }
    void open() {
        if (!m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fail();
    }
    // Written whole to the disk, then closed.
    void close() {
        if (!m_file.flush() || ::fsync(m_file.handle()) != 0)
            fail();
        m_file.close();
    }
    void rename() {
        if (std::rename(QFile::encodeName(m_file.fileName()).constData(),
                        QFile::encodeName(m_path).constData()))
            throw TejError(QStringLiteral("Impossible d'écrire %1 : %2")
                               .arg(m_path, QString::fromLocal8Bit(std::strerror(errno))));
        m_renamed = true;
    }
    [[noreturn]] void fail() {
        throw TejError(QStringLiteral("Impossible d'écrire %1 : %2").arg(m_path, m_file.errorString()));
    }

private:
    QString m_path;
    QFile m_file;
    bool m_renamed = false;
};

} // namespace

std::vector<TejHeader> tejMonthOfMarkedCompany(TDatadeclaration &dm, int year, int month,
                                               std::vector<TejSentState> *sent) {
    const Declarant declarant = markedDeclarant(dm);
    std::vector<TejHeader> headers = readTejMonth(dm, declarant.code, year, month);
    if (sent) {
        sent->clear();
        for (const TejHeader &h : headers) {
            TejSentState state;
            if (h.sent) {
                state.reference = h.sent->reference;
                if (h.certificate) {
                    TejCertificate c = *h.certificate;
                    c.reference = h.sent->reference;
                    state.changed = tejCertificateDigest(c) != h.sent->digest;
                }
            }
            sent->push_back(state);
        }
    }
    return headers;
}

TejResult generateTejFile(TDatadeclaration &dm, const TejRequest &request) {
    if (request.month < 1 || request.month > 12 || request.year < 2000 || request.year > 2099)
        throw TejError(QStringLiteral("Mois : %1/%2 n'est pas un mois de 2000 à 2099.")
                           .arg(request.month)
                           .arg(request.year));
    if (request.folder.trimmed().isEmpty() || !QDir(request.folder).exists())
        throw TejError(QStringLiteral("Dossier : « %1 » n'existe pas.").arg(request.folder));
    const Declarant declarant = markedDeclarant(dm);
    if (!tejSchemaPresent(dm))
        throw TejError(tejSchemaMissingMessage());
    const QString month = monthKey(request.year, request.month);
    const QDate first(request.year, request.month, 1);
    const bool initialDone =
        !single(dm, "select first 1 1 from TEJCERTIFICAT where CODESOCIETE = :code and MOIS = :mois",
                declarant.code, month)
             .isNull();

    TejResult result;
    TejFileContent heading;
    heading.declarantTaxNumber = declarant.taxNumber;
    heading.declarantCategory = declarant.category;
    heading.acte = request.rectificative ? 1 : 0;
    heading.year = request.year;
    heading.month = request.month;
    const QString fileName = heading.fileName();
    const QString monthText =
        QStringLiteral("%1/%2").arg(request.month, 2, 10, QLatin1Char('0')).arg(request.year);
    auto leftOutText = [&result] {
        return result.leftOut.empty() ? QString()
                                      : QStringLiteral(" %1 de côté faute de données.")
                                            .arg(plural(static_cast<int>(result.leftOut.size()),
                                                        "en-tête laissé", "en-têtes laissés"));
    };

    // No file to write: the headers are read for what they lack, and the certificates not sent counted.
    if (request.rectificative ? !initialDone : initialDone) {
        int fresh = 0;
        TejMonthReader headers(dm, declarant.code, request.year, request.month);
        TejHeader h;
        while (headers.next(h)) {
            if (!h.certificate)
                result.leftOut.push_back(std::move(h));
            else if (!h.sent)
                ++fresh;
        }
        if (request.rectificative)
            result.message =
                QStringLiteral("Aucun fichier initial n'a été produit pour %1 : générez d'abord le "
                               "fichier initial. Aucun fichier écrit.")
                    .arg(monthText);
        else if (fresh == 0)
            result.message = QStringLiteral("Le fichier initial de %1 a déjà été produit et aucun nouveau "
                                            "certificat n'est à envoyer : aucun fichier écrit.")
                                 .arg(monthText);
        else
            result.message = QStringLiteral("Le fichier initial de %1 a déjà été produit : %2 iront dans le "
                                            "fichier rectificatif. Aucun fichier écrit.")
                                 .arg(monthText, plural(fresh, "nouveau certificat", "nouveaux certificats"));
        result.message += leftOutText();
        return result;
    }

    // The file written as the headers are read, what it carries recorded on the way; all undone, and the
    // temporary file removed, unless the file is checked and in place.
    const QString path = QDir(request.folder).filePath(fileName);
    UnitOfWork unit(dm.IBTransaction1);
    SentRecords records(dm, declarant.code, month, fileName, heading.acte);
    TemporaryFile temporary(path);
    temporary.open();
    // Checked as it is written, on a thread of its own: the bytes checked are the bytes written.
    TejConcurrentCheck check(fileName);
    TejXmlWriter writer(
        [&temporary, &check](QByteArrayView bytes) {
            check.add(bytes);
            return temporary.file().write(bytes.data(), bytes.size()) == bytes.size();
        },
        heading);

    // References: a number that only grows for the company, never given twice.
    int sequence =
        single(dm, "select max(SEQUENCE) from TEJCERTIFICAT where CODESOCIETE = :code", declarant.code)
            .toInt();
    {
        TejMonthReader headers(dm, declarant.code, request.year, request.month);
        TejHeader h;
        while (headers.next(h)) {
            if (!h.certificate) {
                result.leftOut.push_back(std::move(h));
            } else if (!h.sent) {
                // A header sent in another month and now dated in this one waits for its cancellation
                // there; one never sent is added.
                TejCertificate &c = *h.certificate;
                c.reference =
                    QStringLiteral("%1-%2").arg(request.year).arg(++sequence, 6, 10, QLatin1Char('0'));
                records.added(c, writer.add(c));
                ++result.added;
            }
        }
    }
    if (request.rectificative) {
        // The certificates of the month sent before and changed since (those just added are as sent).
        TejMonthReader headers(dm, declarant.code, request.year, request.month);
        TejHeader h;
        while (headers.next(h)) {
            if (!h.certificate || !h.sent || h.sent->month != month)
                continue;
            TejCertificate &c = *h.certificate;
            c.reference = h.sent->reference;
            const QString digest = tejCertificateDigest(c);
            if (digest == h.sent->digest)
                continue;
            writer.modify(c);
            records.modified(c.reference, digest);
            ++result.modified;
        }
        RowCursor gone(dm.IBTransaction1, QStringLiteral("select s.REFERENCE from TEJCERTIFICAT s where ") +
                                              QLatin1String(kGoneCondition) +
                                              QStringLiteral(" order by s.SEQUENCE"));
        gone.setParameter(QStringLiteral("code"), declarant.code);
        gone.setParameter(QStringLiteral("mois"), month);
        gone.setParameter(QStringLiteral("debut"), first);
        gone.setParameter(QStringLiteral("fin"), first.addMonths(1));
        gone.open();
        while (gone.next()) {
            writer.cancel(gone.text(0).trimmed());
            ++result.cancelled;
        }
        if (result.cancelled)
            records.cancelGone(first);
    }
    writer.finish();
    if (writer.hasError())
        temporary.fail();
    temporary.close();

    if (result.added + result.modified + result.cancelled == 0) {
        result.message =
            QStringLiteral("Aucun certificat à envoyer pour %1 : aucun fichier écrit.").arg(monthText) +
            leftOutText();
        return result;
    }
    const TejFileCheck checked = check.finish();
    if (!checked.problems.isEmpty())
        throw TejError(QStringLiteral("Le fichier %1 ne passe pas le contrôle ; rien n'a été écrit :\n%2")
                           .arg(fileName, checked.problems.mid(0, 10).join(QLatin1Char('\n'))));
    temporary.rename();
    try {
        unit.commit();
    } catch (...) {
        QFile::remove(path);
        throw;
    }

    result.file = path;
    QStringList parts;
    if (result.added)
        parts << plural(result.added, "certificat ajouté", "certificats ajoutés");
    if (result.modified)
        parts << plural(result.modified, "modifié", "modifiés");
    if (result.cancelled)
        parts << plural(result.cancelled, "annulé", "annulés");
    result.message =
        QStringLiteral("Fichier écrit : %1 (%2).").arg(fileName, parts.join(QStringLiteral(", "))) +
        leftOutText();
    return result;
}
