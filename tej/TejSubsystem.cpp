/*
 * Installs TEJ into a data module by adding its table rules.
 */
#include "tej/TejSubsystem.h"

#include "tej/TejRules.h"

void installTej(TDatadeclaration &dm) {
    addTejRules(dm);
}
