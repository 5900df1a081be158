// The rules of every subsystem's tables, attached to the data module when it is made: each subsystem owns
// its rules; the program puts them together here, above all of them.
#include "annexes/AnnexRules.h"
#include "data/TableRules.h"
#include "declaration/RecapLineLabel.h"
#include "journals/JournalRules.h"
#include "reference/ReferenceRules.h"
#include "tej/TejRules.h"

void installSubsystemRules(TDatadeclaration &dm) {
    addReferenceRules(dm);
    addAnnexRules(dm);
    addJournalRules(dm);
    addRecapLineLabel(dm);
    addTejRules(dm);
}
