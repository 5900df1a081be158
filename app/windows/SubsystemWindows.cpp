/*
 * Lists every subsystem with the function that registers its windows and, for tej only, the one
 * that adds buttons to other windows. It then runs them in list order.
 */
#include "app/windows/SubsystemWindows.h"

#include "annexes/windows/AnnexBrowseWindow.h"
#include "app/windows/ShellWindows.h"
#include "declaration/windows/DeclarationWindows.h"
#include "exchange/windows/ExchangeWindows.h"
#include "journals/windows/JournalPrints.h"
#include "journals/windows/JournalWindows.h"
#include "journals/windows/PayrollWindows.h"
#include "journals/windows/SalaryJournalWindows.h"
#include "reference/windows/ReferenceWindows.h"
#include "tej/windows/TejWindow.h"
#include "tej/windows/TejWindowExtensions.h"
#include "ui/WindowExtensions.h"
#include "ui/WindowRegistry.h"

namespace {

// The journals subsystem registers four window families through one entry, in this order.
void registerJournals(WindowRegistry &registry) {
    registerSalaryJournalWindows(registry);
    registerJournalWindows(registry);
    registerJournalPrints(registry);
    registerPayrollWindows(registry);
}

} // namespace

const std::vector<SubsystemWindows> &talvaneSubsystemWindows() {
    static const std::vector<SubsystemWindows> list = {
        {"reference", registerReferenceWindows, nullptr},
        {"annexes", registerAnnexWindows, nullptr},
        {"journals", registerJournals, nullptr},
        {"declaration", registerDeclarationWindows, nullptr},
        {"exchange", registerExchangeWindows, nullptr},
        {"tej", registerTejWindows, extendWindowsForTej},
        {"shell", registerShellWindows, nullptr},
    };
    return list;
}

void installSubsystemWindows(WindowRegistry &registry, WindowExtensions &extensions) {
    // Extensions are cleared first. Each subsystem then registers its windows before extending, so
    // tej's extensions go in after reference through exchange are registered and before the shell
    // windows are.
    extensions.clear();
    for (const SubsystemWindows &s : talvaneSubsystemWindows()) {
        s.registerWindows(registry);
        if (s.extendWindows)
            s.extendWindows(extensions);
    }
}
