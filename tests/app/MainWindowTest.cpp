/*
 * Checks the main frame against expected tables: kRibbon and kMenus give, for each tab or menu in
 * order, the captions in order and the window class each opens, and kQuickBar gives the
 * quick-access buttons. Tests register factories through the fixture's registry before calling
 * showFrame. Each widget carries its class name as its object name, so an opened MDI child can be
 * matched against its table entry. Other tests cover which commands are disabled when nothing is
 * registered, Previous/Next navigation and self-deleting children, the active-company label, and
 * starting the calculator.
 */
#include "app/windows/ShellWindows.h"
#include "tests/app/MainWindowFixture.h"

#include "data/ActiveCompany.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QToolBar>
#include <set>

namespace {

// A command as the user sees it, and the window class it opens: null for an entry without action, empty for
// a command with a behaviour of its own.
struct Entry {
    // Text as shown on the button or menu entry; "-" stands for a menu separator.
    const char *caption;
    // Null (kNoAction) means the entry has no action, empty (kOwn) means it acts without opening a
    // window, and anything else is the class name registered for it.
    const char *window;
};
constexpr const char *kNoAction = nullptr;
constexpr const char *kOwn = "";
// Separator entries use this caption so that menuText lets a menu's actions be compared directly
// with the table.
constexpr const char *kSeparator = "-";

using Place = std::pair<QString, std::vector<Entry>>;

// Order matters, because tabs and their buttons are compared index by index. Some classes appear
// in several places, so registerEveryWindow registers them more than once.
const std::vector<Place> kRibbon = {
    {"Annexes",
     {{"1", "TFrmAnnexeI"},
      {"2", "TFrmAnnexeII"},
      {"3", "TFrmAnnexeIII"},
      {"4", "TFrmannexeIV"},
      {"5", "TFrmAnnexeV"},
      {"6", "TFrmAnnexevI"},
      {"7", "TFrmAnnexeVII"},
      {"Tableau Récapitulatif", "TFrmTableaurecap"},
      {"Génération Fichiers", "TFrmgenerationdeclaration"}}},
    {"Retenues Quotidiènnes",
     {{"Retenues Frs et Autres", "TFrmsaisie"},
      {"Retenues Impôt Sur Salaires", "TFrmretenuespersonnel"},
      {"Ristournes Commerciales", "Tfrmristourne"},
      {"Retenues effectuées par les Clients", "TFrmsaisieclient"},
      {"Certificats électroniques (TEJ)", "TFrmtej"},
      {"Codes d'opération TEJ", "TFrmtejcodes"},
      {"Rapprochement TEJ", "TFrmrapprochementtej"}}},
    {"Traitements et Outils",
     {{"Export Excell", "TFrmexportexcell"},
      {"Créations Annexes à partir des Retenues Quotidiènnes", "TFrmcreationannexes"},
      {"Importation Paie du Personnel", "TFrmimportationpaie"},
      {"Importation Annexe à partir d'autres origines", "TfmImpDlgIBX"},
      {"Création de l'annexe I à partir des retenues sur salaires", "TFrmcreationannexeI"},
      {"Création de l'annexe VI à partir des ristournes", "TFrmcreationannexeVI"},
      {"Exécuter Script", kOwn}}},
    {"Paramètres",
     {{"Sociétés", "Tfrmsocietes"},
      {"Types Retenues", "TFrmtyperetenue"},
      {"Tiers", "TFrmtiersgrille"},
      {"Personnel", "TFrmpersonnel"},
      {"Initialisation", "TFrminitialisation"}}},
    {"Génération Fichier",
     {{"Génération Fichier", "TFrmgenerationdeclaration"}, {"Tableau Récapitulatif", "TFrmTableaurecap"}}},
};

// Separators appear here as entries with kNoAction; EachCommandOpensItsWindow skips them.
const std::vector<Place> kMenus = {
    {"Parametres",
     {{"Initialisation", "TFrminitialisation"},
      {"Sociétés", "Tfrmsocietes"},
      {"Types de Retenues", "TFrmtyperetenue"}}},
    {"Saisie",
     {{"Tableau Récapitulatif", "TFrmTableaurecap"},
      {"Annexe I", "TFrmAnnexeI"},
      {"Annexe II", "TFrmAnnexeII"},
      {"Annexe III", "TFrmAnnexeIII"},
      {"Annexe IV", "TFrmannexeIV"},
      {"Annexe V", "TFrmAnnexeV"},
      {"Annexe VI", "TFrmAnnexevI"},
      {kSeparator, kNoAction},
      {"Saisie Retenues Fournisseurs et Autres", "TFrmsaisie"},
      {"Saisie des Retenues sur Salaires", "TFrmretenuespersonnel"},
      {"Saisie des Ristournes Commerciales", "Tfrmristourne"},
      {"Saisie des Retenues Opérées par Les Clients", "TFrmsaisieclient"},
      {"Certificats électroniques (TEJ)", "TFrmtej"},
      {"Codes d'opération TEJ", "TFrmtejcodes"},
      {"Rapprochement TEJ / Déclaration annuelle", "TFrmrapprochementtej"},
      {kSeparator, kNoAction},
      {"Identification des Tiers", "TFrmtiersgrille"},
      {"Identification du Personnel", "TFrmpersonnel"},
      {kSeparator, kNoAction},
      {"Création de l'annexe I à partir des retenues sur salaires", "TFrmcreationannexeI"},
      {"Création de l'annexe VI à partir des ristournes", "TFrmcreationannexeVI"},
      {"Création des Annexes à partir des Retenues Quotidiennes", "TFrmcreationannexes"},
      {"Importation Annexe I à partir de la paie du personnel", "TFrmimportationpaie"},
      {"Importation Annexe à partir d'autres origines", "TfmImpDlgIBX"}}},
    {"Déclaration",
     {{"Génération des Fichiers  de la Déclaration", "TFrmgenerationdeclaration"},
      {"Vérification des Fichiers", "TFrmverificationfichiers"},
      {"Talvane", "TFrmapropos"}}},
    {"Sortie", {{"Quitter Application", kOwn}}},
};

// The quick-access bar by hint (or caption), then "Quitter".
const std::vector<Entry> kQuickBar = {
    {"Aller vers Ecran Précédant", kOwn},
    {"Aller vers Ecran Suivant", kOwn},
    {"Ouvrir Exercice", "Tfrmsocietes"},
    {"Calculatrice", kOwn},
    {"Quitter", kOwn},
};

// Matches on the caption alone, whatever the window field holds.
bool isSeparator(const Entry &e) {
    return QString::fromUtf8(e.caption) == QLatin1String(kSeparator);
}

QString menuText(const QAction *a) {
    // Maps a separator action to "-" so it lines up with the kSeparator entries of kMenus.
    return a->isSeparator() ? QString::fromLatin1(kSeparator) : a->text();
}

// The window a registered factory made: its object name is its class name.
QString windowClass(const QMdiSubWindow *child) {
    // Relies on the frame putting the factory's widget directly into the sub-window.
    return child->widget()->objectName();
}

} // namespace

