#include "journals/AnnexIFromSalaries.h"

#include "data/JobRun.h"
#include "data/TDatadeclaration.h"
#include "journals/PayrollError.h"

std::vector<AnnexIEmployee> readSalaryJournal(TDatadeclaration &dm, const CompanyScope &scope) {
    bool isYear = false;
    const int year = scope.exercice.toInt(&isYear);
    if (!isYear)
        throw PayrollError(QStringLiteral("L'exercice « %1 » n'est pas une année.").arg(scope.exercice));
    auto query = dm.newQuery(QStringLiteral("annexeisalaires"));
    query->setSql(QStringLiteral(
        "select R.MATRICULE, max(R.NOMPRENOM), sum(R.REVENUIMPOSABLE), sum(R.AVANTAGENATURE), "
        "sum(R.REVENUREINVESTI), sum(R.RETENUE), sum(R.RETENUE20), sum(R.CONTRIBUTIONSOCIALE), "
        "sum(R.REDEVANCECOMPENSATION), count(P.MATRICULE), max(P.TYPEIDENTIFIANT), max(P.IDENTIFIANT), "
        "max(P.NOMPRENOM), max(P.EMPLOIOCCUPE), max(P.ADRESSE), max(P.ETATCIVIL), max(P.ENFANT), "
        "max(P.DATEDEBUT), max(P.DATEFIN) from RETENUEPERSONNEL R left join PERSONNEL P "
        "on P.MATRICULE = R.MATRICULE where R.CODESOCIETE = :code and R.EXERCICE = :exercice "
        "group by R.MATRICULE order by R.MATRICULE"));
    query->setScope(scope);
    query->open();
    std::vector<AnnexIEmployee> employees;
    employees.reserve(static_cast<std::size_t>(query->rowCount()));
    for (int row = 0; row < query->rowCount(); ++row) {
        auto at = [&](int field) { return query->valueAt(row, field); };
        auto amount = [&](int field) { return at(field).toDouble(); }; // an empty sum is 0
        AnnexIEmployee e;
        e.matricule = at(0).toString().trimmed();
        e.revenuImposable = amount(2);
        e.avantageNature = amount(3);
        e.revenuReinvesti = amount(4);
        e.retenue = amount(5);
        e.retenue20 = amount(6);
        e.contribution = amount(7);
        e.redevance = amount(8);
        // The net paid as the journal shows it, month by month.
        e.net = e.revenuImposable + e.avantageNature - e.retenue - e.contribution - e.retenue20;
        if (at(9).toInt() == 0) {
            // Not in PERSONNEL: named by the journal's name, refused for want of an identity.
            e.nomPrenom = at(1).toString();
            e.identityKnown = false;
        } else {
            const QString type = at(10).toString().trimmed();
            e.typeIdentifiant = type.isEmpty() ? QStringLiteral("2") : type;
            e.identifiant = at(11).toString();
            e.nomPrenom = at(12).toString();
            e.emploi = at(13).toString();
            e.adresse = at(14).toString();
            e.etatCivil = at(15).toString().trimmed();
            e.etatCivilSource = e.etatCivil;
            e.enfants = at(16).toInt();
            e.debut = periodStart(at(17).toDate(), year);
            e.fin = periodEnd(at(18).toDate(), year);
        }
        employees.push_back(std::move(e));
    }
    return employees;
}

AnnexIReplacement annexIFromSalaries(TDatadeclaration &dm, const CompanyScope &scope) {
    static const JobKind kSalariesJob{"SALAIRES", "la reprise des retenues sur salaires dans l'annexe I",
                                      false};
    return replaceAnnexI(dm, scope, readSalaryJournal(dm, scope), kSalariesJob);
}
