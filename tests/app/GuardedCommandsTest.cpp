/*
 * Tests that an error thrown by a command is caught, shown in exactly one message box with the
 * expected text, and leaves the window or frame usable. The escapedErrors table drives both tests,
 * pairing a throwing callable with the text the box must show. Library exceptions are shown with
 * an "Erreur inattendue : " prefix before their what() text, and a thrown non-exception value is
 * shown as "Erreur inattendue.". The first test wires the callables to a browse window's buttons
 * and context menu; the second throws them from a window factory reached through the ribbon and
 * the menu.
 */
#include "tests/app/MainWindowFixture.h"

#include "data/DbError.h"
#include "data/FileError.h"
#include "declaration/DeclarationError.h"
#include "exchange/SpreadsheetError.h"
#include "journals/PayrollError.h"
#include "reference/ReferenceData.h"
#include "tej/TejError.h"
#include "ui/BrowseWindow.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <functional>
#include <stdexcept>

namespace {

// An error a command lets escape, and the text its message box shows.
struct Escaped {
    const char *what;
    std::function<void()> raise;
    QString shown;
};

// The function-local static is built once, so its elements keep their addresses for the whole run,
// which the factory test relies on when it holds a pointer to the current case.
const std::vector<Escaped> &escapedErrors() {
    static const std::vector<Escaped> cases = {
        {"data layer", [] { throw DbError(QStringLiteral("Le champ 'CODE' doit avoir une valeur.")); },
         QStringLiteral("Le champ 'CODE' doit avoir une valeur.")},
        {"declaration", [] { throw DeclarationError(QStringLiteral("Aucune société n'est choisie.")); },
         QStringLiteral("Aucune société n'est choisie.")},
        {"tej", [] { throw TejError(QStringLiteral("Le schéma TEJ manque au programme.")); },
         QStringLiteral("Le schéma TEJ manque au programme.")},
        {"file", [] { throw FileError(QStringLiteral("Impossible d'enregistrer les réglages.")); },
         QStringLiteral("Impossible d'enregistrer les réglages.")},
        {"spreadsheet", [] { throw SpreadsheetError(QStringLiteral("Classeur illisible.")); },
         QStringLiteral("Classeur illisible.")},
        {"payroll", [] { throw PayrollError(QStringLiteral("Aucune base de la paie.")); },
         QStringLiteral("Aucune base de la paie.")},
        {"standard library", [] { throw std::out_of_range("vector::at"); },
         QStringLiteral("Erreur inattendue : vector::at")},
        {"anything else", [] { throw 42; }, QStringLiteral("Erreur inattendue.")},
    };
    return cases;
}

} // namespace

class GuardedCommandsTest : public MainWindowFixture {};

// The buttons and the menu entries of a browse window: the message is shown, the window stays and its
// other commands still run.
TEST_F(GuardedCommandsTest, AnErrorEscapingABrowseWindowCommandIsShownAndTheWindowGoesOn) {
    BrowseWindow window(referenceData(dm).Itiers, QStringLiteral("Tiers"),
                        QStringLiteral("<<<  Liste des Tiers >>>"), {{"Code", "CODE"}});
    // A control button that never throws; its counter shows that the window still runs commands
    // after each error.
    int answered = 0;
    window.addButton(QStringLiteral("Encore"), QString(), [&] { ++answered; });
    window.show();
    for (const Escaped &e : escapedErrors()) {
        SCOPED_TRACE(e.what);
        const QString caption = QString::fromUtf8(e.what);
        // Every case adds its own button and menu entry, so they accumulate over the loop and
        // earlier throwing commands stay in the window.
        QPushButton *button = window.addButton(caption, QString(), e.raise);
        window.addMenuEntry(caption, e.raise);
        // Assumes addMenuEntry appends to the context menu, so the last action is the one just
        // added.
        QAction *entry = window.contextMenu()->actions().constLast();

        EXPECT_EQ(acceptMessageBoxes([&] { QTest::mouseClick(button, Qt::LeftButton); }),
                  QStringList{e.shown});
        EXPECT_EQ(acceptMessageBoxes([&] { entry->trigger(); }), QStringList{e.shown});

        // Comparing to the count before this click isolates this iteration from the earlier ones.
        const int before = answered;
        QTest::mouseClick(window.button(QStringLiteral("Encore")), Qt::LeftButton);
        EXPECT_EQ(answered, before + 1);
        EXPECT_TRUE(window.isVisible());
    }
}

// A window whose making fails, opened from the ribbon or the menu: the message is shown, no child window
// is left, and the next command opens its window.
TEST_F(GuardedCommandsTest, AWindowFactoryThatThrowsShowsItsMessageAndTheFrameGoesOn) {
    // Points into the static table and is set before each click; the factory is only called inside
    // the loop, so it is never read while null.
    const Escaped *current = nullptr;
    registry.add(QStringLiteral("TFrmAnnexeI"), [&](Workspace &) -> QWidget * {
        current->raise();
        return nullptr;
    });
    // A factory that succeeds, used after the loop to show that the frame still opens windows.
    registry.add(QStringLiteral("TFrmAnnexeII"), [](Workspace &) { return new QWidget; });
    showFrame();
    for (const Escaped &e : escapedErrors()) {
        SCOPED_TRACE(e.what);
        current = &e;
        EXPECT_EQ(acceptMessageBoxes([&] { clickRibbon(QStringLiteral("Annexes"), QStringLiteral("1")); }),
                  QStringList{e.shown});
        EXPECT_EQ(
            acceptMessageBoxes([&] { clickMenu(QStringLiteral("Saisie"), QStringLiteral("Annexe I")); }),
            QStringList{e.shown});
        // A failing factory must leave no partly made sub-window behind, after both the ribbon
        // click and the menu click.
        EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty());
    }
    clickRibbon(QStringLiteral("Annexes"), QStringLiteral("2"));
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 1);
    EXPECT_TRUE(frame->isVisible());
}
