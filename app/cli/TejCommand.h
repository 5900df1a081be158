#pragma once

struct CliContext;

extern const char *const kTejUsage;

// talvane-cli tej --month YYYY-MM --folder DIR: writes the certificates file of the month of the marked
// company's declarant, prints the file written, the earlier runs settled and the headers left out with
// why. talvane-cli tej --month YYYY-MM --deposited | --rejected: the user's word on the month's file
// awaiting its deposit.
int tejCommand(CliContext &c);
// talvane-cli tej-check FILE: checks any certificates file against the schema and its arithmetic.
int tejCheckCommand(CliContext &c);
