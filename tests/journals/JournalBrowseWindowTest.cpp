// The four journals' browse windows on their one base: the search and the sort within the active company
// and year, the context menu with its print menu, and the "Imprimer" menu, in each journal alike.
#include "journals/windows/JournalBrowseWindow.h"
#include "journals/windows/JournalPrints.h"
#include "journals/windows/JournalWindows.h"
#include "journals/windows/SalaryJournalWindows.h"
#include "report/windows/ReportPreview.h"
#include "tests/app/ReferenceFixture.h"
#include "tests/journals/JournalFixture.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QWindow>

namespace {

struct Journal {
    const char *ribbon;
    const char *table;
    // A row of the active company: %1 a number, %2 the year, %3 the name.
    const char *row;
    const char *nameTitle;
    QStringList menu;
    QStringList prints;
};

const QStringList kWithholdingPrints = {"Certificat de Retenue",         "Etat périodique des Retenue",
                                        "Etat des Retenues par Tier",    "Etat des Retenue Déclarées",
                                        "Etat des Retenues en Instance", "Etat Par Type de Retenue"};
const QStringList kMenu = {"Ajouter", "Modifier", "Supprimer", "Imprimer", "Fermer"};

const Journal kJournals[] = {
    {"Retenues Frs et Autres",
     "RTENUEALASOURCERECAP",
     "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, NOMBENEFICIARE) values "
     "('1234567AM000', '%2', %1, 11, '%3')",
     "Nom Prénom Ou Raison Sociale",
     {"Ajouter", "Modifier", "Supprimer", "Imprimer", "Changer type de plusieurs saisies", "Fermer"},
     kWithholdingPrints},
    {"Retenues effectuées par les Clients", "RETENUECLIENT",
     "insert into RETENUECLIENT (NUMERO, CODESOCIETE, EXERCICE, CODE, NOMBENEFICIARE, TAUX, MONTANTBRUT, "
     "MONTANTRETENUE) values (%1, '1234567AM000', '%2', 11, '%3', 0, 0, 0)",
     "Nom Prénom Ou Raison Sociale", kMenu, kWithholdingPrints},
    {"Ristournes Commerciales",
     "RISTOURNE",
     "insert into RISTOURNE (NUMERO, CODESOCIETE, EXERCICE, CODE, NOMBENEFICIARE) values (%1, "
     "'1234567AM000', '%2', 11, '%3')",
     "Nom Prénom Ou Raison Sociale",
     kMenu,
     {"Etat périodique des Ristournes", "Etat des Ristournes par Tier"}},
    {"Retenues Impôt Sur Salaires",
     "RETENUEPERSONNEL",
     "insert into RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, MOIS, NOMPRENOM, REVENUIMPOSABLE, "
     "AVANTAGENATURE, REVENUREINVESTI, RETENUE, RETENUE20, CONTRIBUTIONSOCIALE) values ('1234567AM000', "
     "'%2', 'E%1', %1, '%3', 1000, 0, 0, 100, 0, 10)",
     "Nom Prénom",
     kMenu,
     {"Etat des Retenues sur Salaires"}},
};

class JournalBrowseWindowTest : public JournalFixture<ReferenceFixture> {
protected:
    void SetUp() override {
        registerJournalWindows(registry);
        registerSalaryJournalWindows(registry);
        registerJournalPrints(registry);
        showFrame();
    }

    // The journal opened from its ribbon button, over three rows of the year and one of the year before.
    JournalBrowseWindow *open(const Journal &j) {
        const struct {
            int number;
            const char *year, *name;
        } rows[] = {
            {1, "2018", "ALPHA"}, {2, "2018", "BRAVO"}, {3, "2018", "BETA"}, {4, "2017", "BETA ANCIEN"}};
        for (const auto &r : rows)
            exec(QString::fromUtf8(j.row).arg(r.number).arg(QLatin1String(r.year), QLatin1String(r.name)));
        clickRibbon(QStringLiteral("Retenues Quotidiènnes"), QString::fromUtf8(j.ribbon));
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        return child ? qobject_cast<JournalBrowseWindow *>(child->widget()) : nullptr;
    }

    int rows(const Journal &j) {
        return scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(j.table))).toInt();
    }

    static QStringList captions(const QMenu *menu) {
        QStringList texts;
        for (const QAction *a : menu->actions())
            texts << a->text();
        return texts;
    }

    // The context menu of the grid, opened by a right click on its first row; the click goes through the
    // main window's own window, where the platform turns it into the request of a context menu.
    static QMenu *openContextMenu(JournalBrowseWindow *w) {
        const QRect first = w->grid()->visualRect(w->grid()->model()->index(0, 0));
        QWidget *top = w->window();
        QTest::mouseClick(top->windowHandle(), Qt::RightButton, {},
                          w->grid()->viewport()->mapTo(top, first.center()));
        return w->contextMenu()->isVisible() ? w->contextMenu() : nullptr;
    }

    static void clickEntry(QMenu *menu, const QString &caption) {
        for (QAction *a : menu->actions())
            if (a->text() == caption) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no entry " << caption.toStdString();
    }
};

