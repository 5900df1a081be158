/*
 * Carries out the withholding journal's operations on a header of RTENUEALASOURCERECAP and its
 * lines in RTENUEALASOURCE, with every statement sent through the local `run` helper on a fresh
 * "journal" query of the data module. The operations that write open a UnitOfWork on
 * IBTransaction1 and commit it at the end. The dependent-table helpers run inside that same unit,
 * so side tables change together with the header or lines they follow. The other functions read
 * header totals, copy values into a row in entry, or give the export statement.
 */
#include "journals/SupplierJournal.h"

#include "data/AppError.h"
#include "data/Dependents.h"
#include "data/TDatadeclaration.h"
#include "data/UnitOfWork.h"

#include <QDate>
#include <QVariantMap>

namespace {

// Both tables carry the company, year and number columns, so one where clause serves headers and
// lines; its parameter names are the keys `keyOf` builds.
const QString kLinesOfHeader = QStringLiteral("codesociete=:code and exercice=:exercice and numero=:numero");
const QString kHeaders = QStringLiteral("RTENUEALASOURCERECAP");
const QString kLines = QStringLiteral("RTENUEALASOURCE");
// The column order matches the QVariantList keys built below (company, year, number), which the
// dependent-table helpers pair with these names.
const QStringList kHeaderKey = {QStringLiteral("CODESOCIETE"), QStringLiteral("EXERCICE"),
                                QStringLiteral("NUMERO")};

// Runs a statement with its parameters in the shared transaction; the query stays for its rows.
std::unique_ptr<Dataset> run(TDatadeclaration &dm, const QString &sql, const QVariantMap &params = {}) {
    // Each call makes its own query, and the returned Dataset owns it. Updates and the purge
    // procedure also pass through `open`, and their callers ignore the result.
    auto query = dm.newQuery(QStringLiteral("journal"));
    query->setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it)
        query->setParam(it.key(), it.value());
    query->open();
    return query;
}

QVariantMap keyOf(const QString &code, const QString &exercice, int numero) {
    return {{QStringLiteral("code"), code},
            {QStringLiteral("exercice"), exercice},
            {QStringLiteral("numero"), numero}};
}

// Trims, then parses with QString::toInt, which fails on an empty text, any non-digit or a value
// beyond int. For example, " 12 " gives 12, while "1a" throws, naming `caption` in the message.
int wholeNumber(const QString &text, const char *caption) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok)
        throw AppError(QStringLiteral("« %1 » : « %2 » n'est pas un numéro de type de retenue.")
                           .arg(QString::fromUtf8(caption), text.trimmed()));
    return value;
}

} // namespace

// Only stored lines are summed, so lines still in entry do not count.
HeaderTotals headerTotals(TDatadeclaration &dm, const QString &code, const QString &exercice, int numero) {
    auto sums =
        run(dm,
            QStringLiteral("select sum(MONTANTBRUT), sum(MONTANTRETENUE) from RTENUEALASOURCE where ") +
                kLinesOfHeader,
            keyOf(code, exercice, numero));
    // An aggregate over no lines still returns one row whose sums are NULL, and a null QVariant
    // converts to 0. This guard only covers a dataset with no row at all.
    if (sums->isEmpty())
        return {};
    return {sums->valueAt(0, 0).toDouble(), sums->valueAt(0, 1).toDouble()};
}

void storeHeaderTotals(TDatadeclaration &dm, Dataset &header) {
    // A header that is not yet saved has no stored lines to sum, and with no current row there is
    // nothing to write.
    if (!header.isOpen() || header.currentRow() < 0 || header.state() == Dataset::State::Insert)
        return;
    // `post` ends the entry, so the caller's state is recorded first and the edit is reopened
    // afterwards. The header stays in entry if it was in entry before.
    const bool inEntry = header.isEditing();
    const HeaderTotals totals =
        headerTotals(dm, header.text(QStringLiteral("CODESOCIETE")), header.text(QStringLiteral("EXERCICE")),
                     header.value(QStringLiteral("NUMERO")).toInt());
    if (!inEntry)
        header.edit();
    header.setValue(QStringLiteral("MONTANTBRUT"), totals.gross);
    header.setValue(QStringLiteral("MONTANTRETENUE"), totals.withheld);
    header.post();
    if (inEntry)
        header.edit();
}

void deleteHeaderWithLines(TDatadeclaration &dm, Dataset &header) {
    if (!header.isOpen() || header.currentRow() < 0)
        return;
    // Cancelling is enough here: nothing was written for this header.
    if (header.state() == Dataset::State::Insert) {
        header.cancel(); // never saved: it has no lines
        return;
    }
    // The header's dataset carries the deletion to its lines and to their side tables, whichever dataset
    // the window gave; the unit keeps it whole with the header's own hooks.
    const QVariantList key = {header.text(QStringLiteral("CODESOCIETE")),
                              header.text(QStringLiteral("EXERCICE")),
                              header.value(QStringLiteral("NUMERO")).toInt()};
    // The key is read before `remove`, because the dataset loses the row. The dependents are
    // deleted first, inside the same unit as the header.
    UnitOfWork unit(dm.IBTransaction1);
    deleteDependents(dm.IBTransaction1, dm.rules, kHeaders, kHeaderKey, key);
    header.remove();
    unit.commit();
}