class MainWindowTest : public MainWindowFixture {
protected:
    // The lambda captures the name by value and makes a new widget on every call, so clicking a
    // command twice gives two distinct windows.
    void registerWindow(const QString &className) {
        registry.add(className, [className](Workspace &) {
            auto *w = new QWidget;
            w->setObjectName(className);
            return w;
        });
    }
    void registerEveryWindow() {
        // `e.window && *e.window` skips both kNoAction (null) and kOwn (empty) entries.
        for (const auto *places : {&kRibbon, &kMenus})
            for (const Place &p : *places)
                for (const Entry &e : p.second)
                    if (e.window && *e.window)
                        registerWindow(QString::fromUtf8(e.window));
    }
    QList<QMdiSubWindow *> children() const { return frame->mdiArea()->subWindowList(); }
};

TEST_F(MainWindowTest, CaptionRibbonMenusAndQuickBar) {
    showFrame();
    EXPECT_EQ(frame->windowTitle(), QStringLiteral("Talvane 2018"));

    QTabWidget *ribbon = frame->ribbon();
    // ASSERT rather than EXPECT, so the loop never indexes kRibbon past its end when the counts
    // differ.
    ASSERT_EQ(ribbon->count(), int(kRibbon.size()));
    EXPECT_EQ(ribbon->currentIndex(), 0);
    for (int i = 0; i < ribbon->count(); ++i) {
        EXPECT_EQ(ribbon->tabText(i), kRibbon[i].first);
        QStringList expected, shown;
        for (const Entry &e : kRibbon[i].second)
            expected << QString::fromUtf8(e.caption);
        // The expected list is compared in the order findChildren returns the tab's tool buttons.
        for (const QToolButton *b : ribbon->widget(i)->findChildren<QToolButton *>())
            shown << b->text();
        EXPECT_EQ(shown, expected) << kRibbon[i].first.toStdString();
    }

    const QList<QAction *> menus = frame->menuBar()->actions();
    ASSERT_EQ(menus.size(), int(kMenus.size()));
    for (int i = 0; i < menus.size(); ++i) {
        EXPECT_EQ(menus[i]->text(), kMenus[i].first);
        QStringList expected, shown;
        for (const Entry &e : kMenus[i].second)
            expected << QString::fromUtf8(e.caption);
        for (const QAction *a : menus[i]->menu()->actions())
            shown << menuText(a);
        EXPECT_EQ(shown, expected) << kMenus[i].first.toStdString();
    }

    // Quick-bar buttons are looked up by hint or caption, so "Ouvrir Exercice" is found by its
    // hint even though its text differs.
    for (const Entry &e : kQuickBar)
        EXPECT_NE(frame->findButton(CommandPlace::QuickBar, {}, QString::fromUtf8(e.caption)), nullptr)
            << e.caption;
    EXPECT_EQ(frame->findButton(CommandPlace::QuickBar, {}, QStringLiteral("Ouvrir Exercice"))->text(),
              QStringLiteral("Sociétés"));
    EXPECT_EQ(frame->findButton(CommandPlace::QuickBar, {}, QStringLiteral("Calculatrice"))->text(),
              QStringLiteral("Calculatrice"));
}

