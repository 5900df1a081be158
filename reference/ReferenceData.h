#pragma once

#include "data/TDatadeclaration.h"

#include <vector>

struct SchemaStep;

// The reference subsystem's shared datasets: companies, withholding types, third parties, personnel.
struct ReferenceData : DataPart {
    explicit ReferenceData(TDatadeclaration &dm);

    Dataset Isociete;
    Dataset ityperetenue;
    Dataset Itiers;
    Dataset ipersonnel;
};

// The reference subsystem's datasets of a data module it was installed in.
ReferenceData &referenceData(TDatadeclaration &dm);

// Installs the reference subsystem: its datasets and its tables' rules.
void installReference(TDatadeclaration &dm);

// The schema steps of the reference tables.
std::vector<SchemaStep> referenceSchemaSteps();
