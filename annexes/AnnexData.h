#pragma once

#include "data/TDatadeclaration.h"

#include <array>
#include <vector>

struct SchemaStep;

// Where an annex lives: its table and the column holding the declarant code.
struct AnnexTable {
    int number; // 1 to 7
    const char *table;
    const char *companyColumn; // CODESOCIETE in ANNEXEI, IDENTIFIANT elsewhere
};
extern const std::array<AnnexTable, 7> kAnnexTables;

// The statement of an annex's rows for a declarant code (":code") and fiscal year (":exercice"), selecting
// `columns` (a select list), in order of their numbers when `ordered`: the one definition of which rows an
// annex holds, written from the table above.
QString annexRowsSql(int annex, const QString &columns, bool ordered = true);

// The annexes' shared datasets: each annex's rows of the active company and year, as the windows edit them
// and as the verification and the prints read them.
struct AnnexData : DataPart {
    explicit AnnexData(TDatadeclaration &dm);

    Dataset iannexei, iannexeii, iannexeiii, iannexeiv, iannexev, IannexeVI, iannexevii;
    Dataset irequetteannexeI, irequetteannexeii, irequetteannexeIII, irequetteannexeiV, IrequetteAnnexeV,
        irequetteannexeVI, IrequetteAnnexeVii;

    Dataset &annex(int number);      // iannexei .. iannexevii
    Dataset &annexQuery(int number); // irequetteannexeI .. IrequetteAnnexeVii
};

// The annexes' datasets of a data module they were installed in.
AnnexData &annexData(TDatadeclaration &dm);

// Installs the annexes: their datasets and their tables' rules.
void installAnnexes(TDatadeclaration &dm);

// The schema steps of the annexes' tables.
std::vector<SchemaStep> annexSchemaSteps();