// Nothing is registered: only the commands with a behaviour of their own can be used.
TEST_F(MainWindowTest, CommandsWithoutTheirWindowAreDisabled) {
    showFrame();
    // Each label is prefixed with its place so the same caption in two places stays distinct; the
    // set ignores order.
    std::set<QString> enabled;
    // Only tool buttons that carry an action count, so other tool buttons in the ribbon are
    // ignored.
    for (QToolButton *b : frame->ribbon()->findChildren<QToolButton *>())
        if (b->defaultAction() && b->isEnabled())
            enabled.insert(QStringLiteral("ribbon ") + b->text());
    for (const QAction *m : frame->menuBar()->actions())
        for (const QAction *a : m->menu()->actions())
            if (!a->isSeparator() && a->isEnabled())
                enabled.insert(QStringLiteral("menu ") + a->text());
    // Only quick-bar actions shown as tool buttons count, which excludes other widgets placed on
    // the bar.
    for (QAction *a : frame->quickBar()->actions())
        if (!a->isSeparator() && a->isEnabled() &&
            qobject_cast<QToolButton *>(frame->quickBar()->widgetForAction(a)))
            enabled.insert(QStringLiteral("bar ") + a->text());
    const std::set<QString> expected{"ribbon Exécuter Script",
                                     "bar Aller vers Ecran Précédant",
                                     "bar Aller vers Ecran Suivant",
                                     "bar Calculatrice",
                                     "bar Quitter",
                                     "menu Quitter Application"};
    EXPECT_EQ(enabled, expected);
    // disabledCommands holds "place > caption" strings; the quick bar is named "Accès rapide" and
    // listed by the button's text ("Sociétés"), not its hint.
    EXPECT_TRUE(frame->disabledCommands().contains(QStringLiteral("Annexes > 1")));
    EXPECT_TRUE(frame->disabledCommands().contains(QStringLiteral("Accès rapide > Sociétés")));
    EXPECT_FALSE(
        frame->disabledCommands().contains(QStringLiteral("Traitements et Outils > Exécuter Script")));
}

