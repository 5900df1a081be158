/*
 * Every new TYPERETENUE row, in any dataset writing that table, starts with TAUX at 0.
 */
#include "reference/ReferenceRules.h"

#include "data/TDatadeclaration.h"

void addReferenceRules(TDatadeclaration &dm) {
    dm.rules.table(QStringLiteral("TYPERETENUE")).newRow.push_back([](Dataset &ds) {
        ds.setValue(QStringLiteral("TAUX"), 0.0);
    });
}
