#pragma once

#include "data/TDatadeclaration.h"
#include "db/SchemaUpgrade.h"

#include <vector>

// A subsystem of the program as it installs it: what it attaches to a data module (its datasets and its
// tables' rules) and the steps of the schema its tables owe to later versions. Its windows are installed
// with the windows (app/windows/SubsystemWindows.h), under the same name and in the same order.
struct Subsystem {
    SubsystemInstaller installer;
    std::vector<SchemaStep> (*schemaSteps)();
};

// Every subsystem, in the order they are installed: reference, annexes, journals, declaration, exchange,
// tej. A subsystem's rules may extend the tables of those before it, never of those after.
const std::vector<Subsystem> &talvaneSubsystems();

// Their installers, for a data module: `TDatadeclaration dm{subsystemInstallers()};`.
const std::vector<SubsystemInstaller> &subsystemInstallers();

// Every subsystem's schema steps, in the order of their numbers.
const SchemaSteps &talvaneSchemaSteps();
