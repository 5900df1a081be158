#pragma once

#include "ui/BrowseWindow.h"
#include "ui/EditWindow.h"

#include <memory>

class CompanyBrowse;
class QMenu;
class TDatadeclaration;
class WindowRegistry;
class Workspace;

// The rebate journal: the commercial rebates, sales to natural persons under the flat-rate regime, the
// advance of tax on them and the amounts collected in cash, of the active company and fiscal year.
class Tfrmristourne : public BrowseWindow {
    Q_OBJECT
public:
    explicit Tfrmristourne(Workspace &workspace, QWidget *parent = nullptr);
    ~Tfrmristourne() override;

    static QList<GridColumn> columns();
    QMenu *printMenu() const { return m_printMenu; }

protected:
    void closing() override;

private:
    void addRebate();

    Workspace &m_workspace;
    std::unique_ptr<CompanyBrowse> m_browse;
    QMenu *m_printMenu;
};

// The entry of a rebate: F10 or "OK" accept it, "Annuler" and "fermer" abandon an entry not accepted;
// leaving "Code Tiers" copies the third party of that code, or the one chosen in the selection dialog.
class TFrmristournemaj : public EditWindow {
    Q_OBJECT
public:
    explicit TFrmristournemaj(TDatadeclaration &dm, QWidget *parent = nullptr);
    static QList<EditField> fields();

private:
    void chooseThirdParty();

    TDatadeclaration &m_dm;
};

// Adds "Tfrmristourne" to a registry.
void registerRebateWindows(WindowRegistry &registry);
