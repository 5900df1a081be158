#include "annexes/AnnexCreation.h"

#include "annexes/AnnexDefinitions.h"
#include "annexes/WithholdingMapping.h"
#include "data/DbError.h"
#include "data/TDatadeclaration.h"
#include "data/UnitOfWork.h"
#include "reference/Companies.h"

#include <QHash>
#include <memory>

namespace {

// The journal lines of the range, with their third party; a line whose third party is gone is left out.
const QStringList kJournalQuery = {
    QStringLiteral("select tiers.CODE, tiers.IDENTIFIANT, tiers.ACTIVITE, tiers.ADRESSE, "
                   "tiers.NOMBENEFICIAIRE, tiers.PHYSIQUEMORALE, tiers.TYPEIDENTIFIANT, "
                   "rtenuealasource.MONTANTBRUT, rtenuealasource.MONTANTRETENUE, rtenuealasource.TAUX, "
                   "rtenuealasource.TYPEMONTANTS, rtenuealasource.TYPERETENUE, "
                   "rtenuealasource.CATEGORIERETENUE"),
    QStringLiteral("from tiers join rtenuealasource on tiers.CODE = rtenuealasource.CODE"),
    QStringLiteral("where (rtenuealasource.dateretenue between :datedu and :dateau)"),
    QStringLiteral("and rtenuealasource.codesociete=:codesociete and rtenuealasource.exercice=:exercice"),
    QStringLiteral("order by code,typeretenue")};

// The lines of one third party and one type, summed; the rest is taken from the group's last line.
struct Group {
    int code = 0;
    int type = 0;
    double gross = 0;
    double withheld = 0;
    QVariant rate;
    QString kind;
    QString category;
    QString identifierType, identifier, name, address, activity, person;
};

struct CivilStatus {
    QString etatCivil;
    QVariant enfant;
};

// A row ready to be written: its annex, its values by column, and the group it comes from.
struct PendingRow {
    int annex;
    QList<QPair<QString, QVariant>> values;
    const Group *group;
};

const char *const kRomans[] = {"I", "II", "III", "IV", "V", "VI", "VII"};

QString whereOf(const Group &g, int annex) {
    return QStringLiteral("Tiers %1 (%2), type de retenue %3, Annexe %4")
        .arg(QString::number(g.code), g.name.trimmed(), QString::number(g.type),
             QLatin1String(kRomans[annex - 1]));
}

std::vector<Group> readGroups(TDatadeclaration &dm, const CompanyScope &company, const QDate &from,
                              const QDate &to, int *lines) {
    auto irecap = dm.newQuery(QStringLiteral("irecap"));
    irecap->setSql(kJournalQuery);
    irecap->setParam(QStringLiteral("datedu"), from);
    irecap->setParam(QStringLiteral("dateau"), to);
    irecap->setParam(QStringLiteral("codesociete"), company.code);
    irecap->setParam(QStringLiteral("exercice"), company.exercice);
    irecap->open();
    *lines = irecap->rowCount();

    const Dataset &q = *irecap;
    const int fCode = q.fieldIndex(QStringLiteral("CODE")),
              fType = q.fieldIndex(QStringLiteral("TYPERETENUE")),
              fGross = q.fieldIndex(QStringLiteral("MONTANTBRUT")),
              fWithheld = q.fieldIndex(QStringLiteral("MONTANTRETENUE")),
              fRate = q.fieldIndex(QStringLiteral("TAUX")),
              fKind = q.fieldIndex(QStringLiteral("TYPEMONTANTS")),
              fCategory = q.fieldIndex(QStringLiteral("CATEGORIERETENUE")),
              fIdType = q.fieldIndex(QStringLiteral("TYPEIDENTIFIANT")),
              fId = q.fieldIndex(QStringLiteral("IDENTIFIANT")),
              fName = q.fieldIndex(QStringLiteral("NOMBENEFICIAIRE")),
              fAddress = q.fieldIndex(QStringLiteral("ADRESSE")),
              fActivity = q.fieldIndex(QStringLiteral("ACTIVITE")),
              fPerson = q.fieldIndex(QStringLiteral("PHYSIQUEMORALE"));

    std::vector<Group> groups;
    for (int row = 0; row < q.rowCount(); ++row) {
        const int code = q.valueAt(row, fCode).toInt();
        const int type = q.valueAt(row, fType).toInt();
        if (groups.empty() || groups.back().code != code || groups.back().type != type) {
            groups.emplace_back();
            groups.back().code = code;
            groups.back().type = type;
        }
        Group &g = groups.back();
        g.gross += q.valueAt(row, fGross).toDouble(); // an empty amount counts as 0
        g.withheld += q.valueAt(row, fWithheld).toDouble();
        g.rate = q.valueAt(row, fRate);
        g.kind = q.valueAt(row, fKind).toString().trimmed();
        if (g.kind.isEmpty())
            g.kind = QStringLiteral("6");
        g.category = q.valueAt(row, fCategory).toString();
        g.identifierType = q.valueAt(row, fIdType).toString();
        g.identifier = q.valueAt(row, fId).toString();
        g.name = q.valueAt(row, fName).toString();
        g.address = q.valueAt(row, fAddress).toString();
        g.activity = q.valueAt(row, fActivity).toString();
        g.person = q.valueAt(row, fPerson).toString();
    }
    return groups;
}

// The civil status of the employees by identifier: an Annex I beneficiary is an employee of PERSONNEL whose
// IDENTIFIANT is the third party's identifier.
QHash<QString, CivilStatus> readCivilStatus(TDatadeclaration &dm) {
    auto q = dm.newQuery(QStringLiteral("etatcivil"));
    q->setSql(QStringLiteral("select IDENTIFIANT, ETATCIVIL, ENFANT from PERSONNEL order by MATRICULE"));
    q->open();
    QHash<QString, CivilStatus> status;
    for (int row = 0; row < q->rowCount(); ++row) {
        const QString id = q->valueAt(row, 0).toString().trimmed();
        if (!id.isEmpty() && !status.contains(id))
            status.insert(id, {q->valueAt(row, 1).toString().trimmed(), q->valueAt(row, 2)});
    }
    return status;
}

// The values of the row a route makes of a group, or the reason it cannot be written.
PendingRow rowOf(const Group &g, const WithholdingRoute &route, const QHash<QString, CivilStatus> &personnel,
                 QStringList *problems) {
    const AnnexDefinition &a = annexDefinition(route.annex);
    PendingRow row{route.annex, {}, &g};
    auto set = [&row](const QString &column, const QVariant &value) { row.values.append({column, value}); };

    // Every amount at 0 first (Annex IV's other rates too), then the group's own.
    for (const AnnexColumn &c : a.columns)
        if (c.field == AnnexField::Amount)
            set(QLatin1String(c.column), 0.0);
    if (route.annex == 4) {
        for (const char *rate :
             {"TAUXREMUNIRATIONS", "TAUXPLUSVALUE", "TAUXVALEURMOBILIERE", "TAUXPLUSVALUECESSION"})
            set(QLatin1String(rate), 0.0);
        set(QStringLiteral("TAUXMONTANT"), g.rate.isNull() ? QVariant(0.0) : g.rate);
    }

    const QList<QPair<QString, QString>> beneficiary = {
        {QStringLiteral("TYPEIDENTIFIANT"), g.identifierType},
        {QStringLiteral("IDENTIFIANTBENEFICIAIRE"), g.identifier},
        {QLatin1String(a.nameColumn), g.name},
        {QStringLiteral("ADRESSE"), g.address},
        {QLatin1String(a.activityColumn), g.activity}};
    for (const auto &[column, value] : beneficiary)
        set(column, value);
    if (route.annex >= 2)
        set(QStringLiteral("PHYSIQUEMORALE"), g.person);
    if (route.annex == 2 || route.annex == 4)
        set(QStringLiteral("TYPEMONTANTSERVIS"), g.kind);

    if (route.grossColumn)
        set(QLatin1String(route.grossColumn), g.gross);
    for (const char *column : route.withheldColumns)
        set(QLatin1String(column), g.withheld);
    set(QLatin1String(a.netColumn), g.gross - g.withheld);
    // Annex I's total taxable income, which the recap lines read, is the taxable income plus the benefits
    // in kind (0 here), as the edit window and the verification compute it.
    if (route.annex == 1)
        set(QStringLiteral("TOTALREVENU"), route.grossColumn ? g.gross : 0.0);
    for (const PresetValue &p : route.presets)
        set(QLatin1String(p.column), p.value);

    if (route.annex == 1) {
        const auto employee = personnel.constFind(g.identifier.trimmed());
        if (employee == personnel.constEnd() || employee->etatCivil.isEmpty()) {
            problems->append(whereOf(g, 1) +
                             QStringLiteral(" : aucun employé du personnel d'identifiant « %1 » ne donne "
                                            "l'état civil du bénéficiaire.")
                                 .arg(g.identifier.trimmed()));
        } else {
            set(QStringLiteral("ETATCIVIL"), employee->etatCivil);
            set(QStringLiteral("ENFANT"), employee->enfant.isNull() ? QVariant(0) : employee->enfant);
        }
    }

    // The texts the annex requires.
    for (const auto &[column, value] : row.values) {
        const AnnexColumn *c = a.find(column);
        if (c && (c->flags & Required) && c->field != AnnexField::Amount &&
            value.toString().trimmed().isEmpty())
            problems->append(whereOf(g, route.annex) +
                             QStringLiteral(" : le champ %1 (« %2 ») est vide chez le tiers.")
                                 .arg(column, QString::fromUtf8(c->label).trimmed()));
    }
    return row;
}

[[noreturn]] void stop(const QStringList &problems) {
    constexpr int kShown = 20;
    QStringList shown = problems.mid(0, kShown);
    if (problems.size() > kShown)
        shown << QStringLiteral("… et %1 autres.").arg(problems.size() - kShown);
    throw AnnexCreationError(
        QStringLiteral("La création des annexes est arrêtée ; aucune ligne n'a été écrite :\n") +
        shown.join(QLatin1Char('\n')));
}

} // namespace

