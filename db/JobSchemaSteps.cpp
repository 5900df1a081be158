/*
 * Supplies two table-creation steps, numbered 95 and 96, which follow the last number (94) used by
 * schemaSteps(). Each step is built with schema::table from its literal CREATE TABLE text: one
 * table records jobs and the other holds their locks.
 */
#include "db/SchemaStepBuilders.h"

// The tables of the program's own, which no subsystem owns: the record and the lock of the jobs of many
// rows (data/JobRun.h).
std::vector<SchemaStep> jobSchemaSteps() {
    // TRAVAIL rows are keyed by CLE alone. VERROUTRAVAIL's primary key on (EXERCICE, CODESOCIETE)
    // allows at most one lock row per company and fiscal year, so a second lock for the same pair
    // is refused by the database.
    return {
        schema::table(95, "TRAVAIL",
                      "CREATE TABLE TRAVAIL (\n"
                      "  CLE VARCHAR(38) NOT NULL,\n"
                      "  GENRE VARCHAR(20) NOT NULL,\n"
                      "  CODESOCIETE VARCHAR(12) NOT NULL,\n"
                      "  EXERCICE VARCHAR(4) NOT NULL,\n"
                      "  OBJET VARCHAR(200),\n"
                      "  POSTE VARCHAR(100),\n"
                      "  DEBUT DATE,\n"
                      "  RESUME VARCHAR(1000),\n"
                      "  CONSTRAINT PK_TRAVAIL PRIMARY KEY (CLE)\n"
                      ")"),
        schema::table(96, "VERROUTRAVAIL",
                      "CREATE TABLE VERROUTRAVAIL (\n"
                      "  EXERCICE VARCHAR(4) NOT NULL,\n"
                      "  CODESOCIETE VARCHAR(12) NOT NULL,\n"
                      "  CLE VARCHAR(38) NOT NULL,\n"
                      "  GENRE VARCHAR(20) NOT NULL,\n"
                      "  LIBELLE VARCHAR(100),\n"
                      "  OBJET VARCHAR(200),\n"
                      "  POSTE VARCHAR(100),\n"
                      "  DEBUT DATE,\n"
                      "  CONNEXION INTEGER,\n"
                      "  CONSTRAINT PK_VERROUTRAVAIL PRIMARY KEY (EXERCICE, CODESOCIETE)\n"
                      ")"),
    };
}
