#include "journals/AnnexIReplacement.h"

#include "data/ControlCharacters.h"

#include "annexes/AnnexData.h"
#include "data/AppError.h"
#include "data/FbStatement.h"
#include "data/JobRun.h"
#include "data/TDatadeclaration.h"
#include "data/UnitOfWork.h"
#include "data/Win1252.h"

namespace {

constexpr int kIdentifierWidth = 13;
constexpr int kNameWidth = 40;
constexpr int kJobWidth = 40;
constexpr int kAddressWidth = 120;
// What Annex I holds for an employee whose occupation the source leaves empty.
constexpr const char *kNoJob = "xxxxxxxxxxx";

// The value without its surrounding blanks, then blanks up to the column's width; never longer.
QString padded(const QString &text, int width) {
    return text.trimmed().left(width).leftJustified(width, QLatin1Char(' '));
}

QString dayText(const QDate &d) {
    return d.toString(QStringLiteral("dd/MM/yyyy"));
}

QStringList faultsOf(const AnnexIEmployee &e) {
    QStringList faults;
    if (!e.identityKnown)
        return {QStringLiteral("absent du fichier du personnel (identité inconnue)")};
    if (e.etatCivil.size() != 1 || !QStringLiteral("1234").contains(e.etatCivil))
        faults << QStringLiteral("état civil « %1 » inconnu").arg(e.etatCivilSource.trimmed());
    if (e.nomPrenom.trimmed().isEmpty())
        faults << QStringLiteral("nom et prénom manquants");
    const QString identifier = e.identifiant.trimmed();
    if (identifier.isEmpty())
        faults << QStringLiteral("identifiant (N° CIN) manquant");
    else if (identifier.size() > kIdentifierWidth)
        faults << QStringLiteral("identifiant « %1 » de plus de 13 caractères").arg(identifier);
    if (e.typeIdentifiant != QLatin1String("2") && e.typeIdentifiant != QLatin1String("3"))
        faults << QStringLiteral("type d'identifiant « %1 » (2 ou 3 attendu)").arg(e.typeIdentifiant);
    // Texts that would split or shift the declaration's fixed records, or that WIN1252 cannot store.
    const std::pair<const char *, const QString *> texts[] = {{"le nom (NOMPRENOM)", &e.nomPrenom},
                                                              {"l'identifiant (CIN)", &e.identifiant},
                                                              {"l'adresse (ADRESSE)", &e.adresse},
                                                              {"l'emploi (FONCTION)", &e.emploi}};
    for (const auto &[what, text] : texts) {
        if (const qsizetype at = controlchars::indexIn(*text); at >= 0) {
            faults << QStringLiteral("%1 contient %2")
                          .arg(QString::fromUtf8(what), controlchars::describe(*text, at));
            continue;
        }
        bool encodable = true;
        win1252::encode(*text, &encodable);
        if (!encodable)
            faults << QStringLiteral(
                          "%1 « %2 » contient des caractères que la base (WIN1252) ne peut pas enregistrer")
                          .arg(QString::fromUtf8(what), text->trimmed());
    }
    if (e.debut.isValid() && e.fin.isValid() && e.fin < e.debut)
        faults << QStringLiteral("fin de la période de travail (%1) avant son début (%2)")
                      .arg(dayText(e.fin), dayText(e.debut));
    return faults;
}

const char *const kInsert =
    "insert into ANNEXEI (CODESOCIETE, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, IDENTIFIANTBENEFICIAIRE, "
    "NOMPRENOM, EMPLOIOCCUPE, ADRESSE, ETATCIVIL, ENFANT, DATEDEBUT, DATEFIN, NBJOURS, REVENUIMPOSABLE, "
    "AVANTAGENATURE, TOTALREVENU, REVENUREINVESTI, RETENUEOPERES, RETENUES20, RETENUECONJONCTURELLE, "
    "REDEVANCECOMPENSATION, MONTANTNET) values (:code, :exercice, :numero, :type, :identifiant, :nom, "
    ":emploi, :adresse, :etatcivil, :enfant, :debut, :fin, :nbjours, :revenu, :avantage, :total, :reinvesti, "
    ":retenue, :retenue20, :contribution, :redevance, :net)";

} // namespace

