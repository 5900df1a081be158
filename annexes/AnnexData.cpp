#include "annexes/AnnexData.h"

#include "annexes/AnnexRules.h"

#include <algorithm>

const std::array<AnnexTable, 7> kAnnexTables = {{
    {1, "ANNEXEI", "CODESOCIETE"},
    {2, "ANNEXEII", "IDENTIFIANT"},
    {3, "ANNEXEIII", "IDENTIFIANT"},
    {4, "ANNEXEIV", "IDENTIFIANT"},
    {5, "ANNEXEV", "IDENTIFIANT"},
    {6, "ANNEXEVI", "IDENTIFIANT"},
    {7, "ANNEXEVII", "IDENTIFIANT"},
}};

QString annexRowsSql(int annex, const QString &columns, bool ordered) {
    const AnnexTable &t = kAnnexTables[static_cast<std::size_t>(std::clamp(annex, 1, 7) - 1)];
    return QStringLiteral("select %1 from %2 where %3 = :code and EXERCICE = :exercice%4")
        .arg(columns, QLatin1String(t.table), QLatin1String(t.companyColumn),
             ordered ? QStringLiteral(" order by NUMEROORDRE") : QString());
}

namespace {

// A row is keyed by company, year and order number, so NUMEROORDRE is only unique within one
// company and year.
QStringList annexKey(const char *companyColumn) {
    return {QString::fromLatin1(companyColumn), QStringLiteral("EXERCICE"), QStringLiteral("NUMEROORDRE")};
}

} // namespace

AnnexData::AnnexData(TDatadeclaration &dm)
    : iannexei(QStringLiteral("iannexei"), dm.IBTransaction1),
      iannexeii(QStringLiteral("iannexeii"), dm.IBTransaction1),
      iannexeiii(QStringLiteral("iannexeiii"), dm.IBTransaction1),
      iannexeiv(QStringLiteral("iannexeiv"), dm.IBTransaction1),
      iannexev(QStringLiteral("iannexev"), dm.IBTransaction1),
      IannexeVI(QStringLiteral("IannexeVI"), dm.IBTransaction1),
      iannexevii(QStringLiteral("iannexevii"), dm.IBTransaction1),
      irequetteannexeI(QStringLiteral("irequetteannexeI"), dm.IBTransaction1),
      irequetteannexeii(QStringLiteral("irequetteannexeii"), dm.IBTransaction1),
      irequetteannexeIII(QStringLiteral("irequetteannexeIII"), dm.IBTransaction1),
      irequetteannexeiV(QStringLiteral("irequetteannexeiV"), dm.IBTransaction1),
      IrequetteAnnexeV(QStringLiteral("IrequetteAnnexeV"), dm.IBTransaction1),
      irequetteannexeVI(QStringLiteral("irequetteannexeVI"), dm.IBTransaction1),
      IrequetteAnnexeVii(QStringLiteral("IrequetteAnnexeVii"), dm.IBTransaction1) {
    const QString annexWhere = QStringLiteral("where IDENTIFIANT=:code and exercice=:exercice");
    // The SQL of the annexes' datasets at start, as the windows and the verification expect it.
    const QStringList annexSql[] = {
        {"select * from ANNEXEI", "where codesociete=:code and exercice=:exercice"},
        {"select *  from ANNEXEII", annexWhere},
        {"select * from ANNEXEIII", annexWhere},
        {"select * from ANNEXEIV", annexWhere},
        {"select * from ANNEXEV", annexWhere},
        {"select * from ANNEXEVI", annexWhere},
        {"select * from ANNEXEVIi", annexWhere},
    };
    // annexSql is indexed by t.number - 1, so its entries must keep the order of kAnnexTables.
    for (const AnnexTable &t : kAnnexTables)
        dm.adopt(annex(t.number), {annexSql[t.number - 1], t.table, annexKey(t.companyColumn), true, false});
    // The annexes' queries write nothing.
    auto query = [](const char *table, const char *where) {
        // The query is built in four parts: the select, the filter on the company column, the year
        // condition, and the ordering by order number.
        const QStringList sql{QStringLiteral("select * from ") + QLatin1String(table), QLatin1String(where),
                              QStringLiteral(" and  exercice=:exercice"),
                              QStringLiteral("order by NUMEROORDRE")};
        return DatasetDefinition{sql, nullptr, {}, false, false};
    };
    dm.adopt(irequetteannexeI, query("ANNEXEI", "where codesociete=:code"));
    dm.adopt(irequetteannexeii, query("ANNEXEII", "where identifiant=:code"));
    dm.adopt(irequetteannexeIII, query("ANNEXEIII", "where identifiant=:code"));
    dm.adopt(irequetteannexeiV, query("ANNEXEIV", "where identifiant=:code"));
    dm.adopt(IrequetteAnnexeV, query("ANNEXEV", "where identifiant=:code"));
    dm.adopt(irequetteannexeVI, query("ANNEXEVI", "where identifiant=:code"));
    dm.adopt(IrequetteAnnexeVii, {{"select * from ANNEXEVIi", annexWhere}, nullptr, {}, false, false});
}

Dataset &AnnexData::annex(int number) {
    Dataset *const all[] = {&iannexei, &iannexeii, &iannexeiii, &iannexeiv,
                            &iannexev, &IannexeVI, &iannexevii};
    // The same clamping as annexRowsSql: any number below 1 gives Annex I, and any number above 7
    // gives Annex VII.
    return *all[std::clamp(number, 1, 7) - 1];
}

Dataset &AnnexData::annexQuery(int number) {
    Dataset *const all[] = {&irequetteannexeI, &irequetteannexeii, &irequetteannexeIII, &irequetteannexeiV,
                            &IrequetteAnnexeV, &irequetteannexeVI, &IrequetteAnnexeVii};
    return *all[std::clamp(number, 1, 7) - 1];
}

AnnexData &annexData(TDatadeclaration &dm) {
    return dm.part<AnnexData>();
}

void installAnnexes(TDatadeclaration &dm) {
    dm.addPart(std::make_unique<AnnexData>(dm));
    addAnnexRules(dm);
}
