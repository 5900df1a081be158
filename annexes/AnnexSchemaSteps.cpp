/*
 * Supplies the annex tables' index steps for the program's schema sequence: each step is built by
 * a schema:: builder from its number, an index name, the table and the indexed columns, and the
 * function only returns them, in ascending number order, for the caller to join with the other
 * subsystems' steps. Every index leads with the column that holds the company (CODESOCIETE in
 * ANNEXEI, IDENTIFIANT in the six others) and EXERCICE, the two columns that the annex queries
 * filter on, so one company's year is read from a narrow range of each index.
 */
#include "annexes/AnnexData.h"

#include "db/SchemaStepBuilders.h"

// The steps of the schema this subsystem's tables owe to later versions, by their numbers in the program's
// one sequence (app/Subsystems.cpp puts every subsystem's steps together). A new version appends steps with
// the next free numbers, and makes the same in db/schema.sql.
std::vector<SchemaStep> annexSchemaSteps() {
    // Steps 17 to 40 index a searched or sorted column (the beneficiary identifier, the name, or
    // an amount) after the company and year; steps 59 to 65 give each annex one descending index
    // on NUMEROORDRE, whose maximum within a company and year the numbering of a new row asks for
    // in annexes/AnnexRules.cpp. Numbers 41 to 58 appear nowhere in this list. The names follow
    // TABLE_COLUMN, with _NUMERO_DESC for the descending ones, and a new step takes a name not
    // used here.
    return {
        schema::index(17, "ANNEXEI_BENEFICIAIRE", "ANNEXEI",
                      "CODESOCIETE, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        schema::index(18, "ANNEXEI_NOMPRENOM", "ANNEXEI", "CODESOCIETE, EXERCICE, NOMPRENOM"),
        schema::index(19, "ANNEXEI_REVENUIMPOSABLE", "ANNEXEI", "CODESOCIETE, EXERCICE, REVENUIMPOSABLE"),
        schema::index(20, "ANNEXEI_RETENUEOPERES", "ANNEXEI", "CODESOCIETE, EXERCICE, RETENUEOPERES"),
        schema::index(21, "ANNEXEI_MONTANTNET", "ANNEXEI", "CODESOCIETE, EXERCICE, MONTANTNET"),
        schema::index(22, "ANNEXEII_BENEFICIAIRE", "ANNEXEII",
                      "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        schema::index(23, "ANNEXEII_RAISONSOCIALE", "ANNEXEII", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        schema::index(24, "ANNEXEIII_BENEFICIAIRE", "ANNEXEIII",
                      "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        schema::index(25, "ANNEXEIII_RAISONSOCIALE", "ANNEXEIII", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        schema::index(26, "ANNEXEIII_INTERETDESCOMPTES", "ANNEXEIII",
                      "IDENTIFIANT, EXERCICE, INTERETDESCOMPTES"),
        schema::index(27, "ANNEXEIII_MONTANTRETENUES", "ANNEXEIII", "IDENTIFIANT, EXERCICE, MONTANTRETENUES"),
        schema::index(28, "ANNEXEIII_NETSERVIS", "ANNEXEIII", "IDENTIFIANT, EXERCICE, NETSERVIS"),
        schema::index(29, "ANNEXEIV_BENEFICIAIRE", "ANNEXEIV",
                      "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        schema::index(30, "ANNEXEIV_RAISONSOCIALE", "ANNEXEIV", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        schema::index(31, "ANNEXEV_BENEFICIAIRE", "ANNEXEV",
                      "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        schema::index(32, "ANNEXEV_RAISONSOCIALE", "ANNEXEV", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        schema::index(33, "ANNEXEVI_BENEFICIAIRE", "ANNEXEVI",
                      "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        schema::index(34, "ANNEXEVI_RAISONSOCIALE", "ANNEXEVI", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        schema::index(35, "ANNEXEVI_MONTANTRISTOURNES", "ANNEXEVI",
                      "IDENTIFIANT, EXERCICE, MONTANTRISTOURNES"),
        schema::index(36, "ANNEXEVII_BENEFICIAIRE", "ANNEXEVII",
                      "IDENTIFIANT, EXERCICE, IDENTIFIANTBENEFICIAIRE"),
        schema::index(37, "ANNEXEVII_RAISONSOCIALE", "ANNEXEVII", "IDENTIFIANT, EXERCICE, RAISONSOCIALE"),
        schema::index(38, "ANNEXEVII_MONTANTPAYES", "ANNEXEVII", "IDENTIFIANT, EXERCICE, MONTANTPAYES"),
        schema::index(39, "ANNEXEVII_RETENUALASOURCE", "ANNEXEVII", "IDENTIFIANT, EXERCICE, RETENUALASOURCE"),
        schema::index(40, "ANNEXEVII_MONTANTNETSERVIS", "ANNEXEVII",
                      "IDENTIFIANT, EXERCICE, MONTANTNETSERVIS"),
        // The descending indexes that answer the numbering of a new annex row at once.
        schema::descendingIndex(59, "ANNEXEI_NUMERO_DESC", "ANNEXEI", "CODESOCIETE, EXERCICE, NUMEROORDRE"),
        schema::descendingIndex(60, "ANNEXEII_NUMERO_DESC", "ANNEXEII", "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
        schema::descendingIndex(61, "ANNEXEIII_NUMERO_DESC", "ANNEXEIII",
                                "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
        schema::descendingIndex(62, "ANNEXEIV_NUMERO_DESC", "ANNEXEIV", "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
        schema::descendingIndex(63, "ANNEXEV_NUMERO_DESC", "ANNEXEV", "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
        schema::descendingIndex(64, "ANNEXEVI_NUMERO_DESC", "ANNEXEVI", "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
        schema::descendingIndex(65, "ANNEXEVII_NUMERO_DESC", "ANNEXEVII",
                                "IDENTIFIANT, EXERCICE, NUMEROORDRE"),
    };
}
