/*
 * Works in three passes: it reads the period's rebates in NUMERO order, checks every row and
 * gathers every problem before deciding; then it folds the accepted rows into Beneficiary entries
 * keyed by trimmed identifier type and identifier, in the order each key is first met; last, it
 * appends one Annex VI row per entry inside a UnitOfWork. That unit is committed only after the
 * last row is posted, and every failure throws before the commit. The result counts the rows read
 * and the rows posted, and the window's Annex VI dataset is read again at the end.
 */
#include "annexes/AnnexVIFromRebates.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexDefinitions.h"
#include "data/DbError.h"
#include "data/TDatadeclaration.h"
#include "data/UnitOfWork.h"

#include <QHash>
#include <memory>
#include <vector>

namespace {

// Format of the dates in the messages, day/month/four-digit year.
const QString kDate = QStringLiteral("dd/MM/yyyy");

// The rebate amounts and the Annex VI columns they are summed into.
struct AmountColumn {
    const char *rebate;
    const char *annex;
};
// Each pair is a rebate column and the annex column it is summed into; the array's order is the
// index into Beneficiary::amounts and into every loop over the amounts.
constexpr AmountColumn kAmounts[] = {
    {"MONTANTRISTOURNE", "MONTANTRISTOURNES"},
    {"VENTEPERSONNEPHYSIQUE", "MONTANTPPFORFAITAIRE"},
    {"AVANCEIMPOTPP", "AVANCEPPFORFAITAIRE"},
    {"MONTANTESPECE", "MONTESPECEMARCHANDISE"},
};
constexpr int kAmountCount = static_cast<int>(std::size(kAmounts));

// The Annex VI amounts no rebate feeds: 0 in every row written.
constexpr const char *kOtherAmounts[] = {"MONTANTJEUX", "RETENUEJEUX", "MONTANTINF20000", "RETENUEINF20000"};

// One beneficiary's rebates summed; its identity is that of its last rebate.
struct Beneficiary {
    QString identifierType, identifier, name, activity, address, person;
    // Zero-initialised so that the first rebate of a beneficiary is added with += like every later
    // one.
    double amounts[kAmountCount] = {};
};

// Names a refused rebate in the message by its NUMERO, its DATERISTOURNE in kDate format and the
// CODE of its third party.
QString rebateLabel(const Dataset &q, int row) {
    const QDate date = q.valueAt(row, QStringLiteral("DATERISTOURNE")).toDate();
    return QStringLiteral("Ristourne N°%1 du %2 (tiers %3)")
        .arg(q.valueAt(row, QStringLiteral("NUMERO")).toString(), date.toString(kDate),
             q.valueAt(row, QStringLiteral("CODE")).toString());
}

// What keeps a rebate out of the annex; empty when it can go in.
QStringList problemsOf(const Dataset &q, int row) {
    QStringList problems;
    const auto text = [&](const char *column) {
        return q.valueAt(row, QLatin1String(column)).toString().trimmed();
    };
    const QString type = text("TYPEIDENTIFIANT");
    // After trimming, the type must be exactly one character among 1 to 4: "3" passes, while ""
    // and "12" fail; the size test is needed because "1234" contains "12".
    if (type.size() != 1 || !QStringLiteral("1234").contains(type))
        problems << QStringLiteral("le type d'identifiant est vide ou inconnu (« %1 »)").arg(type);
    if (text("IDENTIFIANT").isEmpty())
        problems << QStringLiteral("l'identifiant du bénéficiaire est vide");
    if (text("NOMBENEFICIARE").isEmpty())
        problems << QStringLiteral("le nom du bénéficiaire est vide");
    bool any = false;
    for (const AmountColumn &a : kAmounts) {
        const double amount = q.valueAt(row, QLatin1String(a.rebate)).toDouble();
        // A negative amount is reported by its rebate column name, and it still counts as an
        // amount, so such a row gets no "aucun montant"; only a row whose four amounts are all 0
        // gets that.
        if (amount < 0)
            problems << QStringLiteral("le montant %1 est négatif").arg(QLatin1String(a.rebate));
        any = any || amount != 0;
    }
    if (!any)
        problems << QStringLiteral("aucun montant");
    return problems;
}

// Shows at most 20 problems: with 25, the message lists 20 of them and then "… et 5 autres.".
[[noreturn]] void stop(const QStringList &problems) {
    constexpr int kShown = 20;
    QStringList shown = problems.mid(0, kShown);
    if (problems.size() > kShown)
        shown << QStringLiteral("… et %1 autres.").arg(problems.size() - kShown);
    throw AnnexVIFromRebatesError(
        QStringLiteral("La création de l'annexe VI est arrêtée ; aucune ligne n'a été écrite :\n") +
        shown.join(QLatin1Char('\n')));
}

} // namespace

QString AnnexVIFromRebatesResult::message() const {
    return QStringLiteral("%1 ristourne(s) lue(s), %2 ligne(s) écrite(s) dans l'Annexe VI.")
        .arg(rebates)
        .arg(rows);
}

