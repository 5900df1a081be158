#pragma once

class TDatadeclaration;

// The side tables of the electronic certificates follow the rows they complete: the TEJ data of a journal
// line (TEJLIGNE) its line, that of a third party (TEJTIERS) its third party, the operation codes of a
// withholding type (TEJTYPEOPERATION) its type, what a certificates file carries (TEJENVOI) its file.
// Cascading foreign keys of the schema back the same. A third party's tax number or CIN is checked as the
// platform checks it whenever it is saved.
void addTejRules(TDatadeclaration &dm);