// Every window registered: each command opens its own window, the entries without action stay disabled.
TEST_F(MainWindowTest, EachCommandOpensItsWindow) {
    registerEveryWindow();
    showFrame();
    // Counts children before the click. A windowed entry must add exactly one child of the right
    // class and make it active; other entries must add none. An ASSERT failing here only leaves
    // the lambda, so the loops go on to the next entry.
    auto check = [&](const Entry &e, const std::function<void()> &click, const std::string &where) {
        const int before = int(children().size());
        click();
        if (e.window && *e.window) {
            ASSERT_EQ(int(children().size()), before + 1) << where;
            EXPECT_EQ(windowClass(children().last()), QString::fromUtf8(e.window)) << where;
            EXPECT_EQ(frame->mdiArea()->activeSubWindow(), children().last()) << where;
        } else {
            EXPECT_EQ(int(children().size()), before) << where;
        }
    };
    for (const Place &p : kRibbon)
        for (const Entry &e : p.second) {
            const QString caption = QString::fromUtf8(e.caption);
            // kOwn ribbon entries are skipped before the enabled check.
            if (e.window && !*e.window)
                continue; // "Exécuter Script", seen with the script panel
            EXPECT_EQ(frame->findButton(CommandPlace::Ribbon, p.first, caption)->isEnabled(),
                      e.window != kNoAction);
            check(
                e, [&] { clickRibbon(p.first, caption); }, e.caption);
        }
    for (const Place &p : kMenus)
        for (const Entry &e : p.second) {
            // Separators have no command to find or click.
            if (isSeparator(e))
                continue;
            const QString caption = QString::fromUtf8(e.caption);
            EXPECT_EQ(frame->findCommand(CommandPlace::Menu, p.first, caption)->isEnabled(),
                      e.window != kNoAction);
            // The enabled check above still covers kOwn menu entries; only the click is skipped.
            if (e.window && !*e.window)
                continue; // "Quitter Application" ends the program
            check(
                e, [&] { clickMenu(p.first, caption); }, e.caption);
        }
    // Index 2 is "Ouvrir Exercice"; reordering kQuickBar breaks this line.
    check(
        kQuickBar[2], [&] { clickQuickBar(QStringLiteral("Ouvrir Exercice")); }, "Ouvrir Exercice");
    // With every window registered nothing may stay disabled; the message lists any that are.
    EXPECT_EQ(frame->disabledCommands().size(), 0)
        << frame->disabledCommands().join(QLatin1Char('\n')).toStdString();
}

TEST_F(MainWindowTest, EveryClickMakesANewWindowThatFreesItselfAndPreviousNextMoveAmongThem) {
    // Only this class is registered, so every other command stays disabled here.
    registerWindow(QStringLiteral("TFrmAnnexeI"));
    showFrame();
    const QString previous = QStringLiteral("Aller vers Ecran Précédant");
    const QString next = QStringLiteral("Aller vers Ecran Suivant");

    // With no child window the two buttons do nothing.
    clickQuickBar(previous);
    // Clicking before any child exists must not fail or activate anything.
    clickQuickBar(next);
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), nullptr);

    clickRibbon(QStringLiteral("Annexes"), QStringLiteral("1"));
    clickRibbon(QStringLiteral("Annexes"), QStringLiteral("1"));
    ASSERT_EQ(children().size(), 2);
    // QPointer becomes null once the sub-window is deleted, which the checks after close rely on.
    QPointer<QMdiSubWindow> first = children()[0];
    QPointer<QMdiSubWindow> second = children()[1];
    EXPECT_NE(first->widget(), second->widget());
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), second);

    // With two children, Next from the last child goes back to the first, and Previous likewise
    // alternates between them.
    clickQuickBar(next);
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), first);
    clickQuickBar(next);
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), second);
    clickQuickBar(previous);
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), first);

    QPointer<QWidget> content = first->widget();
    // close() only schedules the deletion; flushing DeferredDelete events lets the sub-window and
    // its content be destroyed before the null checks.
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(content.isNull());
    ASSERT_EQ(children().size(), 1);
    // With one child left, Previous keeps it active.
    clickQuickBar(previous);
    EXPECT_EQ(frame->mdiArea()->activeSubWindow(), second);
}

