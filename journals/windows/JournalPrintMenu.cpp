/*
 * Builds the entries and the popup of a journal's "Imprimer" menu. Supplier and client entries
 * come from one table that pairs each caption with two registry class names, one per side. Rebate
 * entries carry their own maker. An action is enabled only while its entry has a maker or its
 * class is registered, and these states are refreshed each time the menu opens.
 */
#include "journals/windows/JournalPrintMenu.h"

#include "journals/JournalReports.h"
#include "journals/windows/JournalPrints.h"
#include "ui/Guarded.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QMenu>

namespace {

struct PrintRow {
    const char *caption;
    const char *supplier;
    const char *client;
};

constexpr PrintRow kPrints[] = {
    {"Certificat de Retenue", "TFrmcertificat", "TFrmcertificatclient"},
    {"Etat périodique des Retenue", "TFRMRETENUEPERIODIQUE", "TFRMRETENUEPERIODIQUEclient"},
    {"Etat des Retenues par Tier", "TFrmretenuetiers", "Tfrmretenueclient"},
    {"Etat des Retenue Déclarées", "TFrmretenuesdeclares", "Tfrmretenuesdeclareesclient"},
    {"Etat des Retenues en Instance", "TFrmretenueseninstance", "Tfrmretenuenondeclareesclient"},
    {"Etat Par Type de Retenue", "TFrmretenuetype", "Tfrmretenuetypeclient"},
};

// side is a pointer to member that picks the same column of every row; for example,
// &PrintRow::client gives "TFrmcertificatclient" for the first caption.
QList<JournalPrintEntry> registered(const char *PrintRow::*side) {
    QList<JournalPrintEntry> entries;
    for (const PrintRow &p : kPrints)
        entries.append({QString::fromUtf8(p.caption), QString::fromLatin1(p.*side)});
    return entries;
}

bool offered(const JournalPrintEntry &entry) {
    return entry.make || WindowRegistry::global().contains(entry.className);
}

} // namespace

QList<JournalPrintEntry> supplierPrintEntries() {
    return registered(&PrintRow::supplier);
}

QList<JournalPrintEntry> clientPrintEntries() {
    return registered(&PrintRow::client);
}

// The rebate reports belong to this journal's family: made here, whatever the registry holds.
QList<JournalPrintEntry> rebatePrintEntries() {
    QList<JournalPrintEntry> entries;
    for (const JournalReportMember &member : journalReportMembers())
        if (member.side == JournalSide::Rebate)
            entries.append({QString::fromUtf8(member.menuEntry), QString::fromLatin1(member.className),
                            [&member](Workspace &w) { return runJournalReport(w, member); }});
    return entries;
}

QMenu *newJournalPrintMenu(const QList<JournalPrintEntry> &entries, Workspace &workspace, QWidget *parent) {
    auto *menu = new QMenu(QStringLiteral("Imprimer"), parent);
    for (const JournalPrintEntry &e : entries) {
        QAction *action = menu->addAction(e.caption);
        action->setObjectName(e.className);
        action->setEnabled(offered(e));
        // Each action runs guarded over parent; the entry is captured by value and the workspace
        // by reference, so the workspace must outlive the menu.
        QObject::connect(action, &QAction::triggered, parent, guarded(parent, [e, &workspace] {
                             QWidget *window = e.make
                                                   ? e.make(workspace)
                                                   : WindowRegistry::global().create(e.className, workspace);
                             if (window)
                                 workspace.showWindow(window);
                         }));
    }
    // Report windows registered after the menu was made are offered too.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, entries] {
        const QList<QAction *> actions = menu->actions();
        // Actions are paired with entries by index, which holds while the menu's actions are
        // exactly those added in the loop above, in the same order.
        for (int i = 0; i < actions.size(); ++i)
            actions[i]->setEnabled(offered(entries[i]));
    });
    return menu;
}