QString YearCorrection::message() const {
    if (refused.isEmpty())
        return {};
    return QStringLiteral("Saisies non déplacées vers l'exercice de leur date :\n") +
           refused.join(QLatin1Char('\n'));
}

// The headers are read once, in number order. For example, with exercice "2024", header N°7 dated
// 2023-03-05 has the target "2023"; it moves only if neither a header nor a line with N°7 exists
// in 2023. All moves share one unit and one commit.
YearCorrection correctHeaderYears(TDatadeclaration &dm, const CompanyScope &scope) {
    YearCorrection result;
    auto headers = run(dm,
                       QStringLiteral("select NUMERO, DATERETENUE from RTENUEALASOURCERECAP "
                                      "where codesociete=:code and exercice=:exercice order by NUMERO"),
                       {{QStringLiteral("code"), scope.code}, {QStringLiteral("exercice"), scope.exercice}});
    UnitOfWork unit(dm.IBTransaction1);
    for (int row = 0; row < headers->rowCount(); ++row) {
        const int numero = headers->valueAt(row, 0).toInt();
        const QDate date = headers->valueAt(row, 1).toDate();
        // A null or unreadable DATERETENUE gives an invalid QDate, and the header stays where it
        // is.
        if (!date.isValid()) {
            result.refused << QStringLiteral("N°%1 : sans date de retenue").arg(numero);
            continue;
        }
        // The year is padded to four digits so that it compares as text with the stored exercice;
        // for example, year 987 gives "0987".
        const QString target = QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0'));
        if (target == scope.exercice)
            continue;
        const QVariantMap targetKey = keyOf(scope.code, target, numero);
        auto taken =
            run(dm, QStringLiteral("select count(*) from RTENUEALASOURCERECAP where ") + kLinesOfHeader,
                targetKey);
        auto takenLines = run(
            dm, QStringLiteral("select count(*) from RTENUEALASOURCE where ") + kLinesOfHeader, targetKey);
        // Lines are counted as well as headers, so lines at the target key with no header there
        // also block the move.
        if (taken->valueAt(0, 0).toInt() > 0 || takenLines->valueAt(0, 0).toInt() > 0) {
            result.refused << QStringLiteral("N°%1 : le N°Ordre %1 existe déjà dans l'exercice %2")
                                  .arg(numero)
                                  .arg(target);
            continue;
        }
        QVariantMap move = keyOf(scope.code, scope.exercice, numero);
        move.insert(QStringLiteral("target"), target);
        // The header first, then what follows it (its lines, their TEJ data): a cascading key would
        // refuse a line moved ahead of its header.
        const QVariantList from = {scope.code, scope.exercice, numero};
        const QVariantList to = {scope.code, target, numero};
        // Runs at the target key before the header is moved there.
        clearOrphansAt(dm.IBTransaction1, dm.rules, kHeaders, kHeaderKey, to);
        run(dm, QStringLiteral("update RTENUEALASOURCERECAP set EXERCICE=:target where ") + kLinesOfHeader,
            move);
        moveDependents(dm.IBTransaction1, dm.rules, kHeaders, kHeaderKey, from, to);
        ++result.moved;
    }
    unit.commit();
    return result;
}

