#include "tej/TejGeneration.h"

#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "declaration/CompanyRow.h"
#include "tej/TejError.h"
#include "tej/TejFileCheck.h"
#include "tej/TejText.h"
#include "tej/TejWriter.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QSaveFile>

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

struct Sent {
    QString reference;
    int sequence = 0;
    QString exercice;
    int numero = 0;
    QString month;
    QString digest;
    bool cancelled = false;
};

std::vector<Sent> readSent(TDatadeclaration &dm, const QString &code) {
    auto q = dm.newQuery(QStringLiteral("tejSent"));
    q->setSql(QStringLiteral("select REFERENCE, SEQUENCE, EXERCICE, NUMERO, MOIS, EMPREINTE, ANNULE from "
                             "TEJCERTIFICAT where CODESOCIETE = :code order by SEQUENCE"));
    q->setParam(QStringLiteral("code"), code);
    q->open();
    std::vector<Sent> sent;
    sent.reserve(q->rowCount());
    for (int r = 0; r < q->rowCount(); ++r)
        sent.push_back({q->valueAt(r, 0).toString().trimmed(), q->valueAt(r, 1).toInt(),
                        q->valueAt(r, 2).toString(), q->valueAt(r, 3).toInt(), q->valueAt(r, 4).toString(),
                        q->valueAt(r, 5).toString().trimmed(),
                        q->valueAt(r, 6).toString() == QLatin1String("O")});
    return sent;
}

using HeaderKey = QPair<QString, int>;

// The certificates not cancelled, by the header they were made from.
QHash<HeaderKey, const Sent *> liveCertificates(const std::vector<Sent> &sent) {
    QHash<HeaderKey, const Sent *> live;
    for (const Sent &s : sent)
        if (!s.cancelled)
            live.insert({s.exercice, s.numero}, &s);
    return live;
}

QString monthKey(int year, int month) {
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
}

QString plural(int n, const char *one, const char *many) {
    return QStringLiteral("%1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
}

// Records what the file carries, in the unit of work of the generation.
void recordSent(TDatadeclaration &dm, const QString &code, const TejFileContent &content,
                const QString &month, const QString &fileName) {
    FbTransaction &t = dm.IBTransaction1;
    t.ensureStarted();
    const QDate today = QDate::currentDate();
    const QString acte = QString::number(content.acte);
    if (!content.added.empty()) {
        FbStatement insert(t);
        insert.prepare(QStringLiteral(
            "insert into TEJCERTIFICAT (CODESOCIETE, REFERENCE, SEQUENCE, EXERCICE, NUMERO, MOIS, FICHIER, "
            "DATEENVOI, ACTE, EMPREINTE, ANNULE) values (:code, :reference, :sequence, :exercice, :numero, "
            ":mois, :fichier, :dateenvoi, :acte, :empreinte, 'N')"));
        for (const TejCertificate &c : content.added) {
            insert.setParameter(QStringLiteral("code"), code);
            insert.setParameter(QStringLiteral("reference"), c.reference);
            insert.setParameter(QStringLiteral("sequence"), c.reference.section(QLatin1Char('-'), 1).toInt());
            insert.setParameter(QStringLiteral("exercice"), c.exercice);
            insert.setParameter(QStringLiteral("numero"), c.numero);
            insert.setParameter(QStringLiteral("mois"), month);
            insert.setParameter(QStringLiteral("fichier"), fileName);
            insert.setParameter(QStringLiteral("dateenvoi"), today);
            insert.setParameter(QStringLiteral("acte"), acte);
            insert.setParameter(QStringLiteral("empreinte"), tejCertificateDigest(c));
            insert.execute();
        }
    }
    FbStatement update(t);
    update.prepare(QStringLiteral(
        "update TEJCERTIFICAT set FICHIER = :fichier, DATEENVOI = :dateenvoi, ACTE = :acte, EMPREINTE = "
        ":empreinte, ANNULE = :annule where CODESOCIETE = :code and REFERENCE = :reference"));
    auto updateOne = [&](const QString &reference, const QVariant &digest, const char *cancelled) {
        update.setParameter(QStringLiteral("fichier"), fileName);
        update.setParameter(QStringLiteral("dateenvoi"), today);
        update.setParameter(QStringLiteral("acte"), acte);
        update.setParameter(QStringLiteral("empreinte"), digest);
        update.setParameter(QStringLiteral("annule"), QLatin1String(cancelled));
        update.setParameter(QStringLiteral("code"), code);
        update.setParameter(QStringLiteral("reference"), reference);
        update.execute();
    };
    for (const TejCertificate &c : content.modified)
        updateOne(c.reference, tejCertificateDigest(c), "N");
    for (const QString &reference : content.cancelled)
        updateOne(reference, QVariant(), "O");
}

} // namespace

