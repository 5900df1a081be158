/*
 * Supplies the journals' index steps, numbered 41 to 58 without a gap, each built by schema::index
 * from its number, index name, table and column list.
 */
#include "journals/JournalData.h"

#include "db/SchemaStepBuilders.h"

// The steps of the schema this subsystem's tables owe to later versions, by their numbers in the program's
// one sequence (app/Subsystems.cpp puts every subsystem's steps together). A new version appends steps with
// the next free numbers, and makes the same in db/schema.sql.
std::vector<SchemaStep> journalSchemaSteps() {
    // Every index starts with CODESOCIETE, EXERCICE, the pair journalReport always filters on,
    // followed by the field searched or ordered by. For example, a supplier periodic report
    // filters on company, year and an r.DATERETENUE range, which matches index 41's columns in
    // order. The supplier headers get five indexes, client withholdings six, salaries two and
    // rebates five, while the supplier lines table RTENUEALASOURCE gets none.
    return {
        schema::index(41, "RETENUEFRS_DATERETENUE", "RTENUEALASOURCERECAP",
                      "CODESOCIETE, EXERCICE, DATERETENUE"),
        schema::index(42, "RETENUEFRS_CODE", "RTENUEALASOURCERECAP", "CODESOCIETE, EXERCICE, CODE"),
        schema::index(43, "RETENUEFRS_IDENTIFIANT", "RTENUEALASOURCERECAP",
                      "CODESOCIETE, EXERCICE, IDENTIFIANT"),
        schema::index(44, "RETENUEFRS_NOMBENEFICIARE", "RTENUEALASOURCERECAP",
                      "CODESOCIETE, EXERCICE, NOMBENEFICIARE"),
        schema::index(45, "RETENUEFRS_DATEDECLARATION", "RTENUEALASOURCERECAP",
                      "CODESOCIETE, EXERCICE, DATEDECLARATION"),
        schema::index(46, "RETENUECLIENT_NUMERO", "RETENUECLIENT", "CODESOCIETE, EXERCICE, NUMERO"),
        schema::index(47, "RETENUECLIENT_DATERETENUE", "RETENUECLIENT", "CODESOCIETE, EXERCICE, DATERETENUE"),
        schema::index(48, "RETENUECLIENT_CODE", "RETENUECLIENT", "CODESOCIETE, EXERCICE, CODE"),
        schema::index(49, "RETENUECLIENT_IDENTIFIANT", "RETENUECLIENT", "CODESOCIETE, EXERCICE, IDENTIFIANT"),
        schema::index(50, "RETENUECLIENT_NOMBENEFICIARE", "RETENUECLIENT",
                      "CODESOCIETE, EXERCICE, NOMBENEFICIARE"),
        schema::index(51, "RETENUECLIENT_DATEDECLARATION", "RETENUECLIENT",
                      "CODESOCIETE, EXERCICE, DATEDECLARATION"),
        schema::index(52, "RETENUEPERSONNEL_MOIS", "RETENUEPERSONNEL", "CODESOCIETE, EXERCICE, MOIS"),
        schema::index(53, "RETENUEPERSONNEL_NOMPRENOM", "RETENUEPERSONNEL",
                      "CODESOCIETE, EXERCICE, NOMPRENOM"),
        schema::index(54, "RISTOURNE_NUMERO", "RISTOURNE", "CODESOCIETE, EXERCICE, NUMERO"),
        schema::index(55, "RISTOURNE_DATERISTOURNE", "RISTOURNE", "CODESOCIETE, EXERCICE, DATERISTOURNE"),
        schema::index(56, "RISTOURNE_CODE", "RISTOURNE", "CODESOCIETE, EXERCICE, CODE"),
        schema::index(57, "RISTOURNE_IDENTIFIANT", "RISTOURNE", "CODESOCIETE, EXERCICE, IDENTIFIANT"),
        schema::index(58, "RISTOURNE_NOMBENEFICIARE", "RISTOURNE", "CODESOCIETE, EXERCICE, NOMBENEFICIARE"),
    };
}
