#include "exchange/ImportTargets.h"

#include "data/TDatadeclaration.h"
#include "data/UnitOfWork.h"

const std::vector<ImportTarget> &importTargets() {
    static const std::vector<ImportTarget> targets = {
        {"AnnexeI", "ANNEXEI", "CODESOCIETE,EXERCICE,NUMEROORDRE",
         "delete FROM ANNEXEI where CODESOCIETE=:code and EXERCICE=:exercice"},
        {"AnnexeII", "ANNEXEII", "IDENTIFIANT,EXERCICE,NUMEROORDRE",
         "delete FROM ANNEXEII where IDENTIFIANT=:code and EXERCICE=:exercice"},
        {"AnnexeIII", "ANNEXEIII", "IDENTIFIANT,EXERCICE,NUMEROORDRE",
         "delete FROM ANNEXEIII where IDENTIFIANT=:code and EXERCICE=:exercice"},
        {"AnnexeIV", "ANNEXEIV", "IDENTIFIANT,EXERCICE,NUMEROORDRE",
         "delete FROM ANNEXEIV where IDENTIFIANT=:code and EXERCICE=:exercice"},
        {"AnnexeV", "ANNEXEV", "IDENTIFIANT,EXERCICE,NUMEROORDRE",
         "delete FROM ANNEXEV where IDENTIFIANT=:code and EXERCICE=:exercice"},
        {"AnnexeVI", "ANNEXEVI", "IDENTIFIANT,EXERCICE,NUMEROORDRE",
         "delete FROM ANNEXEVI where IDENTIFIANT=:code and EXERCICE=:exercice"},
        {"AnnexeVII", "ANNEXEVII", "IDENTIFIANT,EXERCICE,NUMEROORDRE",
         "delete FROM ANNEXEVII where IDENTIFIANT=:code and EXERCICE=:exercice"},
        {"Tiers", "TIERS", "CODE", "delete FROM TIERS"},
        {"Personnel", "PERSONNEL", "MATRICULE", "delete FROM PERSONNEL"},
        {"Sociétés", "SOCIETE", "IDENTIFIANT,CLE,CATEGORIE,ETABSECONDAIRE", "delete FROM SOCIETE"},
    };
    return targets;
}

std::unique_ptr<Dataset> newTargetDataset(TDatadeclaration &dm, const ImportTarget &target) {
    const QString table = QLatin1String(target.table);
    auto dataset = dm.newQuery(QStringLiteral("import.") + table);
    dataset->setSql(QStringLiteral("select * from ") + table);
    dataset->setWriteKey(table, QString::fromLatin1(target.key).split(QLatin1Char(',')));
    return dataset;
}

bool ImportTarget::isScoped() const {
    return QByteArray(emptySql).contains(":code");
}

namespace {

// The emptying statement, or the count of what it deletes, with the scope bound.
std::unique_ptr<Dataset> scopedStatement(TDatadeclaration &dm, const QString &sql, const ImportTarget &target,
                                         const CompanyScope &scope) {
    auto query = dm.newQuery(QStringLiteral("vidage.") + QLatin1String(target.table));
    query->setSql(sql);
    if (target.isScoped())
        query->setScope(scope);
    return query;
}

} // namespace

int rowsToEmpty(TDatadeclaration &dm, const ImportTarget &target, const CompanyScope &scope) {
    QString sql = QString::fromUtf8(target.emptySql);
    sql.replace(0, QByteArrayLiteral("delete").size(), QStringLiteral("select count(*)"));
    auto count = scopedStatement(dm, sql, target, scope);
    count->open();
    return count->valueAt(0, 0).toInt();
}

int emptyTargetTable(TDatadeclaration &dm, const ImportTarget &target, const CompanyScope &scope) {
    const int rows = rowsToEmpty(dm, target, scope);
    UnitOfWork unit(dm.IBTransaction1);
    scopedStatement(dm, QString::fromUtf8(target.emptySql), target, scope)->open();
    unit.commit();
    return rows;
}
