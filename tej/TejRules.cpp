#include "tej/TejRules.h"

#include "data/TDatadeclaration.h"

void addTejRules(TDatadeclaration &dm) {
    dm.rules.addDependent(QStringLiteral("RTENUEALASOURCE"), QStringLiteral("TEJLIGNE"),
                          {QStringLiteral("CODESOCIETE"), QStringLiteral("EXERCICE"),
                           QStringLiteral("NUMERO"), QStringLiteral("TYPERETENUE")});
    dm.rules.addDependent(QStringLiteral("TIERS"), QStringLiteral("TEJTIERS"), {QStringLiteral("CODE")});
    dm.rules.addDependent(QStringLiteral("TYPERETENUE"), QStringLiteral("TEJTYPEOPERATION"),
                          {QStringLiteral("NUMEROTYPE")});
    dm.rules.addDependent(QStringLiteral("TEJFICHIER"), QStringLiteral("TEJENVOI"),
                          {QStringLiteral("NUMEROFICHIER")});
}
