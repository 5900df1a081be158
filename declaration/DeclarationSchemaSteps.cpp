#include "declaration/RecapData.h"

#include "db/SchemaStepBuilders.h"

// The steps of the schema this subsystem's tables owe to later versions, by their numbers in the program's
// one sequence (app/Subsystems.cpp puts every subsystem's steps together). A new version appends steps with
// the next free numbers, and makes the same in db/schema.sql.
std::vector<SchemaStep> declarationSchemaSteps() {
    return {
        schema::table(1, "RECAPCORRECTION",
                      "CREATE TABLE RECAPCORRECTION (\n"
                      "  CODESOCIETE VARCHAR(12) NOT NULL,\n"
                      "  EXERCICE VARCHAR(4) NOT NULL,\n"
                      "  ORDRE SMALLINT NOT NULL,\n"
                      "  ZONE2 VARCHAR(15),\n"
                      "  ZONE4 VARCHAR(15),\n"
                      "  CONSTRAINT PK_RECAPCORRECTION PRIMARY KEY (CODESOCIETE, EXERCICE, ORDRE)\n"
                      ")"),
        schema::column(2, "TABLEAURECAPITULATIF", "CODESOCIETE", "VARCHAR(12)"),
        schema::column(3, "TABLEAURECAPITULATIF", "EXERCICE", "VARCHAR(4)"),
        schema::index(4, "TABLEAURECAPITULATIF_SOCIETE", "TABLEAURECAPITULATIF",
                      "CODESOCIETE, EXERCICE, ORDRE"),
        schema::column(5, "RECAPCORRECTION", "ZONE2CALCULEE", "VARCHAR(15)"),
        schema::column(6, "RECAPCORRECTION", "ZONE4CALCULEE", "VARCHAR(15)"),
    };
}
