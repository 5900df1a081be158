#pragma once

#include "data/TDatadeclaration.h"

#include <vector>

struct SchemaStep;

// The journals' shared datasets: the supplier journal's headers and lines, the client, salary and rebate
// journals.
struct JournalData : DataPart {
    explicit JournalData(TDatadeclaration &dm);

    Dataset iretenuerecap;     // supplier journal headers
    Dataset iretenuequotidien; // supplier journal lines of one header
    Dataset iretenueclient;
    Dataset iretenuepersonnel;
    Dataset IRISTOURNE;
};

// The journals' datasets of a data module they were installed in.
JournalData &journalData(TDatadeclaration &dm);

// Installs the journals: their datasets and their tables' rules.
void installJournals(TDatadeclaration &dm);

// The schema steps of the journals' tables.
std::vector<SchemaStep> journalSchemaSteps();
