/*
 * Connects a browse window to company-scoped statements. The constructor turns on search with a
 * statement builder and a binder that sets the scope on each search dataset. load reopens the
 * window's own dataset with the opening statement. The scope is asked for again at every opening
 * and every search, so the company and year are the ones active at that moment.
 */
#include "ui/CompanyBrowse.h"

#include "data/AppError.h"
#include "data/Dataset.h"
#include "ui/BrowseWindow.h"
#include "ui/Messages.h"

CompanyBrowse::CompanyBrowse(BrowseWindow &window, Statements statements, std::map<QString, QString> captions,
                             std::function<CompanyScope()> scope)
    : m_window(window), m_statements(std::move(statements)), m_scope(std::move(scope)) {
    // The binder calls m_scope() each time it runs, so a search made after a change of company
    // uses the new scope.
    m_window.enableSearch(std::move(captions), searchStatement(m_statements))->setBinder([this](Dataset &ds) {
        ds.setScope(m_scope());
    });
}

BrowseSearch::Statement CompanyBrowse::searchStatement(const Statements &statements) {
    return [scoped = statements.scoped, orders = statements.searchOrders](const QString &column,
                                                                          const QString &condition) {
        // With column "NOM": no condition gives scoped + "  Order by NOM". A condition gives
        // scoped + " and <condition> Order by " + searchOrders["NOM"], or NOM when it has no
        // entry.
        if (condition.isEmpty())
            return scoped + QStringLiteral("  Order by ") + column;
        return scoped + QStringLiteral(" and ") + condition + QStringLiteral(" Order by ") +
               orders.value(column, column);
    };
}

bool CompanyBrowse::load() {
    Dataset &ds = m_window.dataset();
    try {
        ds.close();
        ds.setSql(m_statements.opening);
        ds.setScope(m_scope());
        ds.open();
        ds.first();
    } catch (const AppError &e) {
        ds.close();
        showAppError(&m_window, e);
        return false;
    }
    return true;
}