// The two texts are parsed first, then the new type must exist. This check happens before the
// equal-types case, so an unknown type is reported even when nothing would change.
int changeLineType(TDatadeclaration &dm, const QString &oldType, const QString &newType) {
    const int from = wholeNumber(oldType, "Ancien Type");
    const int to = wholeNumber(newType, "Nouveau Type");
    auto type = run(dm, QStringLiteral("select DESIGNATION from TYPERETENUE where NUMEROTYPE=:type"),
                    {{QStringLiteral("type"), to}});
    if (type->isEmpty())
        throw AppError(
            QStringLiteral("Le type de retenue %1 n'existe pas : aucune ligne n'a été changée.").arg(to));
    // Same type: nothing is written and zero lines are reported.
    if (from == to)
        return 0;
    // These are the headers that hold lines of both types; after the update they would hold two
    // lines of the new type. Every one of them is listed in the message, and nothing is written.
    auto clashes = run(dm,
                       QStringLiteral("select a.CODESOCIETE, a.EXERCICE, a.NUMERO from RTENUEALASOURCE a "
                                      "where a.TYPERETENUE=:old and exists (select 1 from RTENUEALASOURCE b "
                                      "where b.CODESOCIETE=a.CODESOCIETE and b.EXERCICE=a.EXERCICE and "
                                      "b.NUMERO=a.NUMERO and b.TYPERETENUE=:new) "
                                      "order by a.CODESOCIETE, a.EXERCICE, a.NUMERO"),
                       {{QStringLiteral("old"), from}, {QStringLiteral("new"), to}});
    if (!clashes->isEmpty()) {
        QStringList names;
        for (int row = 0; row < clashes->rowCount(); ++row)
            names << QStringLiteral("N°%1 de %2 (%3)")
                         .arg(clashes->valueAt(row, 2).toInt())
                         .arg(clashes->valueAt(row, 1).toString().trimmed(),
                              clashes->valueAt(row, 0).toString().trimmed());
        throw AppError(
            QStringLiteral("Ces saisies ont déjà une ligne du type %1 à côté d'une ligne du type %2 : "
                           "%3. Aucune ligne n'a été changée.")
                .arg(to)
                .arg(from)
                .arg(names.join(QStringLiteral(", "))));
    }
    // Counted before the update, because afterwards no line has the old type; this count is the
    // return value.
    auto count = run(dm, QStringLiteral("select count(*) from RTENUEALASOURCE where TYPERETENUE=:old"),
                     {{QStringLiteral("old"), from}});
    // The TEJ data of each line takes the new type with it.
    const QStringList typeColumn = {QStringLiteral("TYPERETENUE")};
    UnitOfWork unit(dm.IBTransaction1);
    clearOrphansAt(dm.IBTransaction1, dm.rules, kLines, typeColumn, {to});
    // The designation of the new type is written with it, while TAUX and the amounts are left as
    // they were.
    run(dm,
        QStringLiteral("update RTENUEALASOURCE set TYPERETENUE=:new, LIBELLERETENUE=:label "
                       "where TYPERETENUE=:old"),
        {{QStringLiteral("old"), from},
         {QStringLiteral("new"), to},
         {QStringLiteral("label"), type->valueAt(0, 0)}});
    moveDependents(dm.IBTransaction1, dm.rules, kLines, typeColumn, {from}, {to});
    unit.commit();
    return count->valueAt(0, 0).toInt();
}

void purgeOtherYears(TDatadeclaration &dm, const QString &exercice) {
    UnitOfWork unit(dm.IBTransaction1);
    // The procedure is opened like a select and its rows are ignored; the orphan cleanup runs
    // after it, in the same unit.
    run(dm, QStringLiteral("select * from apurement(:exercice)"), {{QStringLiteral("exercice"), exercice}});
    // The TEJ data of the lines deleted goes with them (the schema's cascade does it too; a database not
    // brought up to date lacks it).
    deleteOrphanDependents(dm.IBTransaction1, dm.rules, kLines);
    unit.commit();
}

// The statement keeps :code and :exercice unbound for the caller. NETSERVI is computed by the
// database from the stored amounts, and NOMBENEFICIARE is the journal's own column name.
QString journalExportStatement() {
    return QStringLiteral(
        "select CODESOCIETE, EXERCICE, DATERETENUE, NUMERO, TYPEIDENTIFIANT, IDENTIFIANT, CODE, "
        "NOMBENEFICIARE, ADRESSE, ACTIVITE, MONTANTBRUT, MONTANTRETENUE, "
        "MONTANTBRUT - MONTANTRETENUE as NETSERVI, DATEDECLARATION from RTENUEALASOURCERECAP "
        "where codesociete=:code and exercice=:exercice");
}

void copyBeneficiary(const Dataset &thirdParties, Dataset &row) {
    // The pairs are source then target. Only NOMBENEFICIAIRE changes name, because the journal
    // column is spelled NOMBENEFICIARE.
    const std::pair<const char *, const char *> columns[] = {
        {"CODE", "CODE"},
        {"TYPEIDENTIFIANT", "TYPEIDENTIFIANT"},
        {"IDENTIFIANT", "IDENTIFIANT"},
        {"NOMBENEFICIAIRE", "NOMBENEFICIARE"},
        {"ADRESSE", "ADRESSE"},
        {"ACTIVITE", "ACTIVITE"},
        {"PHYSIQUEMORALE", "PHYSIQUEMORALE"},
    };
    for (const auto &[from, to] : columns)
        row.setValue(QLatin1String(to), thirdParties.value(QLatin1String(from)));
}

void copyWithholdingType(const Dataset &types, Dataset &row, bool withNumber) {
    if (withNumber)
        row.setValue(QStringLiteral("TYPERETENUE"), types.value(QStringLiteral("NUMEROTYPE")));
    row.setValue(QStringLiteral("LIBELLERETENUE"), types.value(QStringLiteral("DESIGNATION")));
    row.setValue(QStringLiteral("TAUX"), types.value(QStringLiteral("TAUX")));
}

// For example, MONTANTBRUT 1000 and TAUX 1.5 give 1000 × 1.5 / 100 = 15.
double withheldAmount(const Dataset &row) {
    return row.number(QStringLiteral("MONTANTBRUT")) * row.number(QStringLiteral("TAUX")) / 100;
}
