#pragma once

#include "journals/windows/JournalBrowseWindow.h"
#include "journals/windows/JournalEditWindow.h"

class WindowRegistry;

// The rebate journal: the commercial rebates, sales to natural persons under the flat-rate regime, the
// advance of tax on them and the amounts collected in cash, of the active company and fiscal year.
class Tfrmristourne : public JournalBrowseWindow {
    Q_OBJECT
public:
    explicit Tfrmristourne(Workspace &workspace, QWidget *parent = nullptr);

    static QList<GridColumn> columns();

protected:
    JournalEditWindow *newEditWindow() override;
};

// The entry of a rebate: F10 or "OK" accept it, "Annuler" and "fermer" abandon an entry not accepted;
// leaving "Code Tiers" copies the third party of that code, or the one chosen in the selection dialog.
class TFrmristournemaj : public JournalEditWindow {
    Q_OBJECT
public:
    explicit TFrmristournemaj(TDatadeclaration &dm, QWidget *parent = nullptr);
    static QList<EditField> fields();
};

// Adds "Tfrmristourne" to a registry.
void registerRebateWindows(WindowRegistry &registry);
