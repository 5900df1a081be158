#pragma once

#include <QList>
#include <QString>

class QMenu;
class QWidget;
class Workspace;

// One entry of a journal's "Imprimer" menu: its caption and the report window it opens, by class name.
struct JournalPrintEntry {
    const char *caption;
    const char *className;
};

// The six prints of the supplier journal and those of the client journal.
QList<JournalPrintEntry> supplierPrintEntries();
QList<JournalPrintEntry> clientPrintEntries();

// The "Imprimer" menu of a journal: an entry makes its report window through the application's window
// registry and shows it in the workspace; an entry whose window is not registered is disabled. The reports
// read the journal's current row from the data module's datasets.
QMenu *newJournalPrintMenu(const QList<JournalPrintEntry> &entries, Workspace &workspace, QWidget *parent);
