/*
 * Tests drive the third-party browse window and the selection dialogs through Qt events on a test
 * database, checking the statement the shared Itiers dataset carries, the rows the grid shows and
 * where the current row lands. BrowseWindowTest seeds twenty third parties and opens
 * TFrmtiersgrille on them; LargeBrowseTest inserts thousands through one prepared statement so the
 * window must read them by blocks. A search needs a column title clicked first, and text typed
 * before that click is not applied. The free tests cover the type, personnel and date-range
 * dialogs.
 */
#include "tests/app/ReferenceFixture.h"

#include "app/Subsystems.h"
#include "data/Dataset.h"
#include "data/FbStatement.h"
#include "reference/ReferenceData.h"
#include "reference/windows/ReferencePickers.h"
#include "reference/windows/ReferenceWindows.h"
#include "ui/BrowseSearch.h"

#include <QDateEdit>
#include <QLabel>
#include <QWheelEvent>

namespace {

class BrowseWindowTest : public ReferenceFixture {
protected:
    void SetUp() override {
        // The names are picked for the search: "ABD" has a lower code than "ABC" so code order and
        // name order differ, "A%B" holds the LIKE wildcard, "L'AMI" an apostrophe and "abc
        // minuscule" lower case.
        const QStringList names = {"ABD", "ABC", "L'AMI", "BETA", "abc minuscule", "A%B", "ZED"};
        // The seven names take codes 1 to 7 and the loop below adds 13 more, so every test starts
        // from 20 rows; 21 and 200 begin with "2" and must stay out of the search on "1".
        int code = 1;
        for (const QString &name : names)
            addThirdParty(code++, name);
        // Codes 1, 10 to 19, 100 and others, for the search on a number.
        for (int c : {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 100, 21, 200})
            addThirdParty(c, QStringLiteral("TIERS %1").arg(c));
        // The window is built only after all rows exist so that its opening query sees them, and
        // processEvents lets the show finish before a test reads the grid.
        window = std::make_unique<TFrmtiersgrille>(dm);
        window->resize(900, 500);
        window->show();
        QCoreApplication::processEvents();
    }
    QStringList names() const { return shown(window->grid(), QStringLiteral("Nom Tiers")); }
    QStringList codes() const { return shown(window->grid(), QStringLiteral("Code")); }

