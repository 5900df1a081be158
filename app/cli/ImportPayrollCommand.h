#pragma once

#include "app/cli/CliCommands.h"

// talvane-cli import-payroll [--payroll FILE]
int importPayrollCommand(CliContext &c);
