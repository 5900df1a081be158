/*
 * Follows the owner tables declared in a RuleBook down to their side tables and changes those
 * tables by generated SQL in the caller's transaction. reachable() walks the declarations depth
 * first through collect() and keeps only the tables the database holds. The public functions run
 * one statement per table through run(), which prepares it with positional parameters. Deletions
 * walk that list backwards, so a table's own dependents go before it, and noOwner() supplies the
 * "no owner row" test that the orphan deletions share.
 */
#include "data/Dependents.h"

#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/TableRules.h"

#include <vector>

namespace {

// One side table reached from an owner, with its immediate owner's name upper-cased by collect().
struct Reached {
    QString table;
    QString owner;
    // These columns join the table to its immediate owner, not to the owner the walk started from.
    QStringList ownerColumns; // the key by which the table follows its owner
};

// Asks the system table RDB$RELATIONS how many relations bear this exact name; a count above zero
// means the table exists.
bool tableExists(FbTransaction &transaction, const QString &table) {
    FbStatement statement(transaction);
    statement.prepare(QStringLiteral("select count(*) from RDB$RELATIONS where RDB$RELATION_NAME = ?"),
                      false);
    statement.setParameter(0, table);
    statement.execute();
    // The buffer is sized from the statement's own output layout, so fetch() can write the single
    // count row into it.
    std::vector<char> record(static_cast<std::size_t>(statement.layout().recordSize()));
    const bool found =
        statement.fetch(record.data()) && statement.layout().read(record.data(), 0).toInt() > 0;
    statement.closeCursor();
    return found;
}

// Every side table under `owner`, each before its own dependents.
void collect(const RuleBook &book, const QString &owner, std::vector<Reached> &out, int depth = 0) {
    // An owner with no rules ends the branch. The depth limit allows nine levels below the first
    // owner, which also stops declarations that refer back to themselves.
    const TableRules *rules = book.find(owner);
    if (!rules || depth > 8) // a declaration that loops back stops here
        return;
    // Each dependent is pushed before recursing, which gives pre-order. For A → B → C and A → D,
    // the list is B, C, D, and walking it backwards gives D, C, B.
    for (const TableRules::Dependent &d : rules->dependents) {
        out.push_back({d.table, owner.toUpper(), d.columns});
        collect(book, d.table, out, depth + 1);
    }
}

std::vector<Reached> reachable(FbTransaction &transaction, const RuleBook &book, const QString &owner) {
    // The existence checks below need a running transaction.
    transaction.ensureStarted();
    std::vector<Reached> all;
    collect(book, owner, all);
    std::vector<Reached> present;
    for (const Reached &r : all)
        if (tableExists(transaction, r.table))
            present.push_back(r);
    return present;
}

// Joins the columns into equality tests with an optional alias. For {NO, LIGNE} and "d.", it gives
// "d.NO = ? and d.LIGNE = ?".
QString equalities(const QStringList &columns, const QString &alias = {}) {
    QStringList parts;
    for (const QString &c : columns)
        parts << alias + c + QStringLiteral(" = ?");
    return parts.join(QStringLiteral(" and "));
}

// Parameters are bound by position in the order of the '?' in the text. The count returned comes
// from the server's insert, update and delete counts.
int run(FbTransaction &transaction, const QString &sql, const QVariantList &params) {
    FbStatement statement(transaction);
    statement.prepare(sql, false);
    for (int i = 0; i < params.size(); ++i)
        statement.setParameter(i, params.at(i));
    statement.execute();
    return statement.affectedRows();
}

// "not exists" the owner row of a dependent row aliased d.
QString noOwner(const Reached &r) {
    // The subquery is correlated on the dependent's own key columns, so "o" is the immediate owner
    // and "d" is the outer row being deleted.
    QStringList join;
    for (const QString &c : r.ownerColumns)
        join << QStringLiteral("o.%1 = d.%1").arg(c);
    return QStringLiteral("not exists (select 1 from %1 o where %2)").arg(r.owner, join.join(" and "));
}

} // namespace

void deleteDependents(FbTransaction &transaction, const RuleBook &book, const QString &owner,
                      const QStringList &columns, const QVariantList &values) {
    // Each dependent table is filtered with the first owner's columns and values, which relies on
    // every deeper key holding them.
    const std::vector<Reached> tables = reachable(transaction, book, owner);
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        run(transaction, QStringLiteral("delete from %1 where %2").arg(it->table, equalities(columns)),
            values);
}

void clearOrphansAt(FbTransaction &transaction, const RuleBook &book, const QString &owner,
                    const QStringList &columns, const QVariantList &to) {
    // Only rows already at `to` whose immediate owner row is missing are removed; rows with an
    // owner stay.
    const std::vector<Reached> tables = reachable(transaction, book, owner);
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        run(transaction,
            QStringLiteral("delete from %1 d where %2 and %3")
                .arg(it->table, equalities(columns, QStringLiteral("d.")), noOwner(*it)),
            to);
}

// The SET list and the WHERE list both use `columns`, so the parameters are `to` followed by
// `from`. For column NO, from {5} and to {7}, this runs "update T set NO = ? where NO = ?" with
// {7, 5}.
void moveDependents(FbTransaction &transaction, const RuleBook &book, const QString &owner,
                    const QStringList &columns, const QVariantList &from, const QVariantList &to) {
    QStringList sets;
    for (const QString &c : columns)
        sets << c + QStringLiteral(" = ?");
    for (const Reached &r : reachable(transaction, book, owner))
        run(transaction,
            QStringLiteral("update %1 set %2 where %3").arg(r.table, sets.join(", "), equalities(columns)),
            to + from);
}

// The subquery gets upper-cased names, while the DELETE uses `dependent` as given. No parameters
// are bound, since the test joins the two tables directly.
int deleteOrphans(FbTransaction &transaction, const QString &dependent, const QString &owner,
                  const QStringList &columns) {
    transaction.ensureStarted();
    return run(transaction,
               QStringLiteral("delete from %1 d where ").arg(dependent) +
                   noOwner({dependent.toUpper(), owner.toUpper(), columns}),
               {});
}

// Each table is tested against its own immediate owner, deepest tables first.
void deleteOrphanDependents(FbTransaction &transaction, const RuleBook &book, const QString &owner) {
    const std::vector<Reached> tables = reachable(transaction, book, owner);
    for (auto it = tables.rbegin(); it != tables.rend(); ++it)
        run(transaction, QStringLiteral("delete from %1 d where ").arg(it->table) + noOwner(*it), {});
}
