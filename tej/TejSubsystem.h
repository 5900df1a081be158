#pragma once

#include <vector>

class TDatadeclaration;
struct SchemaStep;

// Installs the TEJ subsystem into a data module: its tables' rules (the side tables of the journal lines,
// third parties and withholding types).
void installTej(TDatadeclaration &dm);

// The schema steps of the TEJ tables and of their reference rows.
std::vector<SchemaStep> tejSchemaSteps();
