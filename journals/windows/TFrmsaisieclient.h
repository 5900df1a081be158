#pragma once

#include "journals/windows/JournalBrowseWindow.h"
#include "journals/windows/JournalEditWindow.h"

// The journal of the withholdings made by clients ("Retenues Clients"): one row per withholding, of the
// active company and year, sorted and searched as the supplier journal, with its edit window and prints.
class TFrmsaisieclient : public JournalBrowseWindow {
    Q_OBJECT
public:
    explicit TFrmsaisieclient(Workspace &workspace, QWidget *parent = nullptr);

protected:
    JournalEditWindow *newEditWindow() override;
};

// The edit window of a client withholding ("Saisie des Retenues Clients"): the client and the type looked
// up on leaving their fields (or chosen by a double click), the withheld amount computed on leaving
// "Montant Brut" and kept as entered afterwards. "OK" saves; "Annuler" and "fermer" abandon unless F10
// accepted the entry.
class Tfrmsaisieclientmaj : public JournalEditWindow {
    Q_OBJECT
public:
    Tfrmsaisieclientmaj(TDatadeclaration &dm, QWidget *parent = nullptr);

protected:
    void otherFieldLeft(const QString &column) override;

private:
    void chooseType(const QString &type);
};