// A click on the name's title sorts the year's rows by name; typing keeps those whose name begins with the
// text; an empty box shows them all again. The row of the year before never shows.
TEST_F(JournalBrowseWindowTest, SearchAndSortWithinTheActiveYear) {
    for (const Journal &j : kJournals) {
        SCOPED_TRACE(j.ribbon);
        JournalBrowseWindow *w = open(j);
        ASSERT_NE(w, nullptr);
        const QString name = QString::fromUtf8(j.nameTitle);
        EXPECT_EQ(shown(w->grid(), name), (QStringList{"ALPHA", "BRAVO", "BETA"}));
        clickTitle(w->grid(), name);
        EXPECT_EQ(w->searchLabel()->text(), name);
        EXPECT_EQ(shown(w->grid(), name), (QStringList{"ALPHA", "BETA", "BRAVO"}));
        QTest::keyClicks(w->searchBox(), QStringLiteral("b"));
        EXPECT_EQ(shown(w->grid(), name), (QStringList{"BETA", "BRAVO"}));
        QTest::keyClicks(w->searchBox(), QStringLiteral("e"));
        EXPECT_EQ(shown(w->grid(), name), QStringList{"BETA"});
        QTest::keyClick(w->searchBox(), Qt::Key_Backspace);
        QTest::keyClick(w->searchBox(), Qt::Key_Backspace);
        EXPECT_EQ(shown(w->grid(), name), (QStringList{"ALPHA", "BETA", "BRAVO"}));
        w->close();
        QCoreApplication::processEvents();
        exec(QStringLiteral("delete from %1").arg(QLatin1String(j.table)));
    }
}

// The right click on the grid opens the same entries in every journal, "Imprimer" leading to the journal's
// prints, as the "Imprimer" button does; "Supprimer" there deletes the row after the question.
TEST_F(JournalBrowseWindowTest, ContextMenuAndPrintMenu) {
    for (const Journal &j : kJournals) {
        SCOPED_TRACE(j.ribbon);
        JournalBrowseWindow *w = open(j);
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w->button(QStringLiteral("Imprimer")), Qt::LeftButton);
        ASSERT_TRUE(w->printMenu()->isVisible());
        EXPECT_EQ(captions(w->printMenu()), j.prints);
        w->printMenu()->hide();

        QMenu *menu = openContextMenu(w);
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(captions(menu), j.menu);
        QAction *print = menu->actions().at(3);
        EXPECT_EQ(print->menu(), w->printMenu());

        const int before = rows(j);
        EXPECT_EQ(
            answerMessageBoxes([&] { clickEntry(menu, QStringLiteral("Supprimer")); }, QMessageBox::Yes),
            QStringList{"Voulez-vous supprimer l'enregistrement en cours ?"});
        EXPECT_EQ(rows(j), before - 1);
        EXPECT_EQ(w->dataset().rowCount(), 2);

        menu = openContextMenu(w);
        ASSERT_NE(menu, nullptr);
        clickEntry(menu, QStringLiteral("Fermer"));
        QCoreApplication::processEvents();
        EXPECT_FALSE(w->isVisible());
        exec(QStringLiteral("delete from %1").arg(QLatin1String(j.table)));
    }
}

// The salary journal's print, from its menu: the listed rows with their sums, shown in the main window; an
// empty journal says so and shows nothing.
TEST_F(JournalBrowseWindowTest, SalaryPrintShowsItsPreviewInTheFrame) {
    const Journal &salaries = kJournals[3];
    JournalBrowseWindow *w = open(salaries);
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w->button(QStringLiteral("Imprimer")), Qt::LeftButton);
    ASSERT_TRUE(w->printMenu()->isVisible());
    clickEntry(w->printMenu(), QStringLiteral("Etat des Retenues sur Salaires"));
    auto *preview = qobject_cast<ReportPreview *>(frame->mdiArea()->activeSubWindow()->widget());
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->objectName(), QStringLiteral("TFrmetatretenuespersonnel"));
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Retenues sur Salaires"));
    preview->close();

    exec(QStringLiteral("delete from RETENUEPERSONNEL"));
    w->loadRows();
    QTest::mouseClick(w->button(QStringLiteral("Imprimer")), Qt::LeftButton);
    ASSERT_TRUE(w->printMenu()->isVisible());
    EXPECT_EQ(acceptMessageBoxes(
                  [&] { clickEntry(w->printMenu(), QStringLiteral("Etat des Retenues sur Salaires")); }),
              QStringList{"Aucune retenue sur salaire à imprimer."});
    EXPECT_EQ(frame->mdiArea()->activeSubWindow()->widget(), w);
}

} // namespace
