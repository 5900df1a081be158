/*
 * Brings a Firebird database up to the program's schema, one step at a time. readState reads the
 * names held in the system tables and the number stored in VERSIONSCHEMA, all in one read-only
 * transaction. needed judges each step against that snapshot: structural steps by whether their
 * name is present, rows steps by their number. upgradeSchema first makes the version table if it
 * is absent, then runs each step in its own committed transaction that also raises the stored
 * version, so a run that stops anywhere resumes from there. A hook set by tests is called inside
 * each of these transactions, before the commit.
 */
#include "db/SchemaUpgrade.h"

#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"

#include <QSet>

QString SchemaStep::what() const {
    switch (kind) {
    case Kind::Table: return QStringLiteral("table %1").arg(table);
    case Kind::Column: return QStringLiteral("colonne %1 de la table %2").arg(name, table);
    case Kind::Index: return QStringLiteral("index %1 de la table %2").arg(name, table);
    case Kind::Constraint: return QStringLiteral("clé étrangère %1 de la table %2").arg(name, table);
    case Kind::Generator: return QStringLiteral("générateur %1").arg(name);
    case Kind::Trigger: return QStringLiteral("déclencheur %1 de la table %2").arg(name, table);
    case Kind::Rows: return QStringLiteral("lignes de référence de la table %1").arg(table);
    }
    return {};
}

int currentSchemaVersion(const SchemaSteps &steps) {
    // Relies on the steps being in the order of their numbers, so the last holds the highest; an
    // empty list gives 0.
    return steps.empty() ? 0 : steps.back().number;
}

namespace {

const QString kVersionTable = QStringLiteral("VERSIONSCHEMA");

// A function-local static, empty until setSchemaStepHook fills it; upgradeSchema tests it before
// calling, so an unset hook is skipped.
std::function<void(int)> &stepHook() {
    static std::function<void(int)> hook;
    return hook;
}

// The names the system tables hold, trimmed of their padding: tables, "TABLE.COLUMN", indexes and
// constraints.
struct Catalogue {
    QSet<QString> tables, columns, indexes, constraints, generators, triggers;

