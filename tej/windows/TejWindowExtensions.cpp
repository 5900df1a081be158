#include "tej/windows/TejWindowExtensions.h"

#include "data/Dataset.h"
#include "tej/TejError.h"
#include "tej/windows/TejLineDialog.h"
#include "tej/windows/TejThirdPartyDialog.h"
#include "ui/WindowExtensions.h"

void extendWindowsForTej(WindowExtensions &extensions) {
    extensions.addButton(
        place::thirdParty,
        {QStringLiteral("Données TEJ"),
         QStringLiteral("Adresse électronique, téléphone, date de naissance, pays et régime du tiers pour "
                        "les certificats électroniques"),
         [](QWidget &window, TDatadeclaration &dm, Dataset &tiers) {
             bool ok = false;
             const int code = tiers.value(QStringLiteral("CODE")).toInt(&ok);
             if (!ok)
                 throw TejError(QStringLiteral("Code : saisissez le code du tiers avant ses données TEJ."));
             editTejThirdParty(&window, dm, code, tiers.text(QStringLiteral("TYPEIDENTIFIANT")));
         }});
    extensions.addButton(
        place::supplierLine,
        {QStringLiteral("Données TEJ"),
         QStringLiteral(
             "TVA, code d'opération et autres données du certificat électronique de la ligne en cours"),
         [](QWidget &window, TDatadeclaration &dm, Dataset &line) {
             editTejLine(&window, dm,
                         TejLineKey{line.text(QStringLiteral("CODESOCIETE")),
                                    line.text(QStringLiteral("EXERCICE")),
                                    line.value(QStringLiteral("NUMERO")).toInt(),
                                    line.value(QStringLiteral("TYPERETENUE")).toInt()});
         }});
}
