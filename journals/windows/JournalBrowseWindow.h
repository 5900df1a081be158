#pragma once

#include "journals/windows/JournalPrintMenu.h"
#include "ui/BrowseWindow.h"
#include "ui/CompanyBrowse.h"

#include <memory>
#include <vector>

class JournalEditWindow;
class TDatadeclaration;
class Workspace;

// A title the search understands, and the order of a search on its column (null: the column itself).
struct JournalSearch {
    const char *title;
    const char *order = nullptr;
};

// What sets one journal's browse window apart from another's.
struct JournalBrowseDefinition {
    QString table; // the journal's table, read for the active company and year
    QString caption;
    QString title;
    QList<GridColumn> columns;
    QString order; // of the rows when the window opens
    std::vector<JournalSearch> searched;
    QList<JournalPrintEntry> prints;
    bool printMenuOnRightClick = false; // a right click on "Imprimer" opens its menu as well
};

// The search of the two withholding journals: number, date, code, identifier, name and declaration date.
std::vector<JournalSearch> withholdingJournalSearch();

// A button of a journal's own, shown between "Imprimer" and "Fermer", and its context menu entry if any.
struct JournalAction {
    QString caption;
    QString hint;
    std::function<void()> run;
    QString menuEntry = {}; // empty: no entry in the context menu
};

// A journal's browse window: the rows of the active company and year, sorted by a title click and searched
// as you type, moved by the mouse wheel, with "Ajouter", "Modifier" (or a double click), "Supprimer", the
// "Imprimer" menu, the journal's own buttons and "Fermer", and the same entries in the grid's context menu.
// Closing it closes its edit windows first and releases the journal's dataset.
class JournalBrowseWindow : public BrowseWindow {
    Q_OBJECT
public:
    QMenu *printMenu() const { return m_printMenu; }
    void loadRows();

protected:
    JournalBrowseWindow(Workspace &workspace, Dataset &dataset, JournalBrowseDefinition definition,
                        QWidget *parent);

    // Builds the buttons and the context menu, then loads the rows; called by the journal's constructor once
    // what its actions use is in place.
    void setUp(const std::vector<JournalAction> &ownActions = {});

    virtual JournalEditWindow *newEditWindow() = 0;
    virtual void deleteCurrent() { deleteRow(); }
    void closing() override;

    Workspace &m_workspace;
    TDatadeclaration &m_dm;

private:
    void addEntry();

    JournalBrowseDefinition m_definition;
    std::unique_ptr<CompanyBrowse> m_browse;
    QMenu *m_printMenu = nullptr;
};