    // Names are compared as names() stores them, trimmed and upper-cased, so a step's names must
    // be upper case to match. Columns are keyed "TABLE.COLUMN", and a Rows step is never in the
    // catalogue.
    bool has(const SchemaStep &step) const {
        switch (step.kind) {
        case SchemaStep::Kind::Table: return tables.contains(step.table);
        case SchemaStep::Kind::Column: return columns.contains(step.table + QLatin1Char('.') + step.name);
        case SchemaStep::Kind::Index: return indexes.contains(step.name);
        case SchemaStep::Kind::Constraint: return constraints.contains(step.name);
        case SchemaStep::Kind::Generator: return generators.contains(step.name);
        case SchemaStep::Kind::Trigger: return triggers.contains(step.name);
        case SchemaStep::Kind::Rows: return false;
        }
        return false;
    }
};

QSet<QString> names(FbTransaction &transaction, const QString &sql) {
    FbStatement statement(transaction);
    statement.prepare(sql);
    statement.execute();
    // One record buffer, sized by the statement's layout, reused by every fetch.
    std::vector<char> record(static_cast<std::size_t>(statement.layout().recordSize()));
    QSet<QString> found;
    while (statement.fetch(record.data())) {
        QStringList parts;
        for (int i = 0; i < statement.layout().columnCount(); ++i)
            parts << statement.layout().read(record.data(), i).toString().trimmed().toUpper();
        found.insert(parts.join(QLatin1Char('.')));
    }
    return found;
}

int readVersion(FbTransaction &transaction, bool versionTableExists) {
    if (!versionTableExists)
        return 0;
    const QSet<QString> versions =
        names(transaction, QStringLiteral("select max(VERSION) from VERSIONSCHEMA"));
    // A single-row select yields at most one element, and an empty set gives 0. QString::toInt
    // also gives 0 for text that is not a number.
    return versions.isEmpty() ? 0 : versions.begin()->toInt();
}

struct State {
    Catalogue catalogue;
    int version = 0;
};

State readState(FbConnection &connection) {
    FbTransaction transaction(connection);
    // The six catalogue reads and the version come from one transaction, so they describe the same
    // moment.
    transaction.setReadOnly(true);
    State s;
    Catalogue &c = s.catalogue;
    c.tables = names(transaction, QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS"));
    c.columns = names(transaction,
                      QStringLiteral("select RDB$RELATION_NAME, RDB$FIELD_NAME from RDB$RELATION_FIELDS"));
    c.indexes = names(transaction, QStringLiteral("select RDB$INDEX_NAME from RDB$INDICES"));
    c.constraints =
        names(transaction, QStringLiteral("select RDB$CONSTRAINT_NAME from RDB$RELATION_CONSTRAINTS"));
    c.generators = names(transaction, QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS"));
    c.triggers = names(transaction, QStringLiteral("select RDB$TRIGGER_NAME from RDB$TRIGGERS"));
    // The version is read only when its table exists, since the select would otherwise fail on an
    // unknown table.
    s.version = readVersion(transaction, c.tables.contains(kVersionTable));
    transaction.commit();
    return s;
}

bool needed(const SchemaStep &step, const State &state) {
    // A structural step is judged by presence whatever the version, so a dropped index is added
    // again even in an up-to-date database. A rows step is judged by number: with version 5, step
    // 6 runs and step 5 does not.
    return step.foundInCatalogue() ? !state.catalogue.has(step) : step.number > state.version;
}

void execute(FbTransaction &transaction, const QString &sql, const QVariantList &params = {}) {
    FbStatement statement(transaction);
    statement.prepare(sql, false);
    for (int i = 0; i < params.size(); ++i)
        statement.setParameter(i, params.at(i));
    statement.execute();
}

// Runs `work` in a transaction of its own, committed; on failure the transaction is undone and the error
// names `step`.
template <typename Work> void inTransaction(FbConnection &connection, const QString &what, Work work) {
    FbTransaction transaction(connection);
    try {
        work(transaction);
        transaction.commit();
    } catch (const DbError &e) {
        // A failing rollback is swallowed, so the error thrown is built from the step's own
        // failure.
        try {
            transaction.rollback();
        } catch (const DbError &) {
        }
        throw DbError(QStringLiteral("Mise à jour de la base interrompue à l'ajout de %1 (les ajouts "
                                     "précédents sont faits ; relancez la commande) :\n%2")
                          .arg(what, e.message()));
    }
}

// The table of the version, made first: the steps record their number in it.
bool ensureVersionTable(FbConnection &connection) {
    // The catalogue is read in full here just to test for one table.
    if (readState(connection).catalogue.tables.contains(kVersionTable))
        return false;
    const QString what = QStringLiteral("table %1").arg(kVersionTable);
    inTransaction(connection, what, [](FbTransaction &t) {
        execute(t, QStringLiteral("CREATE TABLE VERSIONSCHEMA (\n  VERSION INTEGER NOT NULL\n)"));
    });
    // The first row goes in by a transaction after the one that made the table, so it sees the
    // committed table. The row starts at 0 so that the later UPDATE ... WHERE VERSION < ? has a
    // row to raise.
    inTransaction(connection, what, [](FbTransaction &t) {
        execute(t, QStringLiteral("INSERT INTO VERSIONSCHEMA (VERSION) VALUES (0)"));
    });
    return true;
}

} // namespace

void setSchemaStepHook(std::function<void(int number)> hook) {
    stepHook() = std::move(hook);
}

int schemaVersion(FbConnection &connection) {
    return readState(connection).version;
}

std::vector<SchemaStep> missingSchemaSteps(const SchemaSteps &steps, FbConnection &connection) {
    const State state = readState(connection);
    std::vector<SchemaStep> missing;
    for (const SchemaStep &step : steps)
        if (needed(step, state))
            missing.push_back(step);
    return missing;
}

SchemaUpgradeReport upgradeSchema(const SchemaSteps &steps, FbConnection &connection) {
    SchemaUpgradeReport report;
    if (ensureVersionTable(connection))
        report.added << QStringLiteral("table %1").arg(kVersionTable);
    // Read once, after the version table exists. Every later step is judged against this snapshot,
    // not against what earlier steps of this run did, which is why made is kept.
    const State state = readState(connection);
    QSet<QString> made; // the tables this run made: their rows steps run whatever the version says
    for (const SchemaStep &step : steps) {
        // A step that is not needed still gets a transaction when its number is above the stored
        // version, only to raise that version. For example, with version 3 and step 4 an index
        // already present, run is false and 4 > 3, so VERSIONSCHEMA becomes 4.
        const bool run =
            needed(step, state) || (step.kind == SchemaStep::Kind::Rows && made.contains(step.table));
        if (!run && step.number <= state.version)
            continue;
        // A constraint's run deletes the rows it would refuse, and commits that in a transaction
        // before the one holding its DDL, so the DDL meets a table already cleared.
        if (run && step.kind == SchemaStep::Kind::Constraint && step.run) {
            int removed = 0;
            inTransaction(connection, step.what(), [&](FbTransaction &t) { removed = step.run(t); });
            if (removed > 0)
                report.removed << QStringLiteral("%1 ligne(s) de la table %2 que la %3 refuserait")
                                      .arg(removed)
                                      .arg(step.table, step.what());
        }
        int rows = 0;
        inTransaction(connection, step.what(), [&](FbTransaction &t) {
            if (run && step.kind == SchemaStep::Kind::Rows)
                rows = step.run(t);
            else if (run)
                execute(t, step.ddl);
            // The condition keeps the version from going down. For example, with version 7 and
            // step 4 re-adding a dropped index, the update changes nothing.
            execute(t, QStringLiteral("UPDATE VERSIONSCHEMA SET VERSION = ? WHERE VERSION < ?"),
                    {step.number, step.number});
            // Called after the step's work and the version update, before the commit; a DbError
            // thrown from it rolls both back.
            if (stepHook())
                stepHook()(step.number);
        });
        // Tables made by this run have their rows steps run even when the stored version is
        // already past those steps.
        if (run && step.kind == SchemaStep::Kind::Table)
            made.insert(step.table);
        // A structural step is reported only when it ran; a rows step only when it inserted at
        // least one row.
        if (run && step.kind != SchemaStep::Kind::Rows)
            report.added << step.what();
        else if (rows > 0)
            report.added << QStringLiteral("%1 ligne(s) de la table %2").arg(rows).arg(step.table);
    }
    return report;
}

QString schemaUpgradeNotice(const std::vector<SchemaStep> &missing) {
    if (missing.empty())
        return {};
    // The text gives the count of all missing steps but names only the first.
    return QStringLiteral(
               "Cette base de données a été créée par une version antérieure du programme : il lui "
               "manque %1 élément(s) (index de recherche, tables), par exemple %2.\n"
               "Le programme fonctionne sans eux, mais plus lentement ou sans certaines "
               "fonctions. Fermez le programme et lancez « talvane-cli upgrade-db » pour les "
               "ajouter ; les données saisies ne sont pas modifiées (seules les données TEJ restées "
               "sans leur tiers, leur ligne ou leur type sont retirées).")
        .arg(missing.size())
        .arg(missing.front().what());
}
