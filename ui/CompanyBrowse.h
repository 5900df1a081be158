#pragma once

#include "data/CompanyScope.h"
#include "ui/BrowseSearch.h"

#include <QHash>
#include <functional>
#include <map>

class BrowseWindow;

// The browse behaviour of a company-scoped window (an annex, a journal): its rows are those of one company
// and fiscal year, read by the window's opening statement, sorted by a click on a title and searched as you
// type within that company and year. The statements name the scope ":code" and ":exercice".
class CompanyBrowse {
public:
    struct Statements {
        QString opening; // the rows of the scope, in the window's order
        QString scoped;  // the rows of the scope, followed by " and <condition>" and the order
        // The order of a search on a column, when it is not the column itself.
        QHash<QString, QString> searchOrders;
    };

    // `captions` maps the titles the search understands to their column; `scope` gives the company and
    // year at each opening (the active company's, as it stands then).
    CompanyBrowse(BrowseWindow &window, Statements statements, std::map<QString, QString> captions,
                  std::function<CompanyScope()> scope);

    // Reads the rows of the scope with the opening statement, on the first row. False, after showing the
    // data layer's message and leaving the dataset closed, when the statement is refused.
    bool load();

    // The statement of a sort (no condition) or of a search.
    static BrowseSearch::Statement searchStatement(const Statements &statements);

private:
    BrowseWindow &m_window;
    Statements m_statements;
    std::function<CompanyScope()> m_scope;
};
