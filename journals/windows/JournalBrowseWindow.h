#pragma once

#include "journals/windows/JournalPrintMenu.h"
#include "ui/BrowseWindow.h"
#include "ui/CompanyBrowse.h"

#include <memory>
#include <vector>

class TDatadeclaration;
class Workspace;

// The titles the journals' search understands, with their columns, and the order of a search on a column.
std::map<QString, QString> journalSearchCaptions();
QHash<QString, QString> journalSearchOrders();

// What sets one withholding journal's browse window apart from another's.
struct JournalBrowseDefinition {
    QString table; // the journal's table, read for the active company and year
    QString caption;
    QString title;
    QList<GridColumn> columns;
    QList<JournalPrintEntry> prints;
    bool printMenuOnRightClick = false; // a right click on "Imprimer" opens its menu as well
};

// A button of a journal's own, shown between "Imprimer" and "Fermer", and its context menu entry if any.
struct JournalAction {
    QString caption;
    QString hint;
    std::function<void()> run;
    QString menuEntry; // empty: no entry in the context menu
};

// A withholding journal's browse window: the rows of the active company and year, sorted and searched, with
// "Ajouter", "Modifier", "Supprimer", the "Imprimer" menu, the journal's own buttons, "Fermer", and the same
// entries in the context menu. A new row is created under the active company and year.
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
    void setUp(const std::vector<JournalAction> &ownActions);

    virtual QWidget *newEditWindow() = 0;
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
