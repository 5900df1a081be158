#pragma once

class TDatadeclaration;
struct CompanyRow;

// The Annex I verification of the generation run: every Annex I row of the company and year gets its texts
// blank-padded, its empty amounts set to 0 and its total income recomputed, and is saved, before the files
// are written. Only the rows it would change are read (a verified annex costs one scan in the database and
// nothing more). Runs on a dataset of its own, opened on the company one block of order numbers at a time
// (so that a large annex is not held whole), without the completion message; the data module's Annex I
// dataset keeps its statement, and is read again when it is open without a row in entry.
void verifyAnnexI(TDatadeclaration &dm, const CompanyRow &company);
