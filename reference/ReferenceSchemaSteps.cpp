#include "reference/ReferenceData.h"

#include "db/SchemaStepBuilders.h"

// The steps of the schema this subsystem's tables owe to later versions, by their numbers in the program's
// one sequence (app/Subsystems.cpp puts every subsystem's steps together). A new version appends steps with
// the next free numbers, and makes the same in db/schema.sql.
std::vector<SchemaStep> referenceSchemaSteps() {
    return {
        // The search indexes of the browse windows: the column searched, within the company and fiscal
        // year where the window lists one company's rows.
        schema::index(7, "TIERS_NOMBENEFICIAIRE", "TIERS", "NOMBENEFICIAIRE"),
        schema::index(8, "TIERS_IDENTIFIANT", "TIERS", "IDENTIFIANT"),
        schema::index(9, "TIERS_ACTIVITE", "TIERS", "ACTIVITE"),
        schema::index(10, "TYPERETENUE_DESIGNATION", "TYPERETENUE", "DESIGNATION"),
        schema::index(11, "TYPERETENUE_TAUX", "TYPERETENUE", "TAUX"),
        schema::index(12, "PERSONNEL_NOMPRENOM", "PERSONNEL", "NOMPRENOM"),
        schema::index(13, "PERSONNEL_ADRESSE", "PERSONNEL", "ADRESSE"),
        schema::index(14, "PERSONNEL_IDENTIFIANT", "PERSONNEL", "IDENTIFIANT"),
        schema::index(15, "PERSONNEL_EMPLOIOCCUPE", "PERSONNEL", "EMPLOIOCCUPE"),
        schema::index(16, "SOCIETE_RAISON_SOCIALE", "SOCIETE", "RAISON_SOCIALE"),
    };
}
