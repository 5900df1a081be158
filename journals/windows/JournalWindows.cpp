/*
 * Registers the supplier and client withholding journals by class name; each factory builds a new
 * window over the workspace it is given.
 */
#include "journals/windows/JournalWindows.h"

#include "journals/windows/TFrmsaisie.h"
#include "journals/windows/TFrmsaisieclient.h"
#include "ui/WindowRegistry.h"

void registerJournalWindows(WindowRegistry &registry) {
    registry.add(QStringLiteral("TFrmsaisie"), [](Workspace &w) -> QWidget * { return new TFrmsaisie(w); });
    registry.add(QStringLiteral("TFrmsaisieclient"),
                 [](Workspace &w) -> QWidget * { return new TFrmsaisieclient(w); });
}
