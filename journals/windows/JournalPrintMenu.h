#pragma once

#include <QList>
#include <QString>
#include <functional>

class QMenu;
class QWidget;
class Workspace;

// One entry of a journal's "Imprimer" menu: its caption and the window it makes, by class name. Without
// `make` the window comes from the application's window registry, and the entry is offered only while its
// class is registered there; with it, the entry makes its window itself. A window made is shown in the
// workspace; none (the user cancelled, or was told why not) shows nothing.
struct JournalPrintEntry {
    QString caption;
    QString className;
    std::function<QWidget *(Workspace &)> make = {};
};

// The six prints of the supplier journal, those of the client journal, and the two of the rebate journal.
QList<JournalPrintEntry> supplierPrintEntries();
QList<JournalPrintEntry> clientPrintEntries();
QList<JournalPrintEntry> rebatePrintEntries();

// The "Imprimer" menu of a journal, titled so; its entries run guarded over `parent`. The reports read the
// journal's current row from the data module's datasets.
QMenu *newJournalPrintMenu(const QList<JournalPrintEntry> &entries, Workspace &workspace, QWidget *parent);
