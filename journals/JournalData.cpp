#include "journals/JournalData.h"

#include "journals/JournalRules.h"

JournalData::JournalData(TDatadeclaration &dm)
    : iretenuerecap(QStringLiteral("iretenuerecap"), dm.IBTransaction1),
      iretenuequotidien(QStringLiteral("iretenuequotidien"), dm.IBTransaction1),
      iretenueclient(QStringLiteral("iretenueclient"), dm.IBTransaction1),
      iretenuepersonnel(QStringLiteral("iretenuepersonnel"), dm.IBTransaction1),
      IRISTOURNE(QStringLiteral("IRISTOURNE"), dm.IBTransaction1) {
    dm.adopt(iretenuerecap, {{"select  * from  RTENUEALASOURCERECAP",
                              "where codesociete=:code and exercice=:exercice", "order by numero"},
                             "RTENUEALASOURCERECAP",
                             {"CODESOCIETE", "EXERCICE", "NUMERO"},
                             true,
                             true});
    dm.adopt(iretenuequotidien, {{"select  * from RTENUEALASOURCE",
                                  "where codesociete=:code and exercice=:exercice", "and numero=:numero"},
                                 "RTENUEALASOURCE",
                                 {"CODESOCIETE", "EXERCICE", "NUMERO", "TYPERETENUE"},
                                 true,
                                 true});
    dm.adopt(iretenueclient,
             {{"select  * from RETENUECLIENT", "where codesociete=:code and exercice=:exercice"},
              "RETENUECLIENT",
              {"NUMERO"},
              true,
              true});
    dm.adopt(iretenuepersonnel, {{"select  * from RETENUEPERSONNEL", "where CODESOCIETE=:code",
                                  " and  exercice=:exercice", "order by MATRICULE,mois"},
                                 "RETENUEPERSONNEL",
                                 {"CODESOCIETE", "EXERCICE", "MATRICULE", "MOIS"},
                                 true,
                                 true});
    dm.adopt(IRISTOURNE, {{"select  * from RISTOURNE", "where codesociete=:code and exercice=:exercice"},
                          "RISTOURNE",
                          {"NUMERO"},
                          true,
                          false});
}

JournalData &journalData(TDatadeclaration &dm) {
    return dm.part<JournalData>();
}

void installJournals(TDatadeclaration &dm) {
    dm.addPart(std::make_unique<JournalData>(dm));
    addJournalRules(dm);
}
