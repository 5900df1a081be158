#pragma once

#include <QVariant>

struct AnnexColumn;
class TDatadeclaration;

// The rules of the seven annex tables, for every dataset that writes them: numbering within the company
// and fiscal year, the starting values and the completion before a save of their column tables.
void addAnnexRules(TDatadeclaration &dm);

// What the rules put in an annex column that a new row leaves empty (its starting value, or its completion
// before the save): 0, or the column's empty text; null for a column without either rule.
QVariant annexEmptyColumnValue(const AnnexColumn &column);