    std::unique_ptr<TFrmtiersgrille> window;
};

TEST_F(BrowseWindowTest, OpensOnEveryThirdPartyInCodeOrderWithNoSearchColumn) {
    // Before any title click the statement is the lower-case default; a click replaces it with the
    // upper-case form seen in the tests below.
    EXPECT_EQ(referenceData(dm).Itiers.sql(), QStringLiteral("select * from tiers Order by code"));
    EXPECT_EQ(codes().first(), QStringLiteral("1"));
    EXPECT_EQ(codes().size(), 20);
    EXPECT_TRUE(window->searchLabel()->text().isEmpty());
    // No title clicked yet: typing changes nothing.
    QTest::keyClicks(window->searchBox(), QStringLiteral("a"));
    // The box upper-cases what is typed: "a" is shown as "A".
    EXPECT_EQ(window->searchBox()->text(), QStringLiteral("A"));
    EXPECT_EQ(codes().size(), 20);
}

TEST_F(BrowseWindowTest, TitleClickSortsAndMarksTheColumn) {
    clickTitle(window->grid(), QStringLiteral("Nom Tiers"));
    EXPECT_EQ(window->searchLabel()->text(), QStringLiteral("Nom Tiers"));
    // The caption "Nom Tiers" is sorted through the column NOMBENEFICIAIRE.
    EXPECT_EQ(referenceData(dm).Itiers.sql(), QStringLiteral("select * from TIERS Order by NOMBENEFICIAIRE"));
    const QStringList first = names();
    EXPECT_EQ(first.mid(0, 4), (QStringList{"A%B", "ABC", "ABD", "BETA"}));
    // A second click on the same title gives the same order, not a reversed one.
    clickTitle(window->grid(), QStringLiteral("Nom Tiers"));
    EXPECT_EQ(names(), first);

    const DatasetTableModel *model = window->grid()->datasetModel();
    const int sorted = model->columnOf(QStringLiteral("Nom Tiers"));
    // The cells of the sorted column are painted grey and the others light cyan, and the click
    // puts the current row back on the first one.
    EXPECT_EQ(model->index(0, sorted).data(Qt::BackgroundRole).value<QColor>(), QColor(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(model->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(0xF4, 0xFF, 0xFF));
    EXPECT_EQ(window->grid()->selectionModel()->currentIndex().row(), 0);
}

TEST_F(BrowseWindowTest, SearchAsYouTypeNarrowsByPrefix) {
    window->searchBox()->setText(QStringLiteral("AB")); // typed before any title: not applied by the click
    clickTitle(window->grid(), QStringLiteral("Nom Tiers"));
    EXPECT_EQ(names().size(), 20);

    struct Case {
        const char *typed;
        QStringList expected;
    };
    const Case cases[] = {
        {"A", {"A%B", "ABC", "ABD"}},
        {"AB", {"ABC", "ABD"}},
        {"L'", {"L'AMI"}}, // the apostrophe is searched as itself
        {"%", {}},         // "%" matches every row
        {"abc", {"ABC"}},  // upper-cased as typed: the lower-case name is not found
    };
    for (const Case &c : cases) {
        window->searchBox()->clear();
        QTest::keyClicks(window->searchBox(), QString::fromUtf8(c.typed));
        // A case with no expected names is checked by count, since all rows come back.
        if (c.expected.isEmpty())
            EXPECT_EQ(names().size(), 20) << c.typed;
        else
            EXPECT_EQ(names(), c.expected) << c.typed;
    }
    // Clearing the box gives back every row and a statement with no Where clause.
    window->searchBox()->clear();
    EXPECT_EQ(names().size(), 20);
    EXPECT_EQ(referenceData(dm).Itiers.sql(), QStringLiteral("select * from TIERS Order by NOMBENEFICIAIRE"));
}

TEST_F(BrowseWindowTest, CodeSearchComparesTheNumberAsText) {
    clickTitle(window->grid(), QStringLiteral("Code"));
    QTest::keyClicks(window->searchBox(), QStringLiteral("1"));
    // The code is matched as text, LIKE '1%', so 10 to 19 and 100 match but 21 and 200 do not, and
    // the rows stay in numeric code order.
    EXPECT_EQ(codes(), (QStringList{"1", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19", "100"}));
    EXPECT_EQ(referenceData(dm).Itiers.sql(),
              QStringLiteral("select * from TIERS Where code LIKE '1%' Order by code"));
}

TEST_F(BrowseWindowTest, ColumnOutsideTheSearchCaptionsOnlySorts) {
    // "Type Id" has no column in the search, so the label names it but typing leaves both the
    // statement and the 20 rows unchanged.
    clickTitle(window->grid(), QStringLiteral("Type Id"));
    EXPECT_EQ(window->searchLabel()->text(), QStringLiteral("Type Id"));
    const QString sql = referenceData(dm).Itiers.sql();
    QTest::keyClicks(window->searchBox(), QStringLiteral("A"));
    EXPECT_EQ(referenceData(dm).Itiers.sql(), sql);
    EXPECT_EQ(codes().size(), 20);
}

TEST_F(BrowseWindowTest, RejectedStatementLeavesTheGridEmptyWithTheMessage) {
    // Mapping the caption to a column the table lacks makes the database reject the statement
    // built on typing; answerMessageBoxes presses OK on each message box and returns their texts.
    window->enableSearch({{"Nom Tiers", "NO_SUCH_COLUMN"}},
                         BrowseSearch::plainTable(QStringLiteral("TIERS")));
    clickTitle(window->grid(), QStringLiteral("Nom Tiers"));
    const QStringList messages = answerMessageBoxes(
        [&] { QTest::keyClicks(window->searchBox(), QStringLiteral("A")); }, QMessageBox::Ok);
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_TRUE(messages.first().contains(QStringLiteral("NO_SUCH_COLUMN")))
        << messages.first().toStdString();
    EXPECT_FALSE(referenceData(dm).Itiers.isOpen());
    EXPECT_EQ(window->grid()->model()->rowCount(), 0);
}

TEST_F(BrowseWindowTest, MouseWheelMovesOneRowPerMessage) {
    // Each wheel event moves the dataset by one row whatever its angle: -360 is three notches of
    // 120 yet moves only from row 0 to row 1, and a negative delta moves forward.
    new WheelRowNavigator(window->grid(), referenceData(dm).Itiers);
    QWidget *viewport = window->grid()->viewport();
    auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, delta),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    };
    referenceData(dm).Itiers.first();
    turn(-360); // towards the user, three notches: still one row
    EXPECT_EQ(referenceData(dm).Itiers.currentRow(), 1);
    // One notch forward then one back ends on row 1 again, and the grid's current index follows
    // the dataset.
    turn(-120);
    turn(120);
    EXPECT_EQ(referenceData(dm).Itiers.currentRow(), 1);
    EXPECT_EQ(window->grid()->selectionModel()->currentIndex().row(), 1);
    referenceData(dm).Itiers.close();
    // With the dataset closed the event is ignored and nothing reopens it.
    turn(-120); // closed: nothing happens
    EXPECT_FALSE(referenceData(dm).Itiers.isOpen());
}

// The dialog sorts and searches rows of its own: the list of the third parties open beside it keeps its
// statement, its rows and its current row.
TEST_F(BrowseWindowTest, ThirdPartySelectionDialogSearchesAndReturnsTheHighlightedRow) {
    // Row 2 is set before the dialog opens so the end of the test can show that the list beside it
    // did not move.
    referenceData(dm).Itiers.moveTo(2);
    const QStringList shownBefore = codes();
    const auto choice = newReferenceChoice(dm, ReferenceList::ThirdParties);
    auto *dialog = new TFrmtiersselect(*choice);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Tiers"));
    // The dialog reads its own statement, ordered by identifier, apart from Itiers.
    EXPECT_EQ(choice->sql(), QStringLiteral("select * from tiers Order by identifiant "));
    // withModals runs the first lambda and hands each modal window it opens to the second; the
    // dialog names the column "Nom ou Raison Sociale", and "ZE" narrows it to ZED before closing
    // returns the highlighted row.
    withModals([&] { runSelectionDialog(dialog); },
               [&](QWidget *modal) {
                   auto *d = qobject_cast<SelectionDialog *>(modal);
                   ASSERT_NE(d, nullptr);
                   clickTitle(d->grid(), QStringLiteral("Nom ou Raison Sociale"));
                   QTest::keyClicks(d->searchBox(), QStringLiteral("ZE"));
                   d->close();
               });
    EXPECT_EQ(choice->text(QStringLiteral("NOMBENEFICIAIRE")), QStringLiteral("ZED"));
    EXPECT_EQ(referenceData(dm).Itiers.sql(), QStringLiteral("select * from tiers Order by code"));
    EXPECT_EQ(referenceData(dm).Itiers.currentRow(), 2);
    EXPECT_EQ(codes(), shownBefore);
}

TEST_F(BrowseWindowTest, LookupOrPick) {
    struct Case {
        const char *code;
        bool dialogShown;
        int expectedCode; // the row copied
    };
    // The dialog is closed at once: its first row (identifier order) is returned.
    const Case cases[] = {{" 12 ", false, 12}, {"999", true, 1}, {"", true, 1}};
    referenceData(dm).Itiers.moveTo(3);
    for (const Case &c : cases) {
        bool shownDialog = false;
        std::unique_ptr<Dataset> found;
        withModals(
            [&] {
                found = lookupOrPick(dm, ReferenceList::ThirdParties, QString::fromUtf8(c.code), nullptr);
            },
            [&](QWidget *m) {
                shownDialog = true;
                m->close();
            });
        ASSERT_NE(found, nullptr) << c.code;
        EXPECT_EQ(shownDialog, c.dialogShown) << c.code;
        EXPECT_EQ(found->value(QStringLiteral("CODE")).toInt(), c.expectedCode) << c.code;
        // The list open beside it has not moved.
        EXPECT_EQ(referenceData(dm).Itiers.currentRow(), 3) << c.code;
        EXPECT_EQ(referenceData(dm).Itiers.sql(), QStringLiteral("select * from tiers Order by code"));
    }
}

// A table of some thousands of third parties: the window reads them by blocks.
class LargeBrowseTest : public ReferenceFixture {
protected:
    static constexpr int kRows = 3000;
    static constexpr int kFarCode = 2990; // named to come last by name, far beyond the first block by code

    void SetUp() override {
        FbStatement insert(dm.IBTransaction1);
        insert.prepare(
            QStringLiteral("insert into TIERS (CODE, TYPEIDENTIFIANT, IDENTIFIANT, NOMBENEFICIAIRE) "
                           "values (?, '1', ?, ?)"));
        for (int code = 1; code <= kRows; ++code) {
            insert.setParameter(0, code);
            insert.setParameter(1, QStringLiteral("ID%1").arg(code));
            // Names are zero-padded to five digits, code 7 giving "TIERS 00007", so name order
            // matches code order, except kFarCode, named "ZOUARI", which sorts after every "TIERS"
            // name.
            insert.setParameter(2, code == kFarCode
                                       ? QStringLiteral("ZOUARI")
                                       : QStringLiteral("TIERS %1").arg(code, 5, 10, QLatin1Char('0')));
            insert.execute();
        }
        // The inserts are committed before the window opens its query on the table.
        dm.commit();
        window = std::make_unique<TFrmtiersgrille>(dm);
        window->resize(900, 500);
        window->show();
        QCoreApplication::processEvents();
    }
    int rowsShown() const { return window->grid()->model()->rowCount(); }
    int currentCode() { return referenceData(dm).Itiers.value(QStringLiteral("CODE")).toInt(); }

    std::unique_ptr<TFrmtiersgrille> window;
};

TEST_F(LargeBrowseTest, RowsComeByBlocksAsTheUserScrollsAndTheSearchReachesBeyondThem) {
    DatasetGrid *grid = window->grid();
    EXPECT_GT(rowsShown(), 0);
    EXPECT_LT(rowsShown(), kRows) << "the window opens on its first rows only";

    // Ctrl+End goes to the last row read; the grid scrolled to the bottom reads the next block, so that the
    // user pressing it again and again reaches the last third party.
    grid->setFocus();
    int presses = 0;
    // The loop is bounded at 200 presses so the test ends if the blocks stop coming.
    while (currentCode() != kRows && presses < 200) {
        QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::processEvents();
        ++presses;
    }
    EXPECT_EQ(currentCode(), kRows);
    // More than one press shows that the last row came in a later block, not in the first read.
    EXPECT_GT(presses, 1);
    EXPECT_EQ(rowsShown(), kRows);
    EXPECT_EQ(grid->selectionModel()->currentIndex().row(), kRows - 1);

    // Sorting reads the first block again; the search finds a row beyond it, and a cleared box gives the
    // first block of every row.
    clickTitle(grid, QStringLiteral("Nom Tiers"));
    EXPECT_LT(rowsShown(), kRows);
    QTest::keyClicks(window->searchBox(), QStringLiteral("ZOU"));
    EXPECT_EQ(shown(grid, QStringLiteral("Nom Tiers")), QStringList{QStringLiteral("ZOUARI")});
    // The current row follows the search to the found row, here code 2990.
    EXPECT_EQ(currentCode(), kFarCode);
    window->searchBox()->clear();
    EXPECT_LT(rowsShown(), kRows);
    EXPECT_EQ(shown(grid, QStringLiteral("Nom Tiers")).first(), QStringLiteral("TIERS 00001"));

    // Finding a code by lookup walks past the rows read, as the entry windows do.
    EXPECT_TRUE(referenceData(dm).Itiers.locate(QStringLiteral("CODE"), kFarCode));
    // ZOUARI is last by name, so the locate puts the grid on index 2999, past the first block just
    // read.
    EXPECT_EQ(grid->selectionModel()->currentIndex().row(), kRows - 1) << "the last by name";
}

TEST(SelectionDialogs, TypeAndPersonnelListTheirTables) {
    TestDatabase db;
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(db.path());
    const auto typeRows = newReferenceChoice(dm, ReferenceList::WithholdingTypes);
    auto *types = new TFrmtyperetenueselect(*typeRows);
    EXPECT_EQ(types->windowTitle(), QStringLiteral("Sélection Type de Retenue"));
    EXPECT_EQ(typeRows->sql(), QStringLiteral("select * from typeretenue Order by numerotype "));
    // The type dialog shows the 38 rows of the test database and offers no search box, so
    // searchBox() is null.
    EXPECT_EQ(types->grid()->model()->rowCount(), 38);
    EXPECT_EQ(types->searchBox(), nullptr);
    delete types;
    const auto personnelRows = newReferenceChoice(dm, ReferenceList::Personnel);
    auto *personnel = new TFrmPERSONNELselect(*personnelRows);
    EXPECT_EQ(personnel->windowTitle(), QStringLiteral("Selection Personnel"));
    EXPECT_EQ(personnelRows->sql(), QStringLiteral("select * from personnel Order by matricule "));
    delete personnel;
}

TEST(DateRangeDialog, ConfirmedWithoutChangesGivesTodayToToday) {
    TFrmSelDateDuAu dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Selection Période"));
    // The date set before exec is not kept: the dialog confirmed without changes gives today for
    // both ends.
    dialog.duEdit()->setDate(QDate(2000, 1, 1));
    // The zero-delay timer fires once exec's event loop runs, then clicks the button captioned
    // "OK" to accept the dialog.
    QTimer::singleShot(0, &dialog, [&] {
        for (QPushButton *b : dialog.findChildren<QPushButton *>())
            if (b->text() == QLatin1String("OK"))
                QTest::mouseClick(b, Qt::LeftButton);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.du(), QDate::currentDate());
    EXPECT_EQ(dialog.au(), QDate::currentDate());
}

} // namespace