QDate periodStart(const QDate &hired, int year) {
    const QDate first(year, 1, 1);
    return hired.isValid() && hired.year() >= year ? hired : first;
}

QDate periodEnd(const QDate &left, int year) {
    const QDate last(year, 12, 31);
    return left.isValid() && left <= last ? left : last;
}

QStringList annexIRefusals(const std::vector<AnnexIEmployee> &employees) {
    QStringList refusals;
    for (const AnnexIEmployee &e : employees) {
        const QStringList faults = faultsOf(e);
        if (faults.isEmpty())
            continue;
        // A name or number holding a line break is shown with it named, on the refusal's one line.
        const QString name = controlchars::shown(e.nomPrenom.trimmed());
        refusals << QStringLiteral("Matricule %1%2 : %3")
                        .arg(controlchars::shown(e.matricule.trimmed()),
                             name.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(name),
                             faults.join(QStringLiteral(" ; ")));
    }
    return refusals;
}

AnnexIReplacement replaceAnnexI(TDatadeclaration &dm, const CompanyScope &scope,
                                const std::vector<AnnexIEmployee> &employees, const JobKind &jobKind) {
    AnnexIReplacement result;
    result.refusals = annexIRefusals(employees);
    if (!result.done())
        return result;
    if (annexData(dm).iannexei.isEditing())
        throw AppError(QStringLiteral("Une ligne de l'annexe I est en cours de saisie : validez-la ou "
                                      "abandonnez-la avant de remplacer l'annexe I."));

    FbTransaction &transaction = dm.IBTransaction1;
    JobRun job(transaction, jobKind, scope);
    UnitOfWork unit(transaction);
    FbStatement remove(transaction);
    remove.prepare(QStringLiteral("delete from ANNEXEI where CODESOCIETE = :code and EXERCICE = :exercice"));
    remove.setParameter(QStringLiteral("code"), scope.code);
    remove.setParameter(QStringLiteral("exercice"), scope.exercice);
    remove.execute();

    FbStatement insert(transaction);
    insert.prepare(QLatin1String(kInsert));
    insert.setParameter(QStringLiteral("code"), scope.code);
    insert.setParameter(QStringLiteral("exercice"), scope.exercice);
    int number = 0;
    for (const AnnexIEmployee &e : employees) {
        const QString job = e.emploi.trimmed().isEmpty() ? QLatin1String(kNoJob) : e.emploi;
        const QVariant debut = e.debut.isValid() ? QVariant(e.debut) : QVariant();
        const QVariant fin = e.fin.isValid() ? QVariant(e.fin) : QVariant();
        const double days = e.debut.isValid() && e.fin.isValid() ? e.debut.daysTo(e.fin) + 1.0 : 0.0;
        const std::pair<const char *, QVariant> values[] = {
            {"numero", ++number},
            {"type", e.typeIdentifiant},
            {"identifiant", padded(e.identifiant, kIdentifierWidth)},
            {"nom", e.nomPrenom.left(kNameWidth)},
            {"emploi", padded(job, kJobWidth)},
            {"adresse", padded(e.adresse, kAddressWidth)},
            {"etatcivil", e.etatCivil},
            {"enfant", e.enfants},
            {"debut", debut},
            {"fin", fin},
            {"nbjours", days},
            {"revenu", e.revenuImposable},
            {"avantage", e.avantageNature},
            {"total", e.revenuImposable + e.avantageNature},
            {"reinvesti", e.revenuReinvesti},
            {"retenue", e.retenue},
            {"retenue20", e.retenue20},
            {"contribution", e.contribution},
            {"redevance", e.redevance},
            {"net", e.net},
        };
        for (const auto &[name, value] : values)
            insert.setParameter(QLatin1String(name), value);
        insert.execute();
    }
    job.record(QStringLiteral("%1 ligne(s) dans l'annexe I").arg(number));
    job.commit(unit);
    result.rowsWritten = number;
    // The windows' Annex I shows the new rows.
    if (annexData(dm).iannexei.isOpen())
        annexData(dm).iannexei.reopen();
    return result;
}
