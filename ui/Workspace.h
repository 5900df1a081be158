#pragma once

#include "data/ActiveCompany.h"

#include <optional>

class QString;
class QWidget;
class TDatadeclaration;

// What a window of the program gets from the frame it opens in: the data module, the active company that
// every window names, the company marked in the company list, and a place to show other windows. The main
// window is one; the windows know it only through this.
class Workspace {
public:
    virtual ~Workspace() = default;

    virtual TDatadeclaration &dm() const = 0;

    // The company and fiscal year the windows work on, held by the data module.
    virtual const ActiveCompany &activeCompany() const = 0;
    // Stores the active company and shows it.
    virtual void setActiveCompany(const ActiveCompany &company) = 0;

    // The marked company: SOCIETE read afresh, the last row whose ACTIVEON is "O" winning; empty when no
    // row is marked.
    virtual std::optional<ActiveCompany> markedCompany() = 0;

    // Shows a new window as a child of the frame, without waiting; the frame frees it when it closes.
    virtual void showWindow(QWidget *window) = 0;
    // Opens a new instance of a window of the frame's registry by its class name, shown; null when the
    // class is not registered.
    virtual QWidget *showRegisteredWindow(const QString &className) = 0;
};
