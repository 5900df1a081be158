#pragma once

struct CliContext;

// create-annexes --from JJ/MM/AAAA --to JJ/MM/AAAA: the creation of annexes from the supplier journal for
// the marked company, as its window runs it; prints the rows written per annex.
int createAnnexesCommand(CliContext &c);
