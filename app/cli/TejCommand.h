#pragma once

struct CliContext;

// talvane-cli tej --month YYYY-MM --folder DIR [--rectificative]: writes the marked company's certificates
// file of the month, prints the file written and the headers left out with why.
int tejCommand(CliContext &c);
// talvane-cli tej-check FILE: checks any certificates file against the schema and its arithmetic.
int tejCheckCommand(CliContext &c);
