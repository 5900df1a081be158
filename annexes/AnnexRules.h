#pragma once

class TDatadeclaration;

// The rules of the seven annex tables, for every dataset that writes them: numbering within the company
// and fiscal year, the starting values and the completion before a save of their column tables.
void addAnnexRules(TDatadeclaration &dm);
