/*
 * Holds the fixed list of tables the import fills, and builds from one target the SQL and datasets
 * that touch its table. The delete and count statements share one text builder, so the count
 * covers exactly the rows the delete would take. Scoped targets get the company and year
 * condition, and their scope is bound when the statement is prepared. emptyTargetTable counts
 * first, then deletes inside a unit of work that is committed at once.
 */
#include "exchange/ImportTargets.h"

#include "data/TDatadeclaration.h"
#include "data/UnitOfWork.h"

const std::vector<ImportTarget> &importTargets() {
    // A function-local static built once, on the first call; the returned reference stays valid
    // for the program's life. The three entries whose last field is nullptr are the tables emptied
    // whole.
    static const std::vector<ImportTarget> targets = {
        {"AnnexeI", "ANNEXEI", "CODESOCIETE,EXERCICE,NUMEROORDRE", "CODESOCIETE"},
        {"AnnexeII", "ANNEXEII", "IDENTIFIANT,EXERCICE,NUMEROORDRE", "IDENTIFIANT"},
        {"AnnexeIII", "ANNEXEIII", "IDENTIFIANT,EXERCICE,NUMEROORDRE", "IDENTIFIANT"},
        {"AnnexeIV", "ANNEXEIV", "IDENTIFIANT,EXERCICE,NUMEROORDRE", "IDENTIFIANT"},
        {"AnnexeV", "ANNEXEV", "IDENTIFIANT,EXERCICE,NUMEROORDRE", "IDENTIFIANT"},
        {"AnnexeVI", "ANNEXEVI", "IDENTIFIANT,EXERCICE,NUMEROORDRE", "IDENTIFIANT"},
        {"AnnexeVII", "ANNEXEVII", "IDENTIFIANT,EXERCICE,NUMEROORDRE", "IDENTIFIANT"},
        {"Tiers", "TIERS", "CODE", nullptr},
        {"Personnel", "PERSONNEL", "MATRICULE", nullptr},
        {"Sociétés", "SOCIETE", "IDENTIFIANT,CLE,CATEGORIE,ETABSECONDAIRE", nullptr},
    };
    return targets;
}

namespace {

// "<what> FROM <table>", with the condition of the company and year for a table emptied by them.
QString statementOver(const ImportTarget &target, const char *what) {
    QString sql = QLatin1String(what) + QStringLiteral(" FROM ") + QLatin1String(target.table);
    // For example, ANNEXEII gives "delete FROM ANNEXEII where IDENTIFIANT=:code and
    // EXERCICE=:exercice", while TIERS stays "delete FROM TIERS".
    if (target.isScoped())
        sql +=
            QStringLiteral(" where %1=:code and EXERCICE=:exercice").arg(QLatin1String(target.scopeColumn));
    return sql;
}

} // namespace

QString emptyStatement(const ImportTarget &target) {
    return statementOver(target, "delete");
}

QString emptyCountStatement(const ImportTarget &target) {
    return statementOver(target, "select count(*)");
}

std::unique_ptr<Dataset> newTargetDataset(TDatadeclaration &dm, const ImportTarget &target) {
    const QString table = QLatin1String(target.table);
    auto dataset = dm.newQuery(QStringLiteral("import.") + table);
    dataset->setSql(QStringLiteral("select * from ") + table);
    // The key text, such as "CODE" or "IDENTIFIANT,EXERCICE,NUMEROORDRE", is split on commas into
    // the column list the dataset writes by.
    dataset->setWriteKey(table, QString::fromLatin1(target.key).split(QLatin1Char(',')));
    return dataset;
}

namespace {

// The emptying statement, or the count of what it deletes, with the scope bound.
std::unique_ptr<Dataset> scopedStatement(TDatadeclaration &dm, const QString &sql, const ImportTarget &target,
                                         const CompanyScope &scope) {
    auto query = dm.newQuery(QStringLiteral("vidage.") + QLatin1String(target.table));
    query->setSql(sql);
    // Only scoped statements carry the :code and :exercice parameters, so the scope is bound just
    // for them.
    if (target.isScoped())
        query->setScope(scope);
    return query;
}

} // namespace

int rowsToEmpty(TDatadeclaration &dm, const ImportTarget &target, const CompanyScope &scope) {
    auto count = scopedStatement(dm, emptyCountStatement(target), target, scope);
    count->open();
    return count->valueAt(0, 0).toInt();
}

int emptyTargetTable(TDatadeclaration &dm, const ImportTarget &target, const CompanyScope &scope) {
    // Counted before the delete runs, since afterwards the count would be zero; this count is the
    // value returned.
    const int rows = rowsToEmpty(dm, target, scope);
    UnitOfWork unit(dm.IBTransaction1);
    scopedStatement(dm, emptyStatement(target), target, scope)->open();
    unit.commit();
    return rows;
}
