#pragma once

class TDatadeclaration;

// The rules of the four journals' tables, for every dataset that writes them: numbering of the supplier
// withholding headers within their company and year and of client withholdings and rebates over the whole
// table, starting values, completion before a save and the computed nets.
void addJournalRules(TDatadeclaration &dm);
