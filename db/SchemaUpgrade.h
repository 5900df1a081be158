#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class FbConnection;
class FbTransaction;

// The schema has a version: table VERSIONSCHEMA holds the number of the last step a database went through.
// A step is one thing a version of the program adds: a table, a column, an index, a foreign key (each found
// in the system tables, and added again whenever it is missing, a dropped index say), or the rows of a
// reference table (run once, when the database's version is below the step's number, and inserting only the
// rows it lacks). Every step can run again without harm. db/schema.sql makes all of them at once and sets
// the version to the last step's number.
struct SchemaStep {
    enum class Kind { Table, Column, Index, Constraint, Generator, Trigger, Rows };
    int number = 0;
    Kind kind = Kind::Table;
    QString table; // the table added, or the one the column, index, constraint, trigger or rows belong to
    QString name;  // the column, index, constraint, generator or trigger; empty for a table or rows
    QString ddl;   // the statement that adds it; empty for rows
    // Rows: inserts the missing rows and returns how many. Constraint: run (and committed) before the
    // statement, deletes the rows the constraint would refuse and returns how many.
    std::function<int(FbTransaction &)> run;

    // In French, for the user: "index TIERS_NOMBENEFICIAIRE de la table TIERS", say.
    QString what() const;
    bool foundInCatalogue() const { return kind != Kind::Rows; }
};

// The steps of the schema are the subsystems' (each owns the steps of its tables); the program puts them
// together in the order of their numbers: 1, 2, 3... with none left out. A new version appends steps; a
// number once given never changes. Every function below takes that list.
using SchemaSteps = std::vector<SchemaStep>;

// The steps of the program's own tables, which no subsystem owns (the jobs' record and lock).
std::vector<SchemaStep> jobSchemaSteps();

// The version a database made by db/schema.sql holds: the last step's number.
int currentSchemaVersion(const SchemaSteps &steps);

// The version a database holds: 0 when it has no VERSIONSCHEMA (made before the schema had a version).
int schemaVersion(FbConnection &connection);

// The steps the database needs: those found in the system tables that it lacks, and the rows steps beyond
// its version. Read in a transaction of its own.
std::vector<SchemaStep> missingSchemaSteps(const SchemaSteps &steps, FbConnection &connection);

// What an upgrade did, one French text per line for the user.
struct SchemaUpgradeReport {
    QStringList added;   // "index TIERS_NOMBENEFICIAIRE de la table TIERS", "3 ligne(s) de la table ..."
    QStringList removed; // rows a new foreign key would refuse: "2 ligne(s) de TEJLIGNE sans ..."
    bool changedNothing() const { return added.isEmpty() && removed.isEmpty(); }
};

// Runs the steps the database needs, each in a transaction of its own that also records its number as the
// version, so that a run stopped anywhere keeps what it finished and the next run goes on from there.
// Throws DbError naming the step that failed.
SchemaUpgradeReport upgradeSchema(const SchemaSteps &steps, FbConnection &connection);

// What the program says at start-up when the database needs some steps; empty when it needs none.
QString schemaUpgradeNotice(const std::vector<SchemaStep> &missing);

// For the tests of an interrupted upgrade: called with a step's number once its work is done, just before
// its transaction commits. The program sets none.
void setSchemaStepHook(std::function<void(int number)> hook);
