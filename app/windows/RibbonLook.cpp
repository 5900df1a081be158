/*
 * Gives each ribbon command its icon and tooltip from a fixed table keyed by command id.
 * ribbonIcon first makes sure an icon theme is named, then looks the command up and falls back to
 * "system-run" when it is not listed. For entries with a badge, it paints the badge text over a
 * 32-pixel copy of the icon. ribbonToolTip prefers the command's own hint, then the table's
 * tooltip, then the caption.
 */
#include "app/windows/RibbonLook.h"

#include "app/windows/MainCommands.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace {

// One row per ribbon command id. Ids absent from kLooks, such as ribbonTejReconciliation, get the
// fallback icon and their caption as tooltip.
struct Look {
    const char *id;
    const char *icon;    // a name of the icon theme
    const char *toolTip; // null: the caption
    const char *badge;   // a short text drawn over the icon, null for none
};

constexpr Look kLooks[] = {
    {"ribbonAnnexe1", "x-office-document", "Annexe I : traitements, salaires et pensions", "I"},
    {"ribbonAnnexe2", "x-office-document",
     "Annexe II : honoraires, commissions, loyers et autres montants servis aux résidents", "II"},
    {"ribbonAnnexe3", "x-office-document", "Annexe III : revenus des capitaux mobiliers et intérêts", "III"},
    {"ribbonAnnexe4", "x-office-document",
     "Annexe IV : montants servis aux non-résidents et aux paradis fiscaux", "IV"},
    {"ribbonAnnexe5", "x-office-document",
     "Annexe V : marchés publics et autres montants soumis à la retenue", "V"},
    {"ribbonAnnexe6", "x-office-document",
     "Annexe VI : ristournes, ventes aux personnes physiques et recettes en espèces", "VI"},
    {"ribbonAnnexe7", "x-office-document", "Annexe VII : montants payés pour le compte d'autrui", "VII"},
    {"ribbonRecap", "view-financial-list", nullptr, nullptr},
    {"ribbonGenerationFichiers", "document-save-all", nullptr, nullptr},
    {"ribbonSaisie", "view-bank", nullptr, nullptr},
    {"ribbonRetenuesPersonnel", "view-calendar-month", nullptr, nullptr},
    {"ribbonRistourne", "view-statistics", nullptr, nullptr},
    {"ribbonSaisieClient", "view-pim-contacts", nullptr, nullptr},
    {"ribbonExport", "x-office-spreadsheet", nullptr, nullptr},
    {"ribbonCreationAnnexes", "document-multiple", nullptr, nullptr},
    {"ribbonImportationPaie", "document-import", nullptr, nullptr},
    {"ribbonImportation", "database-index", nullptr, nullptr},
    {"ribbonCreationAnnexeI", "user-group-properties", nullptr, nullptr},
    {"ribbonCreationAnnexeVI", "document-multiple", nullptr, "VI"},
    {"ribbonScript", "system-run", nullptr, nullptr},
    {"ribbonSocietes", "applications-office", nullptr, nullptr},
    {"ribbonTypesRetenues", "view-list-text", nullptr, nullptr},
    {"ribbonTiers", "office-address-book", nullptr, nullptr},
    {"ribbonPersonnel", "system-users", nullptr, nullptr},
    {"ribbonInitialisation", "configure", nullptr, nullptr},
    {"ribbonGenerationFichier", "document-save-all", nullptr, nullptr},
    {"ribbonRecapGeneration", "view-financial-list", nullptr, nullptr},
    {"ribbonTej", "document-send", nullptr, nullptr},
    {"ribbonTejCodes", "view-list-details", nullptr, nullptr},
};

// Linear search by id text in which the first match wins; returns null for a command with no row.
const Look *lookOf(const MainCommand &command) {
    for (const Look &look : kLooks)
        if (qstrcmp(look.id, command.id) == 0)
            return &look;
    return nullptr;
}

// The theme is named once: the offscreen and bare X11 platforms name none of their own.
void useIconTheme() {
    static const bool done = [] {
        if (!QIcon::hasThemeIcon(QStringLiteral("document-save-all")))
            QIcon::setThemeName(QStringLiteral("breeze"));
        return true;
    }();
    Q_UNUSED(done);
}

// Paints onto a 32x32 pixmap of the icon, or onto a transparent one when the theme gives no
// pixmap, so the badge still shows without an icon. The result is a new icon holding only that one
// size.
QIcon withBadge(const QIcon &icon, const QString &badge) {
    constexpr int size = 32;
    QPixmap pixmap = icon.pixmap(size, size);
    if (pixmap.isNull()) {
        pixmap = QPixmap(size, size);
        pixmap.fill(Qt::transparent);
    }
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    font.setBold(true);
    // Three-letter badges such as "III" or "VII" get the smaller 10-pixel font so they fit the
    // box.
    font.setPixelSize(badge.size() > 2 ? 10 : 12);
    painter.setFont(font);
    // With size 32 the box starts at (13, 17) and is 19 by 15, so it fills the lower right corner
    // up to the pixmap's edge at 32.
    const QRect box(size / 2 - 3, size / 2 + 1, size / 2 + 3, size / 2 - 1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x1d, 0x5f, 0xa6));
    painter.drawRoundedRect(box, 3, 3);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, badge);
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon ribbonIcon(const MainCommand &command) {
    useIconTheme();
    const Look *look = lookOf(command);
    // useIconTheme has already run, so this first lookup already sees the fallback theme.
    const QIcon icon = QIcon::fromTheme(QLatin1String(look ? look->icon : "system-run"));
    return look && look->badge ? withBadge(icon, QLatin1String(look->badge)) : icon;
}

// A hint always wins, but ribbon rows carry none. So ribbonAnnexe1 shows its table text instead of
// the caption "1", while ribbonRecap, whose row has a null tooltip, shows "Tableau Récapitulatif".
QString ribbonToolTip(const MainCommand &command) {
    if (command.hint)
        return QString::fromUtf8(command.hint);
    const Look *look = lookOf(command);
    return QString::fromUtf8(look && look->toolTip ? look->toolTip : command.caption);
}
