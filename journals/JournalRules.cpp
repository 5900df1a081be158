#include "journals/JournalRules.h"

#include "data/FiscalYearDates.h"
#include "data/Numbering.h"
#include "data/TDatadeclaration.h"
#include "journals/JournalData.h"

#include <QDateTime>
#include <memory>

namespace {

// A new row's number, the highest of the table plus one.
TableRules::Hook numberOverWholeTable(TDatadeclaration &dm, const char *table) {
    auto numbering = std::make_shared<Numbering>(
        dm.IBTransaction1,
        QStringLiteral("select max(%1.Numero) as MaxNumero from %1").arg(QLatin1String(table)));
    return [numbering](Dataset &ds) { ds.setValue(QStringLiteral("NUMERO"), numbering->next({})); };
}

} // namespace

void addJournalRules(TDatadeclaration &dm) {
    // Supplier withholding headers: numbered within the company and year of the journal that lists them
    // (its scope, or else the company and year its statement was given).
    TableRules &headers = dm.rules.table(QStringLiteral("RTENUEALASOURCERECAP"));
    auto headerNumbering = std::make_shared<Numbering>(
        dm.IBTransaction1,
        QStringLiteral("select max(RTENUEALASOURCERECAP.Numero) as MaxNumero from "
                       "RTENUEALASOURCERECAP where codesociete=:code and exercice=:exercice"));
    headers.newRow.push_back([headerNumbering](Dataset &ds) {
        const CompanyScope scope =
            ds.scope().isSet() ? ds.scope()
                               : CompanyScope{ds.param(QLatin1String(CompanyScope::kCodeParam)).toString(),
                                              ds.param(QLatin1String(CompanyScope::kYearParam)).toString()};
        ds.setValue(
            QStringLiteral("NUMERO"),
            headerNumbering->next({{QLatin1String(CompanyScope::kCodeParam), scope.code},
                                   {QLatin1String(CompanyScope::kYearParam), scope.exercice.toInt()}}));
        if (ds.scope().isSet()) {
            ds.setValue(QStringLiteral("CODESOCIETE"), scope.code);
            ds.setValue(QStringLiteral("EXERCICE"), scope.exercice);
        }
        ds.setValue(QStringLiteral("DATERETENUE"),
                    QDateTime(defaultEntryDate(scope.exercice), QTime(0, 0), Qt::UTC));
    });
    headers.calculated.push_back(
        {QStringLiteral("MONTANTNET"), difference({"MONTANTBRUT"}, {"MONTANTRETENUE"})});
    // The lines follow their header: deleted and moved with it. No foreign key backs this: the annex
    // creation counts lines by themselves, and a database may hold lines entered without a header.
    dm.rules.addDependent(
        QStringLiteral("RTENUEALASOURCERECAP"), QStringLiteral("RTENUEALASOURCE"),
        {QStringLiteral("CODESOCIETE"), QStringLiteral("EXERCICE"), QStringLiteral("NUMERO")});

    // Withholding lines take their header's identity; the withheld amount is always the gross times the
    // rate (a percentage), unrounded.
    TableRules &lines = dm.rules.table(QStringLiteral("RTENUEALASOURCE"));
    lines.newRow.push_back([&dm](Dataset &ds) {
        const Dataset &header = journalData(dm).iretenuerecap;
        if (!header.isOpen() || header.currentRow() < 0)
            return;
        for (const char *c : {"CODESOCIETE", "EXERCICE", "NUMERO", "CODE", "DATERETENUE", "DATEDECLARATION"})
            ds.setValue(QLatin1String(c), header.value(QLatin1String(c)));
    });
    lines.beforePost.push_back([](Dataset &ds) {
        zeroIfEmpty(ds, {"TAUX", "MONTANTBRUT", "MONTANTRETENUE"});
        ds.setValue(QStringLiteral("MONTANTRETENUE"),
                    ds.number(QStringLiteral("MONTANTBRUT")) * ds.number(QStringLiteral("TAUX")) / 100);
    });
    lines.calculated.push_back(
        {QStringLiteral("MONTANTNET"), difference({"MONTANTBRUT"}, {"MONTANTRETENUE"})});

    // Client withholdings and rebates: one numbering for all companies and years.
    TableRules &clients = dm.rules.table(QStringLiteral("RETENUECLIENT"));
    clients.newRow.push_back(numberOverWholeTable(dm, "RETENUECLIENT"));
    clients.newRow.push_back([](Dataset &ds) { zeroIfEmpty(ds, {"TAUX", "MONTANTBRUT", "MONTANTRETENUE"}); });

    TableRules &rebates = dm.rules.table(QStringLiteral("RISTOURNE"));
    rebates.newRow.push_back(numberOverWholeTable(dm, "RISTOURNE"));
    rebates.newRow.push_back([](Dataset &ds) {
        zeroIfEmpty(ds, {"MONTANTRISTOURNE"});
        setZero(ds, {"VENTEPERSONNEPHYSIQUE", "AVANCEIMPOTPP"});
    });

    // Monthly salary withholdings.
    TableRules &salaries = dm.rules.table(QStringLiteral("RETENUEPERSONNEL"));
    salaries.newRow.push_back([](Dataset &ds) {
        setZero(ds, {"REVENUIMPOSABLE", "AVANTAGENATURE", "REVENUREINVESTI", "RETENUE", "RETENUE20",
                     "CONTRIBUTIONSOCIALE"});
    });
    salaries.beforePost.push_back([](Dataset &ds) {
        zeroIfEmpty(ds, {"REVENUIMPOSABLE", "AVANTAGENATURE", "REVENUREINVESTI", "RETENUE", "RETENUE20",
                         "CONTRIBUTIONSOCIALE"});
    });
    salaries.calculated.push_back(
        {QStringLiteral("NETSERVIS"),
         difference({"REVENUIMPOSABLE", "AVANTAGENATURE"}, {"RETENUE", "CONTRIBUTIONSOCIALE", "RETENUE20"})});
}
