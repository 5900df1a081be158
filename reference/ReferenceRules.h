#pragma once

class TDatadeclaration;

// The rules of the reference tables, for every dataset that writes them.
void addReferenceRules(TDatadeclaration &dm);