TEST_F(MainWindowTest, ActiveCompanyDisplay) {
    showFrame();
    QLabel *display = frame->activeCompanyDisplay();
    // Text shown before any company is set.
    EXPECT_EQ(display->text(), QStringLiteral("Societeactive"));

    // Fields are code, year, name, address and activity in that order, as the checks below bear
    // out.
    frame->setActiveCompany({QStringLiteral("1234567AM000"), QStringLiteral("2018"),
                             QStringLiteral("  SOCIETE X   "), QStringLiteral("RUE 1 TUNIS"),
                             QStringLiteral("COMMERCE")});
    EXPECT_EQ(display->text(), QStringLiteral("SOCIETE X   1234567AM000  Exercice2018"));
    // The data module keeps the name as given, padding included; only the label's layout differs.
    EXPECT_EQ(dm.activeCompany.name, QStringLiteral("  SOCIETE X   "));
    EXPECT_EQ(dm.activeCompany.address, QStringLiteral("RUE 1 TUNIS"));

    // Another window changes the code and year the data module holds; the display waits for a refresh.
    dm.activeCompany.code = QStringLiteral("7654321BN001");
    dm.activeCompany.exercice = QStringLiteral("2019");
    EXPECT_EQ(display->text(), QStringLiteral("SOCIETE X   1234567AM000  Exercice2018"));
    frame->refreshActiveCompanyDisplay();
    EXPECT_EQ(display->text(), QStringLiteral("SOCIETE X   7654321BN001  Exercice2019"));
}

// The calculator is "../Calc.exe" beside the working folder, else one of the system; when there is none the
// button says so instead of doing nothing.
TEST_F(MainWindowTest, CalculatorStartsFromTheParentOfTheWorkingFolder) {
    showFrame();
    // Runs once without and once with a Calc.exe. Each pass makes a fresh temporary root with a
    // "work" folder, so "../Calc.exe" from work names root/Calc.exe.
    for (const bool present : {false, true}) {
        QTemporaryDir root;
        QDir(root.path()).mkdir(QStringLiteral("work"));
        const QString work = root.path() + QStringLiteral("/work");
        if (present) {
            QFile calc(root.path() + QStringLiteral("/Calc.exe"));
            ASSERT_TRUE(calc.open(QIODevice::WriteOnly));
            // The script creates calc-started in its own working folder, and the test looks for it
            // in work.
            calc.write("#!/bin/sh\ntouch \"$PWD/calc-started\"\n");
            calc.close();
            // Owner execute permission is needed for the file to be started as a program.
            calc.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        }
        const QString previous = QDir::currentPath();
        QDir::setCurrent(work);
        // A system calculator may be found even without Calc.exe, so the message is expected only
        // when calculatorProgram finds none.
        const bool none = calculatorProgram().isEmpty();
        if (present) {
            EXPECT_FALSE(none);
        }
        const QStringList boxes = acceptMessageBoxes([&] { clickQuickBar(QStringLiteral("Calculatrice")); });
        // The old working folder is restored before the checks, ahead of the temporary root being
        // removed at the end of the pass.
        QDir::setCurrent(previous);
        EXPECT_EQ(boxes, none ? QStringList{QStringLiteral("Aucune calculatrice n'a pu être lancée : ni "
                                                           "« ../Calc.exe » ni une calculatrice du système "
                                                           "n'est installée.")}
                              : QStringList())
            << boxes.join(QLatin1Char('\n')).toStdString();
        if (present) {
            // The program starts asynchronously, so the test polls for the marker file instead of
            // checking it once.
            EXPECT_TRUE(
                QTest::qWaitFor([&] { return QFile::exists(work + QStringLiteral("/calc-started")); }));
        }
    }
}
