#pragma once

#include <QApplication>

// The wait cursor while a run holds the window (a generation, a table computed over a large annex), put
// back however the run ends, before any message about it is shown.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
