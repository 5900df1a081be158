#pragma once

#include <QString>

class TDatadeclaration;

// Whether the database holds the tables of the electronic certificates (TEJTIERS, TEJTYPEOPERATION,
// TEJLIGNE, TEJCERTIFICAT, TEJFICHIER, TEJENVOI) and the payment key of the journal headers; a database
// made before them gets them from "talvane-cli upgrade-db".
bool tejSchemaPresent(TDatadeclaration &dm);
// The French message of a database without the tables, telling the user what to run.
QString tejSchemaMissingMessage();
