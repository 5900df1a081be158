/*
 * Creates the reference subsystem's four datasets on dm.IBTransaction1 and registers each one with
 * the data module. Installation adds that part before the TYPERETENUE rules, and referenceData
 * only finds it once installReference has run.
 */
#include "reference/ReferenceData.h"

#include "reference/ReferenceRules.h"

ReferenceData::ReferenceData(TDatadeclaration &dm)
    : Isociete(QStringLiteral("Isociete"), dm.IBTransaction1),
      ityperetenue(QStringLiteral("ityperetenue"), dm.IBTransaction1),
      Itiers(QStringLiteral("Itiers"), dm.IBTransaction1),
      ipersonnel(QStringLiteral("ipersonnel"), dm.IBTransaction1) {
    // Each dataset is given its statement split in parts, its table and a column list; for SOCIETE
    // that list holds the four parts of declarantCode.
    dm.adopt(Isociete, {{"select * from SOCIETE"},
                        "SOCIETE",
                        {"IDENTIFIANT", "CLE", "CATEGORIE", "ETABSECONDAIRE"},
                        true,
                        false});
    dm.adopt(
        ityperetenue,
        {{"select  * from TYPERETENUE", "order by numerotype"}, "TYPERETENUE", {"NUMEROTYPE"}, true, false});
    dm.adopt(Itiers, {{"select  * from TIERS", "order by code"}, "TIERS", {"CODE"}, true, true});
    dm.adopt(ipersonnel, {{"select  * from PERSONNEL"}, "PERSONNEL", {"MATRICULE"}, true, false});
}

ReferenceData &referenceData(TDatadeclaration &dm) {
    return dm.part<ReferenceData>();
}

void installReference(TDatadeclaration &dm) {
    dm.addPart(std::make_unique<ReferenceData>(dm));
    addReferenceRules(dm);
}
