/*
 * Makes the print windows of the journals. The two certificate factories read the key of the
 * current row of the supplier or client journal dataset and build a certificate preview. Each
 * report member's factory first asks for a period, then for a third party or a withholding type
 * when the member needs one, and builds the report preview. Data-layer errors are shown as
 * messages and give a null window. registerJournalPrints adds all of these, and the rebate
 * windows, to a registry.
 */
#include "journals/windows/JournalPrints.h"

#include "data/AppError.h"
#include "data/TDatadeclaration.h"
#include "journals/JournalData.h"
#include "journals/WithholdingCertificate.h"
#include "journals/windows/RebateWindows.h"
#include "reference/windows/ReferencePickers.h"
#include "report/windows/ReportPreview.h"
#include "ui/Messages.h"
#include "ui/SelectionDialog.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QDateEdit>

namespace {

// Wraps a built report in a preview window whose object name is the class that made it.
QWidget *preview(report::Report report, const char *className) {
    auto *window = new ReportPreview(std::move(report));
    window->setObjectName(QLatin1String(className));
    return window;
}

// The current row's key of a journal's dataset, or nothing (after a message) when it has no current row.
bool currentRow(const Dataset &journal, CompanyScope *scope, int *numero) {
    // A closed dataset, or one with no current row (currentRow below 0), yields no certificate.
    if (!journal.isOpen() || journal.currentRow() < 0) {
        showError(nullptr,
                  QStringLiteral("Aucune retenue n'est sélectionnée : pas de certificat à imprimer."));
        return false;
    }
    *scope = {journal.text(QStringLiteral("CODESOCIETE")), journal.text(QStringLiteral("EXERCICE"))};
    *numero = journal.value(QStringLiteral("NUMERO")).toInt();
    return true;
}

// A certificate of the current row of a journal, built by `make`.
QWidget *certificateOf(Dataset &journal, const char *className,
                       const std::function<report::Report(const CompanyScope &, int)> &make) {
    CompanyScope scope;
    int numero = 0;
    if (!currentRow(journal, &scope, &numero))
        return nullptr;
    // make throws AppError when no header or withholding has that number; the message is shown and
    // no window is made.
    try {
        return preview(make(scope, numero), className);
    } catch (const AppError &e) {
        showAppError(nullptr, e);
    }
    return nullptr;
}

// The key column's value of the row chosen in a list's dialog, or null when it holds no row.
QVariant choose(TDatadeclaration &dm, ReferenceList list, const char *keyColumn) {
    const auto choice = newReferenceChoice(dm, list);
    runSelectionDialog(newReferenceDialog(*choice, list, nullptr));
    // The dialog moves the choice dataset's current row; a closed dataset or no current row means
    // nothing was chosen.
    if (!choice->isOpen() || choice->currentRow() < 0)
        return {};
    return choice->value(QLatin1String(keyColumn));
}

} // namespace

QWidget *runJournalReport(Workspace &workspace, const JournalReportMember &member) {
    TDatadeclaration &dm = workspace.dm();
    TFrmSelDateDuAu period;
    // The period dialog opens on the active fiscal year.
    period.setFiscalYear(dm.activeCompany.exercice);
    if (period.exec() != QDialog::Accepted)
        return nullptr;
    // Both the dates and their displayed text go to the report.
    const ReportPeriod chosenPeriod{period.du(), period.au(), period.duEdit()->text(),
                                    period.auEdit()->text()};
    try {
        QVariant chosen;
        // Members that need neither a third party nor a type go straight to the report with a null
        // chosen value.
        if (member.choice == JournalChoice::ThirdParty) {
            chosen = choose(dm, ReferenceList::ThirdParties, "CODE");
            if (chosen.isNull()) {
                showError(nullptr, QStringLiteral("Aucun tiers n'a été choisi : l'état n'est pas imprimé."));
                return nullptr;
            }
        } else if (member.choice == JournalChoice::WithholdingType) {
            chosen = choose(dm, ReferenceList::WithholdingTypes, "NUMEROTYPE");
            if (chosen.isNull()) {
                showError(nullptr,
                          QStringLiteral("Aucun type de retenue n'a été choisi : l'état n'est pas imprimé."));
                return nullptr;
            }
        }
        // The report always covers the active company and year, whatever the journal's current row
        // holds.
        return preview(journalReport(dm, member, dm.activeScope(), chosenPeriod, chosen), member.className);
    } catch (const AppError &e) {
        showAppError(nullptr, e);
    }
    return nullptr;
}

void registerJournalPrints(WindowRegistry &registry) {
    registry.add(QStringLiteral("TFrmcertificat"), [](Workspace &w) {
        TDatadeclaration &dm = w.dm();
        return certificateOf(journalData(dm).iretenuerecap, "TFrmcertificat",
                             [&dm](const CompanyScope &s, int n) { return supplierCertificate(dm, s, n); });
    });
    registry.add(QStringLiteral("TFrmcertificatclient"), [](Workspace &w) {
        TDatadeclaration &dm = w.dm();
        return certificateOf(journalData(dm).iretenueclient, "TFrmcertificatclient",
                             [&dm](const CompanyScope &s, int n) { return clientCertificate(dm, s, n); });
    });
    // One factory per report member, registered under the member's class name and running the same
    // dialogs as the menu entries.
    for (const JournalReportMember &member : journalReportMembers())
        registry.add(QLatin1String(member.className),
                     [&member](Workspace &w) { return runJournalReport(w, member); });
    // The rebate windows are registered through this same call.
    registerRebateWindows(registry);
}