std::vector<TejHeader> tejMonthOfMarkedCompany(TDatadeclaration &dm, int year, int month,
                                               std::vector<TejSentState> *sent) {
    const Declarant declarant = markedDeclarant(dm);
    std::vector<TejHeader> headers = readTejMonth(dm, declarant.code, year, month);
    if (sent) {
        const std::vector<Sent> all = readSent(dm, declarant.code);
        const auto live = liveCertificates(all);
        sent->clear();
        for (const TejHeader &h : headers) {
            const Sent *s = live.value({h.exercice, h.numero});
            TejSentState state;
            if (s) {
                state.reference = s->reference;
                if (h.certificate) {
                    TejCertificate c = *h.certificate;
                    c.reference = s->reference;
                    state.changed = tejCertificateDigest(c) != s->digest;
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
    std::vector<TejHeader> headers = readTejMonth(dm, declarant.code, request.year, request.month);
    const std::vector<Sent> sent = readSent(dm, declarant.code);
    const QHash<HeaderKey, const Sent *> live = liveCertificates(sent);
    const QString month = monthKey(request.year, request.month);
    const bool initialDone =
        std::any_of(sent.begin(), sent.end(), [&](const Sent &s) { return s.month == month; });

    TejResult result;
    TejFileContent content;
    content.declarantTaxNumber = declarant.taxNumber;
    content.declarantCategory = declarant.category;
    content.acte = request.rectificative ? 1 : 0;
    content.year = request.year;
    content.month = request.month;

    QSet<HeaderKey> inMonth;
    std::vector<TejCertificate> fresh;
    for (TejHeader &h : headers) {
        inMonth.insert({h.exercice, h.numero});
        const Sent *s = live.value({h.exercice, h.numero});
        if (!h.certificate) {
            result.leftOut.push_back(h);
            continue;
        }
        if (!s) {
            fresh.push_back(*h.certificate);
        } else if (s->month == month) {
            TejCertificate c = *h.certificate;
            c.reference = s->reference;
            if (tejCertificateDigest(c) != s->digest)
                content.modified.push_back(std::move(c));
        }
        // A header sent in another month and now dated in this one waits for its cancellation there.
    }
    for (const Sent &s : sent)
        if (!s.cancelled && s.month == month && !inMonth.contains({s.exercice, s.numero}))
            content.cancelled << s.reference;

    const QString monthText =
        QStringLiteral("%1/%2").arg(request.month, 2, 10, QLatin1Char('0')).arg(request.year);
    const QString leftOutText =
        result.leftOut.empty()
            ? QString()
            : QStringLiteral(" %1 de côté faute de données.")
                  .arg(plural(static_cast<int>(result.leftOut.size()), "en-tête laissé", "en-têtes laissés"));
    if (!request.rectificative) {
        if (initialDone) {
            result.message =
                fresh.empty()
                    ? QStringLiteral(
                          "Le fichier initial de %1 a déjà été produit et aucun nouveau certificat "
                          "n'est à envoyer : aucun fichier écrit.")
                          .arg(monthText)
                    : QStringLiteral("Le fichier initial de %1 a déjà été produit : %2 iront dans le fichier "
                                     "rectificatif. Aucun fichier écrit.")
                          .arg(monthText, plural(static_cast<int>(fresh.size()), "nouveau certificat",
                                                 "nouveaux certificats"));
            result.message += leftOutText;
            return result;
        }
        content.modified.clear();
        content.cancelled.clear();
    } else if (!initialDone) {
        result.message = QStringLiteral("Aucun fichier initial n'a été produit pour %1 : générez d'abord le "
                                        "fichier initial. Aucun fichier écrit.")
                             .arg(monthText) +
                         leftOutText;
        return result;
    }
    content.added = std::move(fresh);
    if (content.added.empty() && content.modified.empty() && content.cancelled.isEmpty()) {
        result.message =
            QStringLiteral("Aucun certificat à envoyer pour %1 : aucun fichier écrit.").arg(monthText) +
            leftOutText;
        return result;
    }

    // References: a number that only grows for the company, never given twice.
    int sequence = 0;
    for (const Sent &s : sent)
        sequence = std::max(sequence, s.sequence);
    for (TejCertificate &c : content.added)
        c.reference = QStringLiteral("%1-%2").arg(request.year).arg(++sequence, 6, 10, QLatin1Char('0'));

    const QByteArray xml = tejFileXml(content);
    const QString fileName = content.fileName();
    const QStringList problems = checkTejFile(xml, fileName);
    if (!problems.isEmpty())
        throw TejError(QStringLiteral("Le fichier %1 ne passe pas le contrôle ; rien n'a été écrit :\n%2")
                           .arg(fileName, problems.mid(0, 10).join(QLatin1Char('\n'))));

    const QString path = QDir(request.folder).filePath(fileName);
    UnitOfWork unit(dm.IBTransaction1);
    recordSent(dm, declarant.code, content, month, fileName);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml) != xml.size() || !file.commit())
        throw TejError(QStringLiteral("Impossible d'écrire %1 : %2").arg(path, file.errorString()));
    try {
        unit.commit();
    } catch (...) {
        QFile::remove(path);
        throw;
    }

    result.file = path;
    result.added = static_cast<int>(content.added.size());
    result.modified = static_cast<int>(content.modified.size());
    result.cancelled = static_cast<int>(content.cancelled.size());
    QStringList parts;
    if (result.added)
        parts << plural(result.added, "certificat ajouté", "certificats ajoutés");
    if (result.modified)
        parts << plural(result.modified, "modifié", "modifiés");
    if (result.cancelled)
        parts << plural(result.cancelled, "annulé", "annulés");
    result.message =
        QStringLiteral("Fichier écrit : %1 (%2).").arg(fileName, parts.join(QStringLiteral(", "))) +
        leftOutText;
    return result;
}
