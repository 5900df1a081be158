#pragma once

#include "journals/windows/JournalBrowseWindow.h"
#include "ui/EditWindow.h"

// The journal of the withholdings made by clients ("Retenues Clients"): one row per withholding, of the
// active company and year, sorted and searched as the supplier journal, with its edit window and prints.
class TFrmsaisieclient : public JournalBrowseWindow {
    Q_OBJECT
public:
    explicit TFrmsaisieclient(Workspace &workspace, QWidget *parent = nullptr);

protected:
    QWidget *newEditWindow() override;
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
    void chooseThirdParty(const QString &code);
    void chooseType(const QString &type);

    TDatadeclaration &m_dm;
    // A list opened by a double click: the field it takes the focus from is not left meanwhile.
    bool m_picking = false;
};
