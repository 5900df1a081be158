#pragma once

#include "ui/BrowseWindow.h"
#include "ui/CompanyBrowse.h"
#include "ui/EditWindow.h"

#include <memory>

class TDatadeclaration;
class Workspace;

// The journal of the withholdings made by clients ("Retenues Clients"): one row per withholding, of the
// active company and year, sorted and searched as the supplier journal, with its edit window and prints.
class TFrmsaisieclient : public BrowseWindow {
    Q_OBJECT
public:
    explicit TFrmsaisieclient(Workspace &workspace, QWidget *parent = nullptr);

    QMenu *printMenu() const { return m_printMenu; }
    void loadRows();

protected:
    void closing() override;

private:
    void addWithholding();

    Workspace &m_workspace;
    TDatadeclaration &m_dm;
    std::unique_ptr<CompanyBrowse> m_browse;
    QMenu *m_printMenu = nullptr;
};

// The edit window of a client withholding ("Saisie des Retenues Clients"): the client and the type looked
// up on leaving their fields, the withheld amount computed on leaving "Montant Brut" and kept as entered
// afterwards. "OK" saves; "Annuler" and "fermer" abandon unless F10 accepted the entry.
class Tfrmsaisieclientmaj : public EditWindow {
    Q_OBJECT
public:
    Tfrmsaisieclientmaj(TDatadeclaration &dm, QWidget *parent = nullptr);

private:
    void fieldLeft(const QString &column);

    TDatadeclaration &m_dm;
};
