#include "journals/windows/JournalPrintMenu.h"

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

} // namespace

QList<JournalPrintEntry> supplierPrintEntries() {
    QList<JournalPrintEntry> entries;
    for (const PrintRow &p : kPrints)
        entries.append(JournalPrintEntry{p.caption, p.supplier});
    return entries;
}

QList<JournalPrintEntry> clientPrintEntries() {
    QList<JournalPrintEntry> entries;
    for (const PrintRow &p : kPrints)
        entries.append(JournalPrintEntry{p.caption, p.client});
    return entries;
}

QMenu *newJournalPrintMenu(const QList<JournalPrintEntry> &entries, Workspace &workspace, QWidget *parent) {
    auto *menu = new QMenu(parent);
    for (const JournalPrintEntry &e : entries) {
        const QString className = QString::fromLatin1(e.className);
        QAction *action = menu->addAction(QString::fromUtf8(e.caption));
        action->setObjectName(className);
        action->setEnabled(WindowRegistry::global().contains(className));
        QObject::connect(action, &QAction::triggered, parent, guarded(parent, [className, &workspace] {
                             if (QWidget *window = WindowRegistry::global().create(className, workspace))
                                 workspace.showWindow(window);
                         }));
    }
    // Report windows registered after the menu was made are offered too.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [menu] {
        for (QAction *action : menu->actions())
            action->setEnabled(WindowRegistry::global().contains(action->objectName()));
    });
    return menu;
}
