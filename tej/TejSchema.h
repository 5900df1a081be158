#pragma once

#include <QString>
#include <QStringList>
#include <vector>

class TDatadeclaration;

// One table of the electronic certificates and what comes with it: its CREATE TABLE, its indexes and its
// starting rows, taken from the schema script so that both say the same.
struct TejSchemaStep {
    QString table;          // "TEJTIERS"
    QStringList statements; // in the order to run them, each committed on its own
};

// The tables the electronic certificates add to a database, in the order of the schema script.
std::vector<TejSchemaStep> tejSchemaSteps();
// Whether the database holds every one of those tables.
bool tejSchemaPresent(TDatadeclaration &dm);
// Adds the tables a database made before them lacks, with their rows; a table already there is left as it
// is. Returns the tables added. Throws DbError.
QStringList addTejSchema(TDatadeclaration &dm);
// The French message of a database without the tables, telling the user what to run.
QString tejSchemaMissingMessage();
