#pragma once

#include <QString>
#include <vector>

class FbConnection;

// One thing a newer version of the program adds to the database: a table, a column or an index, how the
// system tables show it is already there, and the statement that adds it. Steps only add; none changes
// or removes data.
struct SchemaStep {
    enum class Kind { Table, Column, Index };
    Kind kind;
    QString table; // the table added, or the one the column or index belongs to
    QString name;  // the column or the index; empty for a table
    QString ddl;   // the statement that adds it

    // In French, for the user: "index TIERS_NOMBENEFICIAIRE de la table TIERS", say.
    QString what() const;
};

// The index of a browse window's search: `columns` as the index lists them.
SchemaStep indexStep(const char *name, const char *table, const char *columns);

// Every step, in the order they run. The schema script creates everything they add, so that a database
// made by the script lacks none of them.
const std::vector<SchemaStep> &schemaSteps();

// The steps the database lacks, read from RDB$RELATIONS, RDB$RELATION_FIELDS and RDB$INDICES in a
// transaction of its own.
std::vector<SchemaStep> missingSchemaSteps(FbConnection &connection);

// Runs the steps the database lacks, each committed on its own, so that a run stopped half-way keeps
// what it added and the next run goes on from there. Returns the steps added; throws DbError.
std::vector<SchemaStep> upgradeSchema(FbConnection &connection);

// What the program says at start-up when the database lacks some steps; empty when it lacks none.
QString schemaUpgradeNotice(const std::vector<SchemaStep> &missing);
