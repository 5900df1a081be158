/*
 * Registers the TEJ additions to other windows. It adds a "Données TEJ" button to the third-party
 * window and to the supplier journal's line, and a key-letter warning beside a third party's
 * identifier. It also adds a reconciliation summary to the declaration files. Each callback reads
 * the current row's fields from the Dataset it receives and passes them to the TEJ dialogs or
 * checks.
 */
#include "tej/windows/TejWindowExtensions.h"

#include "data/Dataset.h"
#include "reference/BeneficiaryIdentifiers.h"
#include "tej/TejError.h"
#include "tej/TejText.h"
#include "tej/windows/TejLineDialog.h"
#include "tej/windows/TejReconciliationWindow.h"
#include "tej/windows/TejThirdPartyDialog.h"
#include "ui/WindowExtensions.h"
#include "ui/Workspace.h"

void extendWindowsForTej(WindowExtensions &extensions) {
    extensions.addButton(
        place::thirdParty,
        {QStringLiteral("Données TEJ"),
         QStringLiteral("Adresse électronique, téléphone, date de naissance, pays et régime du tiers pour "
                        "les certificats électroniques"),
         [](QWidget &window, TDatadeclaration &dm, Dataset &tiers) {
             bool ok = false;
             // A third party without a numeric code yet is refused with a TejError before any
             // dialog opens.
             const int code = tiers.value(QStringLiteral("CODE")).toInt(&ok);
             if (!ok)
                 throw TejError(QStringLiteral("Code : saisissez le code du tiers avant ses données TEJ."));
             // Whether the dialog saved is not used here.
             editTejThirdParty(&window, dm, code, tiers.text(QStringLiteral("TYPEIDENTIFIANT")));
         }});
    // The key letter of a tax number: the rule in common use is unofficial, so a mismatch is only a warning.
    extensions.addNote(place::thirdParty,
                       {QStringLiteral("IDENTIFIANT"), [](const Dataset &tiers) {
                            // Only identifier type "1", compared after trimming, can get a
                            // warning. Any other type gets an empty note.
                            if (tiers.text(QStringLiteral("TYPEIDENTIFIANT")).trimmed() != QLatin1String("1"))
                                return QString();
                            return taxNumberKeyWarning(tiers.text(QStringLiteral("IDENTIFIANT")),
                                                       QStringLiteral("Identifiant du Bénéficiaire"));
                        }});
    extensions.addButton(
        place::supplierLine,
        {QStringLiteral("Données TEJ"),
         QStringLiteral(
             "TVA, code d'opération et autres données du certificat électronique de la ligne en cours"),
         [](QWidget &window, TDatadeclaration &dm, Dataset &line) {
             // The key is the line's company, year, number and withholding type. A NUMERO or
             // TYPERETENUE that is not a number becomes 0.
             editTejLine(&window, dm,
                         TejLineKey{line.text(QStringLiteral("CODESOCIETE")),
                                    line.text(QStringLiteral("EXERCICE")),
                                    line.value(QStringLiteral("NUMERO")).toInt(),
                                    line.value(QStringLiteral("TYPERETENUE")).toInt()});
         }});
    // Before the declaration is filed: how far the year's certificates on the platform are from it.
    extensions.addSummary(
        place::declarationFiles,
        {QStringLiteral("Voir le rapprochement"),
         [](TDatadeclaration &dm) { return tejReconciliationSummary(reconcileMarkedCompany(dm)); },
         [](QWidget &, Workspace &workspace) {
             // The summary text comes from reconciling the marked company. This callback, behind
             // "Voir le rapprochement", opens the full window.
             workspace.showWindow(new TejReconciliationWindow(workspace));
         }});
}
