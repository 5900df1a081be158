/*
 * Declares, in the data module's rules, which parent row each TEJ side-table row depends on and by
 * which key columns, and hooks a check of the beneficiary identifier onto every post of a TIERS
 * row; installTej calls it.
 */
#include "tej/TejRules.h"

#include "data/Dataset.h"
#include "data/TDatadeclaration.h"
#include "tej/TejError.h"
#include "tej/TejText.h"

void addTejRules(TDatadeclaration &dm) {
    // Each key list names the columns the child row has in common with its parent; they are the
    // same columns as the cascading foreign keys the schema steps add.
    dm.rules.addDependent(QStringLiteral("RTENUEALASOURCE"), QStringLiteral("TEJLIGNE"),
                          {QStringLiteral("CODESOCIETE"), QStringLiteral("EXERCICE"),
                           QStringLiteral("NUMERO"), QStringLiteral("TYPERETENUE")});
    dm.rules.addDependent(QStringLiteral("TIERS"), QStringLiteral("TEJTIERS"), {QStringLiteral("CODE")});
    dm.rules.addDependent(QStringLiteral("TYPERETENUE"), QStringLiteral("TEJTYPEOPERATION"),
                          {QStringLiteral("NUMEROTYPE")});
    dm.rules.addDependent(QStringLiteral("TEJFICHIER"), QStringLiteral("TEJENVOI"),
                          {QStringLiteral("NUMEROFICHIER")});
    dm.rules.addDependent(QStringLiteral("TEJENVOI"), QStringLiteral("TEJENVOILIGNE"),
                          {QStringLiteral("NUMEROFICHIER"), QStringLiteral("REFERENCE")});

    // A third party's tax number or CIN is refused when it is saved, not months later when its certificate
    // is generated.
    dm.rules.table(QStringLiteral("TIERS")).beforePost.push_back([](Dataset &ds) {
        // Only type 1 (tax number) and type 2 (CIN) are checked; any other identifier type passes.
        // A non-empty message leaves the hook as a TejError that carries the French text.
        const QString problem = tejIdentifierProblem(ds.text(QStringLiteral("TYPEIDENTIFIANT")),
                                                     ds.text(QStringLiteral("IDENTIFIANT")),
                                                     QStringLiteral("Identifiant du Bénéficiaire"));
        if (!problem.isEmpty())
            throw TejError(problem);
    });
}