AnnexCreationResult createAnnexes(TDatadeclaration &dm, const QDate &from, const QDate &to) {
    if (!from.isValid() || !to.isValid())
        throw AnnexCreationError(QStringLiteral("La période de création des annexes n'est pas valide : "
                                                "les dates « Du » et « Au » sont obligatoires."));
    if (from > to)
        throw AnnexCreationError(
            QStringLiteral("La date « Du » (%1) est postérieure à la date « Au » (%2) : "
                           "aucune ligne n'a été écrite.")
                .arg(from.toString(QStringLiteral("dd/MM/yyyy")), to.toString(QStringLiteral("dd/MM/yyyy"))));

    AnnexCreationResult result;
    if (findMarkedCompany(dm.Isociete)) {
        const ActiveCompany marked = companyOfRow(dm.Isociete);
        result.company = {marked.code, marked.exercice};
    }
    const std::vector<Group> groups = readGroups(dm, result.company, from, to, &result.lines);
    result.groups = static_cast<int>(groups.size());

    // Every group checked before anything is written.
    QHash<QString, CivilStatus> personnel;
    bool personnelRead = false;
    QStringList problems;
    std::vector<PendingRow> rows;
    for (const Group &g : groups) {
        for (const WithholdingRoute *route : routesFor(g.type, g.identifierType, g.category)) {
            if (route->annex == 1 && !personnelRead) {
                personnel = readCivilStatus(dm);
                personnelRead = true;
            }
            rows.push_back(rowOf(g, *route, personnel, &problems));
        }
    }
    if (!problems.isEmpty())
        stop(problems);

    // Written under the marked company and year, numbered within them; all or nothing.
    std::array<std::unique_ptr<Dataset>, 5> targets;
    {
        UnitOfWork unit(dm.IBTransaction1);
        for (const PendingRow &row : rows) {
            std::unique_ptr<Dataset> &target = targets[row.annex - 1];
            const AnnexDefinition &a = annexDefinition(row.annex);
            if (!target) {
                const QString table = QLatin1String(a.table);
                target = dm.newTableDataset(QStringLiteral("creation") + QLatin1String(a.roman), table,
                                            dm.writeKey(table));
                target->setSql(QStringLiteral("select * from %1 where %2=:code and exercice=:exercice")
                                   .arg(table, QLatin1String(a.companyColumn)));
                target->setScope(result.company);
                target->open();
            }
            try {
                target->append();
                for (const auto &[column, value] : row.values)
                    target->setValue(column, value);
                target->post();
            } catch (const DbError &e) {
                target->cancel();
                throw AnnexCreationError(
                    QStringLiteral("La création des annexes est arrêtée ; aucune ligne n'a été écrite :\n") +
                    whereOf(*row.group, row.annex) + QStringLiteral(" : ") + e.message());
            }
            ++result.rowsPerAnnex[row.annex - 1];
        }
        unit.commit();
    }

    // The windows' annex datasets show the new rows.
    for (int annex = 1; annex <= 7; ++annex) {
        Dataset &ds = dm.annex(annex);
        if (ds.isOpen() && !ds.isEditing())
            ds.reopen();
    }
    return result;
}
