#pragma once

struct CliContext;

// talvane-cli upgrade-db: adds to the database the tables, columns and indexes of this version that it
// lacks, and prints each one added.
int upgradeDbCommand(CliContext &context);