AnnexVIFromRebatesResult createAnnexVIFromRebates(TDatadeclaration &dm, const CompanyScope &company,
                                                  const QDate &from, const QDate &to) {
    // The period and the company are checked before any query is run.
    if (!from.isValid() || !to.isValid())
        throw AnnexVIFromRebatesError(
            QStringLiteral("La période n'est pas valide : les dates « Du » et « Au » "
                           "sont obligatoires."));
    if (from > to)
        throw AnnexVIFromRebatesError(QStringLiteral("La date « Du » (%1) est postérieure à la date « Au » "
                                                     "(%2) : aucune ligne n'a été écrite.")
                                          .arg(from.toString(kDate), to.toString(kDate)));
    // A code or year that is blank once trimmed counts as no company.
    if (company.code.trimmed().isEmpty() || company.exercice.trimmed().isEmpty())
        throw AnnexVIFromRebatesError(
            QStringLiteral("Aucune société n'est choisie : aucune ligne n'a été écrite."));

    auto q = dm.newQuery(QStringLiteral("ristournesannexevi"));
    // BETWEEN includes both dates; ordering by NUMERO makes the highest-numbered rebate of a
    // beneficiary the one whose identity is kept.
    q->setSql(QStringLiteral("select * from RISTOURNE where codesociete=:code and exercice=:exercice "
                             "and DATERISTOURNE between :datedu and :dateau order by NUMERO"));
    q->setScope(company);
    q->setParam(QStringLiteral("datedu"), from);
    q->setParam(QStringLiteral("dateau"), to);
    q->open();

    AnnexVIFromRebatesResult result;
    // Counts every rebate read, refused ones included; when any row is refused, stop() throws and
    // this count is never returned.
    result.rebates = q->rowCount();
    QStringList problems;
    std::vector<Beneficiary> beneficiaries;
    QHash<QString, std::size_t> byIdentifier;
    for (int row = 0; row < q->rowCount(); ++row) {
        // A refused row is skipped but the loop goes on, so a single run reports every refused
        // rebate.
        const QStringList refused = problemsOf(*q, row);
        if (!refused.isEmpty()) {
            problems << rebateLabel(*q, row) + QStringLiteral(" : ") + refused.join(QStringLiteral(", ")) +
                            QLatin1Char('.');
            continue;
        }
        const auto text = [&](const char *column) {
            return q->valueAt(row, QLatin1String(column)).toString();
        };
        // Trimming in the key groups " 123" with "123"; the same identifier under types "1" and
        // "2" gives two beneficiaries.
        const QString key =
            text("TYPEIDENTIFIANT").trimmed() + QLatin1Char('|') + text("IDENTIFIANT").trimmed();
        auto found = byIdentifier.constFind(key);
        if (found == byIdentifier.constEnd()) {
            // The index is inserted before emplace_back, so it equals the new entry's position:
            // the first beneficiary gets 0, the next 1.
            found = byIdentifier.insert(key, beneficiaries.size());
            beneficiaries.emplace_back();
        }
        Beneficiary &b = beneficiaries[*found];
        b.identifierType = text("TYPEIDENTIFIANT").trimmed();
        b.identifier = text("IDENTIFIANT");
        b.name = text("NOMBENEFICIARE");
        b.activity = text("ACTIVITE");
        b.address = text("ADRESSE");
        // A person kind that is blank after trimming is written as null.
        b.person = text("PHYSIQUEMORALE").trimmed();
        for (int a = 0; a < kAmountCount; ++a)
            b.amounts[a] += q->valueAt(row, QLatin1String(kAmounts[a].rebate)).toDouble();
    }
    // Throws before the unit of work is opened, so nothing is written.
    if (!problems.isEmpty())
        stop(problems);

    const AnnexDefinition &annex = annexDefinition(6);
    const QString table = QLatin1String(annex.table);
    {
        UnitOfWork unit(dm.IBTransaction1);
        // The scope set below is the one that the numbering rule of annexes/AnnexRules.cpp reads
        // for a dataset whose scope is set, so the new rows follow the company's existing numbers
        // for that year.
        auto target = dm.newTableDataset(QStringLiteral("ristournesversannexevi"), table, dm.writeKey(table));
        target->setSql(
            QStringLiteral("select * from ANNEXEVI where IDENTIFIANT=:code and exercice=:exercice"));
        target->setScope(company);
        target->open();
        for (const Beneficiary &b : beneficiaries) {
            try {
                // append() runs the dataset's new-row rules first; the values set next override
                // any that a rule already put in these columns.
                target->append();
                const QList<QPair<const char *, QVariant>> values = {
                    {"IDENTIFIANT", company.code},
                    {"EXERCICE", company.exercice},
                    {"TYPEIDENTIFIANT", b.identifierType},
                    {"IDENTIFIANTBENEFICIAIRE", b.identifier},
                    {"RAISONSOCIALE", b.name},
                    {"ACTIVITE", b.activity},
                    {"ADRESSE", b.address},
                    {"PHYSIQUEMORALE", b.person.isEmpty() ? QVariant() : QVariant(b.person)},
                };
                for (const auto &[column, value] : values)
                    target->setValue(QLatin1String(column), value);
                for (int a = 0; a < kAmountCount; ++a)
                    target->setValue(QLatin1String(kAmounts[a].annex), b.amounts[a]);
                for (const char *column : kOtherAmounts)
                    target->setValue(QLatin1String(column), 0.0);
                target->post();
            } catch (const DbError &e) {
                target->cancel();
                throw AnnexVIFromRebatesError(
                    QStringLiteral("La création de l'annexe VI est arrêtée ; aucune ligne n'a été écrite :\n"
                                   "bénéficiaire %1 (%2) : %3")
                        .arg(b.identifier.trimmed(), b.name.trimmed(), e.message()));
            }
            ++result.rows;
        }
        // Reached only when every beneficiary's row has been posted.
        unit.commit();
    }

    // The windows' Annex VI dataset shows the new rows.
    Dataset &shown = annexData(dm).annex(6);
    // A dataset that is being edited is left alone, so an entry in progress in the window is not
    // discarded.
    if (shown.isOpen() && !shown.isEditing())
        shown.reopen();
    return result;
}
