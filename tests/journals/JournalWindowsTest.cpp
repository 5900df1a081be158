/*
 * Drives the journal windows through the main frame's ribbon with simulated clicks and keys, then
 * checks both the widgets and the rows written to the database. SetUp registers the journal
 * windows and adds third party 11, whose code the tests type into "Code Tiers". Helpers open a
 * window by its ribbon caption, press buttons, find the visible edit window and type into the open
 * cell editor of a lines grid. The `grid` member must point at an edit window's lines grid before
 * editor, pickList, press, typeCell or column is called. The header and line readers look up
 * number 1 in any company and year, so each test that uses them holds a single header numbered 1.
 */
#include "journals/windows/JournalWindows.h"
#include "data/TDatadeclaration.h"
#include "exchange/XlsxReader.h"
#include "exchange/windows/ImportWizardDialog.h"
#include "journals/JournalData.h"
#include "journals/windows/TFrmsaisie.h"
#include "journals/windows/TFrmsaisieclient.h"
#include "journals/windows/TFrmsaisiemaj.h"
#include "reference/ReferenceData.h"
#include "reference/windows/ReferenceWindows.h"
#include "tests/app/ReferenceFixture.h"
#include "tests/journals/JournalFixture.h"
#include "ui/DatasetGrid.h"
#include "ui/EditableGrid.h"
#include "ui/SelectionDialog.h"

#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTabWidget>
#include <QTemporaryDir>

class JournalWindowsTest : public JournalFixture<ReferenceFixture> {
protected:
    // The journal windows are registered before the frame is shown, so the ribbon entries that
    // open() clicks can reach them.
    void SetUp() override {
        registerJournalWindows(registry);
        // Third party 11 is the one the tests type into "Code Tiers". They then expect its name
        // "FOURNISSEUR UN" and its identifier 0123456A to be copied into the header.
        addThirdParty(11, QStringLiteral("FOURNISSEUR UN"), QStringLiteral("1"), QStringLiteral("0123456A"));
        showFrame();
    }

    // Clicks the caption under the "Retenues Quotidiènnes" ribbon group and takes the frame's
    // active MDI child. It returns null when no child is active or when the child's widget is not
    // a Window, so every caller asserts on the result.
    template <typename Window> Window *open(const QString &caption) {
        clickRibbon(QStringLiteral("Retenues Quotidiènnes"), caption);
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        return child ? qobject_cast<Window *>(child->widget()) : nullptr;
    }
    // The button is looked up by its caption or its hint. An ASSERT inside this void helper only
    // returns from the helper, so the calling test goes on after the failure is reported.
    static void click(BrowseWindow *window, const char *captionOrHint) {
        QPushButton *b = window->button(QString::fromUtf8(captionOrHint));
        ASSERT_NE(b, nullptr) << captionOrHint;
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // Clicks the first visible button whose text matches exactly. A hidden button with the same
    // caption is skipped, and the failure is non-fatal when none matches.
    static void clickIn(QWidget *window, const char *caption) {
        for (QPushButton *b : window->findChildren<QPushButton *>())
            if (b->text() == QString::fromUtf8(caption) && b->isVisible()) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << caption;
    }
    // The edit window shown (one closed before may wait for its deletion).
    template <typename Window> static Window *shownChild(QWidget *parent) {
        // The first visible match wins, so an edit window that was closed but not yet deleted is
        // passed over.
        for (Window *w : parent->findChildren<Window *>())
            if (w->isVisible())
                return w;
        return nullptr;
    }
    // Waits until the window system reports the window active. This matters because the key clicks
    // that follow rely on focus handling inside that window.
    static void activate(QWidget *window) {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // The lines grid of the edit window.
    EditableGrid *grid = nullptr;
    // Null while no cell of the grid is being edited. In that case press() sends the key to the
    // grid itself.
    QWidget *editor() const { return grid->cellEditor(); }
    // Null when the open editor is not a combo box, for example a text cell.
    QComboBox *pickList() const { return qobject_cast<QComboBox *>(editor()); }
    void press(int key) { QTest::keyClick(editor() ? editor() : grid, static_cast<Qt::Key>(key)); }
    void typeCell(const QString &text) {
        ASSERT_NE(editor(), nullptr);
        QTest::keyClicks(editor(), text);
    }
    // The grid's column index for a dataset column name. The tests use it to compare against the
    // current cell's column.
    int column(const char *name) const { return grid->columnOf(QLatin1String(name)); }
    // Reads one column of the line of type `type` under header number 1, without filtering by
    // company or year.
    QVariant line(const char *column, int type) {
        return scalar(QStringLiteral("select %1 from RTENUEALASOURCE where numero=1 and typeretenue=%2")
                          .arg(QLatin1String(column))
                          .arg(type));
    }
    QVariant header(const char *column) {
        return scalar(
            QStringLiteral("select %1 from RTENUEALASOURCERECAP where numero=1").arg(QLatin1String(column)));
    }
    // An empty list for a null combo box, because the loop condition checks the pointer first.
    static QStringList items(QComboBox *combo) {
        QStringList texts;
        for (int i = 0; combo && i < combo->count(); ++i)
            texts << combo->itemText(i);
        return texts;
    }
};

TEST_F(JournalWindowsTest, EnteringAHeaderAndItsLinesByKeys) {
    TFrmsaisie *journal = open<TFrmsaisie>(QStringLiteral("Retenues Frs et Autres"));
    ASSERT_NE(journal, nullptr);
    // The browse window is titled with the ribbon group's name, not with the caption of the entry
    // that opened it.
    EXPECT_EQ(journal->windowTitle(), QStringLiteral("Retenues Quotidiènnes"));
    click(journal, "Ajouter");
    auto *edit = shownChild<TFrmsaisiemaj>(journal);
    ASSERT_NE(edit, nullptr);
    activate(edit);
    // Set before any cell helper is used. Those helpers all go through this grid.
    grid = edit->linesGrid();
    EXPECT_EQ(edit->legendTabs()->tabText(edit->legendTabs()->currentIndex()),
              QStringLiteral("Types des Retenues"));

    // The third party of "Code Tiers" copied into the header on leaving it.
    typeInto(edit->editor(QStringLiteral("Code Tiers")), QStringLiteral("11"));
    // Leaving "Code Tiers" by Return fills the header's beneficiary in the dataset only. The next
    // check shows that no header row has been written yet.
    QTest::keyClick(edit->editor(QStringLiteral("Code Tiers")), Qt::Key_Return);
    EXPECT_EQ(journalData(dm).iretenuerecap.text(QStringLiteral("NOMBENEFICIARE")).trimmed(),
              QStringLiteral("FOURNISSEUR UN"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from RTENUEALASOURCERECAP")).toInt(), 0);

    // Entering the grid saves the header and starts its first line in "Annexe".
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    // The click into the grid writes the header, with the third party's identifier and the active
    // year 2018.
    EXPECT_EQ(header("IDENTIFIANT").toString().trimmed(), QStringLiteral("0123456A"));
    EXPECT_EQ(header("EXERCICE").toString(), QStringLiteral("2018"));
    EXPECT_EQ(journalData(dm).iretenuequotidien.state(), Dataset::State::Insert);
    // The new line starts on its "Annexe" column, which is the first one the user fills.
    EXPECT_EQ(grid->currentIndex().column(), column("CATEGORIERETENUE"));

    // The pick lists, and the legend tab that follows the cursor.
    struct PickList {
        // The grid column whose pick list is opened.
        const char *column;
        // How many choices the list holds.
        int count;
        const char *first;
        const char *last;
        // The legend tab expected to become current when that cell is edited.
        const char *tab;
    };
    const PickList lists[] = {
        {"CATEGORIERETENUE", 6, "1: Traitements, Salaires, pensions et Rentes viagères",
         "6: Ristournes Commerciales, Ventes aux personnes physiques, Montants recouvrés en espèce",
         "Annexes"},
        {"TYPERETENUE", 38, "1", "38", "Types des Retenues"},
        {"TYPEMONTANTS", 9, "0: Montant Brut Nul",
         "8: Rémunérations payées en contre partie de la performance dans la prestation",
         "Type Mt Act.Comm."},
        {"TYPERETENUEXPORT", 7, "0: Montant Brut Nul", "6:Pour les autres revenus", "Type Mt Act Export"},
    };
    // Each editor is opened on row 0, the line in insertion. The expected legend tab shows that
    // the tab follows the edited column.
    for (const PickList &p : lists) {
        grid->editCell(0, column(p.column));
        QComboBox *combo = pickList();
        ASSERT_NE(combo, nullptr) << p.column;
        EXPECT_EQ(combo->count(), p.count) << p.column;
        EXPECT_EQ(combo->itemText(0), QString::fromUtf8(p.first));
        EXPECT_EQ(combo->itemText(combo->count() - 1), QString::fromUtf8(p.last));
        EXPECT_EQ(edit->legendTabs()->tabText(edit->legendTabs()->currentIndex()), QString::fromUtf8(p.tab));
    }

    // Up and Down on the new line while its "Annexe" is empty abandon it, even from the open pick list
    // (which would otherwise take Down as a choice); a click on the grid starts it again.
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
        // The pick list is opened again each round, because the previous round abandoned the line
        // and started a fresh one.
        grid->editCell(0, column("CATEGORIERETENUE"));
        ASSERT_NE(pickList(), nullptr);
        press(key);
        // An abandoned line leaves the dataset in Browse with no rows and writes nothing to
        // RTENUEALASOURCE.
        EXPECT_EQ(journalData(dm).iretenuequotidien.state(), Dataset::State::Browse) << key;
        EXPECT_EQ(journalData(dm).iretenuequotidien.rowCount(), 0) << key;
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from RTENUEALASOURCE")).toInt(), 0) << key;
        clickIn(edit, "Ajouter Ligne Détail");
        ASSERT_EQ(journalData(dm).iretenuequotidien.state(), Dataset::State::Insert) << key;
    }

    // The first line by Enter: 333.333 at type 25's 1.5 % keeps its unrounded withheld amount.
    grid->editCell(0, column("CATEGORIERETENUE"));
    // Category 2 and Return move the cursor to TYPERETENUE. Ctrl+A then selects the cell's text so
    // that "25" replaces it instead of being appended.
    typeCell(QStringLiteral("2"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), column("TYPERETENUE"));
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    typeCell(QStringLiteral("25"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), column("LIBELLERETENUE"));
    // Choosing type 25 fills in its rate, 1.5.
    EXPECT_DOUBLE_EQ(journalData(dm).iretenuequotidien.number(QStringLiteral("TAUX")), 1.5);
    // Three Returns pass from LIBELLERETENUE over the columns in between to LISTEFACTURE.
    for (int i = 0; i < 3; ++i)
        press(Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), column("LISTEFACTURE"));
    typeCell(QStringLiteral("FAC 1"));
    press(Qt::Key_Return);
    // The decimal comma is accepted in the gross amount.
    typeCell(QStringLiteral("333,333"));
    press(Qt::Key_Return);
    EXPECT_EQ(grid->currentIndex().column(), column("TAUX"));
    // Return on TAUX, the last column, saves the line and starts a new one on the next row.
    press(Qt::Key_Return); // saves the line, and a new one starts
    EXPECT_EQ(line("CATEGORIERETENUE", 25).toString(), QStringLiteral("2"));
    EXPECT_EQ(line("LIBELLERETENUE", 25), scalar(QStringLiteral("select DESIGNATION from TYPERETENUE "
                                                                "where NUMEROTYPE=25")));
    EXPECT_EQ(line("CODE", 25).toInt(), 11);
    // Worked number: 333.333 × 1.5 / 100 = 4.999995. It is stored as is, and the next check proves
    // it was not rounded to 5.
    EXPECT_DOUBLE_EQ(line("MONTANTRETENUE", 25).toDouble(), 4.999995);
    EXPECT_NE(line("MONTANTRETENUE", 25).toDouble(), 5.0);
    // With one line, the header's totals equal that line's gross and withheld amounts.
    EXPECT_DOUBLE_EQ(header("MONTANTBRUT").toDouble(), 333.333);
    EXPECT_DOUBLE_EQ(header("MONTANTRETENUE").toDouble(), 4.999995);
    EXPECT_EQ(journalData(dm).iretenuequotidien.state(), Dataset::State::Insert);

    // Up on a new line without "Annexe" abandons it; "Ajouter Ligne Détail" starts another.
    grid->editCell(1, column("LISTEFACTURE"));
    typeCell(QStringLiteral("PERDU"));
    press(Qt::Key_Up);
    EXPECT_EQ(journalData(dm).iretenuequotidien.rowCount(), 1);
    EXPECT_EQ(journalData(dm).iretenuequotidien.state(), Dataset::State::Browse);
    clickIn(edit, "Ajouter Ligne Détail");
    ASSERT_EQ(journalData(dm).iretenuequotidien.state(), Dataset::State::Insert);
    // The restarted line puts the cursor back on its "Annexe" cell, so typeCell below types into
    // it.
    EXPECT_EQ(grid->currentIndex(), grid->model()->index(1, column("CATEGORIERETENUE")));

    // The second line: a withheld amount typed by hand is replaced when the line is saved.
    typeCell(QStringLiteral("1"));
    press(Qt::Key_Return);
    typeCell(QStringLiteral("5"));
    // Four Returns go from TYPERETENUE to LISTEFACTURE: one to the label, then three as in the
    // first line.
    for (int i = 0; i < 4; ++i)
        press(Qt::Key_Return);
    typeCell(QStringLiteral("FAC 2"));
    press(Qt::Key_Return);
    typeCell(QStringLiteral("1000"));
    press(Qt::Key_Return);
    grid->editCell(1, column("MONTANTRETENUE"));
    // The amount is computed when the cell is reached: 1000 × 15 / 100 = 150, at the rate the test
    // expects type 5 to carry.
    EXPECT_DOUBLE_EQ(journalData(dm).iretenuequotidien.number(QStringLiteral("MONTANTRETENUE")), 150);
    QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
    typeCell(QStringLiteral("999"));
    // Saving recomputes the amount from gross and rate, so the 999 typed over it is lost.
    press(Qt::Key_Return);
    EXPECT_DOUBLE_EQ(line("MONTANTRETENUE", 5).toDouble(), 150);
    // The header sums both lines: 333.333 + 1000 = 1333.333 gross, and 4.999995 + 150 = 154.999995
    // withheld.
    EXPECT_DOUBLE_EQ(header("MONTANTBRUT").toDouble(), 1333.333);
    EXPECT_DOUBLE_EQ(header("MONTANTRETENUE").toDouble(), 154.999995);
    auto *total = qobject_cast<QLineEdit *>(edit->editor(QStringLiteral("Montant Retenue")));
    ASSERT_NE(total, nullptr);
    // The total field rounds 154.999995 to three decimals for display only.
    EXPECT_EQ(total->text(), QStringLiteral("155.000")); // shown to the millime, stored unrounded

    // Totals after deleted lines.
    press(Qt::Key_Escape); // the new third line disappears
    ASSERT_EQ(journalData(dm).iretenuequotidien.rowCount(), 2);
    // The second line is made current so that the first deletion removes it.
    journalData(dm).iretenuequotidien.last();
    EXPECT_EQ(answerMessageBoxes([&] { clickIn(edit, "Effacer Ligne"); }, QMessageBox::Yes),
              QStringList{"Voulez-vous supprimer l'enregistrement en cours ?"});
    // Deleting the second line brings the totals back to the first line's own amounts.
    EXPECT_DOUBLE_EQ(header("MONTANTBRUT").toDouble(), 333.333);
    EXPECT_DOUBLE_EQ(header("MONTANTRETENUE").toDouble(), 4.999995);
    // Answering No leaves the line and the totals as they were.
    answerMessageBoxes([&] { clickIn(edit, "Effacer Ligne"); }, QMessageBox::No);
    EXPECT_DOUBLE_EQ(header("MONTANTBRUT").toDouble(), 333.333);
    answerMessageBoxes([&] { clickIn(edit, "Effacer Ligne"); }, QMessageBox::Yes);
    // With no lines left, the header totals drop to zero rather than staying at their last values.
    EXPECT_DOUBLE_EQ(header("MONTANTBRUT").toDouble(), 0);
    EXPECT_DOUBLE_EQ(header("MONTANTRETENUE").toDouble(), 0);

    // A guarded pointer, because "Valider" may delete the window before the check.
    QPointer<TFrmsaisiemaj> watched(edit);
    clickIn(edit, "Valider");
    QCoreApplication::processEvents();
    // Either outcome counts as closed: deleted, or still alive but hidden.
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
    EXPECT_EQ(journalData(dm).iretenuerecap.state(), Dataset::State::Browse);
}

TEST_F(JournalWindowsTest, BrowseOperationsOnHeadersAndTheirLines) {
    // Header 1 is dated in 2018 and has lines of types 5 and 7. Header 2 has no date. Header 3 is
    // filed under 2018 but dated 2019.
    addHeader(company, QStringLiteral("2018"), 1, QStringLiteral("2018-03-01"));
    addLine(company, QStringLiteral("2018"), 1, 5, 100, 15);
    addLine(company, QStringLiteral("2018"), 1, 7, 100, 5);
    addHeader(company, QStringLiteral("2018"), 2);
    addLine(company, QStringLiteral("2018"), 2, 5, 100, 15);
    addHeader(company, QStringLiteral("2018"), 3, QStringLiteral("2019-01-02"));
    addLine(company, QStringLiteral("2018"), 3, 5, 100, 15);
    TFrmsaisie *journal = open<TFrmsaisie>(QStringLiteral("Retenues Frs et Autres"));
    ASSERT_NE(journal, nullptr);
    // All three headers belong to the active company and year.
    ASSERT_EQ(journal->dataset().rowCount(), 3);

    // The type change refuses a type that does not exist, naming it; nothing changes.
    click(journal, "Changer Type de +eurs Saisies");
    ASSERT_TRUE(journal->typePanel()->isVisible());
    typeInto(journal->oldTypeBox(), QStringLiteral("5"));
    typeInto(journal->newTypeBox(), QStringLiteral("99"));
    EXPECT_EQ(acceptMessageBoxes([&] { clickIn(journal->typePanel(), "Ok"); }),
              QStringList{"Le type de retenue 99 n'existe pas : aucune ligne n'a été changée."});
    // The refused change leaves every line key as it was.
    EXPECT_EQ(lineKeys(), (QStringList{"2018:1:5", "2018:1:7", "2018:2:5", "2018:3:5"}));

    // Deleting a header deletes its lines, after the confirmation.
    journal->dataset().first();
    // Answering No to the confirmation keeps all four lines.
    answerMessageBoxes([&] { click(journal, "Supprimer"); }, QMessageBox::No);
    EXPECT_EQ(lineKeys().size(), 4);
    EXPECT_EQ(answerMessageBoxes([&] { click(journal, "Supprimer"); }, QMessageBox::Yes),
              QStringList{"Voulez-vous supprimer l'enregistrement en cours ?"});
    // Header 1 and both of its lines are gone, while the other headers keep theirs.
    EXPECT_EQ(headerKeys(), (QStringList{"2018:2", "2018:3"}));
    EXPECT_EQ(lineKeys(), (QStringList{"2018:2:5", "2018:3:5"}));

    // The year correction moves the dated header with its line and names the other.
    const QStringList messages = acceptMessageBoxes([&] { click(journal, "Corriger Exercice"); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("N°2 : sans date de retenue")));
    // Header 3's line follows it to 2019. The browse shows only the active year, so one row
    // remains.
    EXPECT_EQ(lineKeys(), (QStringList{"2018:2:5", "2019:3:5"}));
    EXPECT_EQ(journal->dataset().rowCount(), 1);

    // "Nettoyer la base" keeps the active year only, after its question.
    EXPECT_EQ(answerMessageBoxes([&] { click(journal, "Nettoyer la base"); }, QMessageBox::Yes),
              QStringList{"Voulez-vous effacer les enregistrements des autres exercices ?"});
    // Header 3, now in 2019, is removed along with its line.
    EXPECT_EQ(headerKeys(), QStringList{"2018:2"});
    EXPECT_EQ(lineKeys(), QStringList{"2018:2:5"});

    // The import wizard opens over the headers with nothing preset.
    QString presetFile = QStringLiteral("<no wizard>");
    // Every modal goes to the handler. Only the wizard's preset file is kept before it is
    // rejected, so the starting value survives when no wizard opens and then fails the check.
    withModals([&] { click(journal, "Importation des Données à partir d'Excel et Autres"); },
               [&](QWidget *modal) {
                   if (auto *wizard = qobject_cast<ImportWizardDialog *>(modal)) {
                       presetFile = wizard->fileBox()->text();
                       wizard->reject();
                   }
               });
    EXPECT_EQ(presetFile, QString());
}

TEST_F(JournalWindowsTest, ClientWithholdings) {
    // A withholding numbered 41 in another company and year. The new number 42 checked below shows
    // that numbering runs over all companies and years.
    exec(QStringLiteral("insert into RETENUECLIENT (NUMERO, CODESOCIETE, EXERCICE, CODE, TAUX, MONTANTBRUT, "
                        "MONTANTRETENUE) values (41, '%1', '2016', 11, 0, 0, 0)")
             .arg(other));
    auto *journal = open<TFrmsaisieclient>(QStringLiteral("Retenues effectuées par les Clients"));
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->windowTitle(), QStringLiteral("Retenues Clients"));

    // "Annuler" after "Ajouter" leaves no new row.
    click(journal, "Ajouter");
    auto *edit = shownChild<Tfrmsaisieclientmaj>(journal);
    ASSERT_NE(edit, nullptr);
    clickIn(edit, "Annuler");
    // Only the row inserted above remains after "Annuler".
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from RETENUECLIENT")).toInt(), 1);

    click(journal, "Ajouter");
    edit = shownChild<Tfrmsaisieclientmaj>(journal);
    ASSERT_NE(edit, nullptr);
    activate(edit);
    EXPECT_EQ(journal->dataset().value(QStringLiteral("NUMERO")).toInt(), 42); // after every company's
    // Types into the captioned field and leaves it by Return. An ASSERT here returns only from the
    // lambda.
    const auto enter = [&](const char *caption, const QString &text) {
        QWidget *field = edit->editor(QString::fromUtf8(caption));
        ASSERT_NE(field, nullptr) << caption;
        typeInto(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    };
    enter("Code Tiers", QStringLiteral("11"));
    enter("Type de la Retenue", QStringLiteral("25"));
    // Type 25 brings its rate of 1.5.
    EXPECT_DOUBLE_EQ(journal->dataset().number(QStringLiteral("TAUX")), 1.5);
    enter("Montant Brut", QStringLiteral("2000"));
    // Worked number: 2000 × 1.5 / 100 = 30.
    EXPECT_DOUBLE_EQ(journal->dataset().number(QStringLiteral("MONTANTRETENUE")), 30);
    // The rate is changed after the amount was computed.
    enter("Taux de la Retenue", QStringLiteral("5"));
    clickIn(edit, "OK");
    // The saved withheld amount stays at 30 while the saved rate is 5, so the rate typed last does
    // not recompute it in this window.
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("select MONTANTRETENUE from RETENUECLIENT where NUMERO=42")).toDouble(), 30);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select TAUX from RETENUECLIENT where NUMERO=42")).toDouble(), 5);
    EXPECT_EQ(scalar(QStringLiteral("select NOMBENEFICIARE from RETENUECLIENT where NUMERO=42"))
                  .toString()
                  .trimmed(),
              QStringLiteral("FOURNISSEUR UN"));
    // The new withholding is filed under the active company, not under the other company's
    // existing row.
    EXPECT_EQ(scalar(QStringLiteral("select CODESOCIETE from RETENUECLIENT where NUMERO=42")).toString(),
              company);
}

// The six prints of each journal: the entries whose report window is registered open it in the frame.
TEST_F(JournalWindowsTest, PrintMenus) {
    // The ribbon caption of a journal and the object names of its six print actions, in menu
    // order.
    struct Journal {
        const char *caption;
        std::vector<const char *> classes;
    };
    // The menu texts, the same for both journals.
    const QStringList captions = {"Certificat de Retenue",         "Etat périodique des Retenue",
                                  "Etat des Retenues par Tier",    "Etat des Retenue Déclarées",
                                  "Etat des Retenues en Instance", "Etat Par Type de Retenue"};
    const Journal journals[] = {
        {"Retenues Frs et Autres",
         {"TFrmcertificat", "TFRMRETENUEPERIODIQUE", "TFrmretenuetiers", "TFrmretenuesdeclares",
          "TFrmretenueseninstance", "TFrmretenuetype"}},
        {"Retenues effectuées par les Clients",
         {"TFrmcertificatclient", "TFRMRETENUEPERIODIQUEclient", "Tfrmretenueclient",
          "Tfrmretenuesdeclareesclient", "Tfrmretenuenondeclareesclient", "Tfrmretenuetypeclient"}},
    };
    // One dated header, so the supplier journal has a row when it opens.
    addHeader(company, QStringLiteral("2018"), 1, QStringLiteral("2018-03-01"));
    for (const Journal &j : journals) {
        // Only the second print, the periodic one, gets a window registered for it.
        const QString registered = QString::fromLatin1(j.classes[1]);
        // The factory makes a bare widget named after the class, so the child that opens can be
        // identified by name.
        WindowRegistry::global().add(registered, [registered](Workspace &) {
            auto *w = new QWidget;
            w->setObjectName(registered);
            return w;
        });
        clickRibbon(QStringLiteral("Retenues Quotidiènnes"), QString::fromUtf8(j.caption));
        auto *browse = qobject_cast<BrowseWindow *>(frame->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(browse, nullptr);
        QMenu *menu = nullptr;
        // The print menu is found as a child menu with six actions. If several match, the last one
        // found is kept.
        for (QMenu *m : browse->findChildren<QMenu *>())
            if (m->actions().size() == 6)
                menu = m;
        ASSERT_NE(menu, nullptr);
        click(browse, "Imprimer");
        ASSERT_TRUE(menu->isVisible());
        QStringList shownCaptions;
        for (int i = 0; i < 6; ++i) {
            QAction *a = menu->actions()[i];
            shownCaptions << a->text();
            EXPECT_EQ(a->objectName(), QString::fromLatin1(j.classes[i]));
            // Only the entry with a registered window is enabled.
            EXPECT_EQ(a->isEnabled(), i == 1) << j.classes[i];
        }
        EXPECT_EQ(shownCaptions, captions);
        // Clicks the centre of the periodic entry's rectangle, as the user would.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions()[1]).center());
        EXPECT_EQ(frame->mdiArea()->activeSubWindow()->widget()->objectName(), registered);
        // The global registry outlives the test, so the entry is removed before the next journal's
        // round and before other tests.
        WindowRegistry::global().remove(registered);
    }
}

// "Export Excel": the headers of the active company and year with the net paid, in the columns' order.
TEST_F(JournalWindowsTest, ExportExcelWritesTheHeadersWithTheirNet) {
    // Two headers in 2018 and one in 2017. The 2017 one must not appear in the sheet.
    addHeader(company, QStringLiteral("2018"), 1, QStringLiteral("2018-03-01"));
    addHeader(company, QStringLiteral("2018"), 2, QStringLiteral("2018-04-01"));
    addHeader(company, QStringLiteral("2017"), 3, QStringLiteral("2017-04-01"));
    exec(
        QStringLiteral("update RTENUEALASOURCERECAP set MONTANTBRUT=1000, MONTANTRETENUE=15 where NUMERO=2"));
    QTemporaryDir folder;
    TFrmsaisie *journal = open<TFrmsaisie>(QStringLiteral("Retenues Frs et Autres"));
    ASSERT_NE(journal, nullptr);
    journal->exporter().saveAfterExport = true;
    // The workbook is saved into a temporary folder, which is removed when `folder` goes out of
    // scope.
    journal->exporter().saveFile = folder.filePath(QStringLiteral("saisie.xlsx"));
    const QStringList messages = answerMessageBoxes([&] { click(journal, "Export Excel"); }, QMessageBox::Ok);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Export Excel terminé : classeur enregistré dans « %1 ».")
                                        .arg(QDir::toNativeSeparators(journal->exporter().savePath()))});
    // After the export the window is enabled again and its grid is visible.
    EXPECT_TRUE(journal->isEnabled());
    EXPECT_TRUE(journal->grid()->isVisible());

    const std::vector<SheetRow> sheet = XlsxReader(journal->exportedFile()).readAll(0);
    // One title row plus the two 2018 headers.
    ASSERT_EQ(sheet.size(), 3u);
    QStringList titles;
    for (const QVariant &cell : sheet[0].cells)
        titles << cell.toString();
    EXPECT_EQ(titles, (QStringList{"CODESOCIETE", "EXERCICE", "DATERETENUE", "NUMERO", "TYPEIDENTIFIANT",
                                   "IDENTIFIANT", "CODE", "NOMBENEFICIARE", "ADRESSE", "ACTIVITE",
                                   "MONTANTBRUT", "MONTANTRETENUE", "NETSERVI", "DATEDECLARATION"}));
    // Column 3 is NUMERO, so the last row is header 2.
    EXPECT_EQ(sheet[2].cells.value(3).toInt(), 2);
    // Column 12 is NETSERVI: 1000 − 15 = 985.
    EXPECT_DOUBLE_EQ(sheet[2].cells.value(12).toDouble(), 985);
}

// A double click on a code field or on a line's type cell opens the list it is chosen from; the row chosen
// there fills the header, the withholding or the line.
TEST_F(JournalWindowsTest, DoubleClicksOpenTheLists) {
    // Third party 12 is the choice that must replace 11 in both journals.
    addThirdParty(12, QStringLiteral("FOURNISSEUR DEUX"), QStringLiteral("1"), QStringLiteral("0222222B"));
    // Double-clicks `at` in `target`, then chooses the row whose key column holds `code` in the list that
    // opens; the list's title, empty when none opened.
    const auto pick = [&](QWidget *target, QPoint at, const char *keyColumn, int code) {
        QString title;
        withModals([&] { QTest::mouseDClick(target, Qt::LeftButton, {}, at); },
                   [&](QWidget *modal) {
                       auto *list = qobject_cast<SelectionDialog *>(modal);
                       // Any modal other than a selection list is closed, so it cannot block the
                       // double click.
                       if (!list) {
                           modal->close();
                           return;
                       }
                       title = list->windowTitle();
                       Dataset &rows = list->grid()->dataset();
                       // When the code is not in the list it is rejected and nothing changes, but
                       // the list's title is still returned.
                       if (!rows.locate(QLatin1String(keyColumn), code)) {
                           list->reject();
                           return;
                       }
                       // Accepting the list with the located row current is what fills the target.
                       list->accept();
                   });
        return title;
    };
    const QString thirdParties = QStringLiteral("Tiers");
    const QString types = QStringLiteral("Sélection Type de Retenue");

    // The supplier journal: "Code Tiers" of the header, then the type cell of its first line.
    TFrmsaisie *journal = open<TFrmsaisie>(QStringLiteral("Retenues Frs et Autres"));
    ASSERT_NE(journal, nullptr);
    click(journal, "Ajouter");
    auto *edit = shownChild<TFrmsaisiemaj>(journal);
    ASSERT_NE(edit, nullptr);
    activate(edit);
    QWidget *code = edit->editor(QStringLiteral("Code Tiers"));
    // Code 11 is typed first, so the pick must replace an existing value with 12.
    typeInto(code, QStringLiteral("11"));
    EXPECT_EQ(pick(code, code->rect().center(), "CODE", 12), thirdParties);
    EXPECT_EQ(journalData(dm).iretenuerecap.value(QStringLiteral("CODE")).toInt(), 12);
    EXPECT_EQ(journalData(dm).iretenuerecap.text(QStringLiteral("NOMBENEFICIARE")).trimmed(),
              QStringLiteral("FOURNISSEUR DEUX"));

    grid = edit->linesGrid();
    activate(edit);
    // A click on the code field and then on the grid saves the header and starts its first line.
    QTest::mouseClick(code, Qt::LeftButton);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(journalData(dm).iretenuequotidien.state(), Dataset::State::Insert);
    // A gross of 1000 is entered before the type is picked, so the amount can be computed: 1000 ×
    // 1.5 / 100 = 15.
    grid->editCell(0, column("MONTANTBRUT"));
    typeCell(QStringLiteral("1000"));
    // The type cell is scrolled into view, so its visual rectangle is a real on-screen point for
    // the double click.
    grid->scrollTo(grid->model()->index(0, column("TYPERETENUE")));
    const QRect typeAt = grid->visualRect(grid->model()->index(0, column("TYPERETENUE")));
    EXPECT_EQ(pick(grid->viewport(), typeAt.center(), "NUMEROTYPE", 25), types);
    EXPECT_EQ(journalData(dm).iretenuequotidien.value(QStringLiteral("TYPERETENUE")).toInt(), 25);
    EXPECT_DOUBLE_EQ(journalData(dm).iretenuequotidien.number(QStringLiteral("TAUX")), 1.5);
    EXPECT_DOUBLE_EQ(journalData(dm).iretenuequotidien.number(QStringLiteral("MONTANTRETENUE")), 15);
    EXPECT_EQ(journalData(dm).iretenuequotidien.text(QStringLiteral("LIBELLERETENUE")),
              scalar(QStringLiteral("select DESIGNATION from TYPERETENUE where NUMEROTYPE=25")).toString());
    // "Valider" writes the header with code 12 and the line with type 25.
    clickIn(edit, "Valider");
    EXPECT_EQ(scalar(QStringLiteral("select CODE from RTENUEALASOURCERECAP")).toInt(), 12);
    EXPECT_EQ(scalar(QStringLiteral("select TYPERETENUE from RTENUEALASOURCE")).toInt(), 25);

    // The client journal: "Code Tiers" and "Type de la Retenue" of a withholding.
    auto *clients = open<TFrmsaisieclient>(QStringLiteral("Retenues effectuées par les Clients"));
    ASSERT_NE(clients, nullptr);
    click(clients, "Ajouter");
    auto *client = shownChild<Tfrmsaisieclientmaj>(clients);
    ASSERT_NE(client, nullptr);
    activate(client);
    struct Case {
        const char *field;
        // Its value is the key that locate() searches in the list.
        const char *listKey; // the key column of the list, and of the withholding
        int code;
        QString list;
        // A column the choice fills in.
        const char *copied; // a column the choice fills, and the value it takes
        // The value that column should take.
        QString expected;
    };
    const Case cases[] = {
        {"Code Tiers", "CODE", 12, thirdParties, "NOMBENEFICIARE", QStringLiteral("FOURNISSEUR DEUX")},
        {"Type de la Retenue", "NUMEROTYPE", 25, types, "LIBELLERETENUE",
         scalar(QStringLiteral("select DESIGNATION from TYPERETENUE where NUMEROTYPE=25")).toString()},
    };
    for (const Case &c : cases) {
        QWidget *field = client->editor(QString::fromUtf8(c.field));
        ASSERT_NE(field, nullptr) << c.field;
        EXPECT_EQ(pick(field, field->rect().center(), c.listKey, c.code), c.list) << c.field;
        EXPECT_EQ(client->dataset().text(QLatin1String(c.copied)).trimmed(), c.expected.trimmed()) << c.field;
    }
    // The journal's dataset carries the withholding being edited, with the choices and the rate
    // they brought.
    EXPECT_EQ(clients->dataset().value(QStringLiteral("CODE")).toInt(), 12);
    EXPECT_EQ(clients->dataset().value(QStringLiteral("TYPERETENUE")).toInt(), 25);
    EXPECT_DOUBLE_EQ(clients->dataset().number(QStringLiteral("TAUX")), 1.5);
}

// A header entered by keys in another year than the journal's, its line typed, then "Corriger Exercice":
// the journal goes on adding and changing headers with their lines, without a message.
TEST_F(JournalWindowsTest, AfterTheYearCorrectionTheJournalStillAddsAndEdits) {
    TFrmsaisie *journal = open<TFrmsaisie>(QStringLiteral("Retenues Frs et Autres"));
    ASSERT_NE(journal, nullptr);
    // A header of `date` with one line of type 5 and gross `gross`, by keys; returns the messages shown.
    const auto enterHeader = [&](const char *button, const QString &date, const QString &gross) {
        QStringList messages;
        messages << acceptMessageBoxes([&] { click(journal, button); });
        auto *edit = shownChild<TFrmsaisiemaj>(journal);
        if (!edit)
            return messages << QStringLiteral("<pas de fenêtre de saisie>");
        activate(edit);
        grid = edit->linesGrid();
        messages << acceptMessageBoxes([&] {
            // No date is typed when the caption is "Modifier", which keeps the header's own date.
            if (!date.isEmpty()) {
                typeInto(edit->editor(QStringLiteral("Date de la Retenue")), date);
                QTest::keyClick(edit->editor(QStringLiteral("Date de la Retenue")), Qt::Key_Return);
            }
            typeInto(edit->editor(QStringLiteral("Code Tiers")), QStringLiteral("11"));
            QTest::keyClick(edit->editor(QStringLiteral("Code Tiers")), Qt::Key_Return);
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
            // When the click on the grid opens no editor, as on an existing line, the category
            // cell of the current row is opened instead.
            if (!editor())
                grid->editCell(journalData(dm).iretenuequotidien.currentRow(), column("CATEGORIERETENUE"));
            QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
            typeCell(QStringLiteral("2"));
            press(Qt::Key_Return);
            QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
            typeCell(QStringLiteral("5"));
            // Five Returns go from TYPERETENUE to MONTANTBRUT, passing the label, the columns in
            // between and the empty invoice list.
            for (int i = 0; i < 5; ++i)
                press(Qt::Key_Return);
            QTest::keyClick(editor(), Qt::Key_A, Qt::ControlModifier);
            typeCell(gross);
            press(Qt::Key_Return);
            // The second Return, on TAUX, saves the line before "Valider".
            press(Qt::Key_Return); // saves the line
            clickIn(edit, "Valider");
        });
        QCoreApplication::processEvents();
        return messages;
    };

    // A header dated 2019 is still filed under the journal's year, so it becomes 2018:1.
    EXPECT_EQ(enterHeader("Ajouter", QStringLiteral("15/03/2019"), QStringLiteral("1000")), QStringList());
    EXPECT_EQ(enterHeader("Ajouter", QStringLiteral("16/03/2018"), QStringLiteral("2000")), QStringList());
    EXPECT_EQ(headerKeys(), (QStringList{"2018:1", "2018:2"}));
    EXPECT_EQ(lineKeys(), (QStringList{"2018:1:5", "2018:2:5"}));

    // The correction moves header 1 and its line to 2019, and its one message reports the move.
    EXPECT_EQ(acceptMessageBoxes([&] { click(journal, "Corriger Exercice"); }).size(), 1); // says what moved
    EXPECT_EQ(headerKeys(), (QStringList{"2018:2", "2019:1"}));
    EXPECT_EQ(lineKeys(), (QStringList{"2018:2:5", "2019:1:5"}));

    // A new header takes the number after the highest of 2018; the header left is changed, its line with it.
    EXPECT_EQ(enterHeader("Ajouter", QStringLiteral("17/03/2018"), QStringLiteral("3000")), QStringList());
    // Number 3 follows the highest number left in 2018, which is 2. Number 1 now lives in 2019.
    EXPECT_EQ(headerKeys(), (QStringList{"2018:2", "2018:3", "2019:1"}));
    ASSERT_TRUE(journal->dataset().locate(QStringLiteral("NUMERO"), 2));
    // Modifying header 2 rewrites its line's gross, and the header's total follows the line.
    EXPECT_EQ(enterHeader("Modifier", QString(), QStringLiteral("4000")), QStringList());
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("select MONTANTBRUT from RTENUEALASOURCE where EXERCICE='2018' and NUMERO=2"))
            .toDouble(),
        4000);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select MONTANTBRUT from RTENUEALASOURCERECAP where "
                                           "EXERCICE='2018' and NUMERO=2"))
                         .toDouble(),
                     4000);
    EXPECT_EQ(lineKeys(), (QStringList{"2018:2:5", "2018:3:5", "2019:1:5"}));

    // The year corrected while a header of another year is open in its edit window with a line in entry:
    // the window closes with its entry saved first, and the journal goes on.
    EXPECT_EQ(enterHeader("Ajouter", QStringLiteral("01/02/2020"), QStringLiteral("100")), QStringList());
    ASSERT_TRUE(journal->dataset().locate(QStringLiteral("NUMERO"), 4));
    click(journal, "Modifier");
    auto *openEdit = shownChild<TFrmsaisiemaj>(journal);
    ASSERT_NE(openEdit, nullptr);
    activate(openEdit);
    grid = openEdit->linesGrid();
    // A click on the grid puts header 4's saved line into editing. The gross typed next is left
    // unsaved.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_TRUE(journalData(dm).iretenuequotidien.isEditing());
    grid->editCell(0, column("MONTANTBRUT"));
    typeCell(QStringLiteral("200"));
    // A correction runs while that edit window is open with a line in editing.
    EXPECT_EQ(acceptMessageBoxes([&] { click(journal, "Corriger Exercice"); }).size(), 1);
    QCoreApplication::processEvents();
    // The edit window is closed after its pending gross of 200 has been written, and the header
    // has moved to 2020.
    EXPECT_EQ(shownChild<TFrmsaisiemaj>(journal), nullptr);
    EXPECT_EQ(lineKeys(), (QStringList{"2018:2:5", "2018:3:5", "2019:1:5", "2020:4:5"}));
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("select MONTANTBRUT from RTENUEALASOURCE where EXERCICE='2020'")).toDouble(),
        200);
    EXPECT_FALSE(journalData(dm).iretenuequotidien.isEditing());
    ASSERT_TRUE(journal->dataset().locate(QStringLiteral("NUMERO"), 2));
    // The journal still edits afterwards, with no message.
    EXPECT_EQ(enterHeader("Modifier", QString(), QStringLiteral("4500")), QStringList());

    // Closed and opened again, the journal still adds.
    journal->close();
    QCoreApplication::processEvents();
    journal = open<TFrmsaisie>(QStringLiteral("Retenues Frs et Autres"));
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(enterHeader("Ajouter", QStringLiteral("18/03/2018"), QStringLiteral("5000")), QStringList());
    // A new 2018 header takes number 4, after 2018's highest number 3. This number also exists in
    // 2020, because numbers are counted per year.
    EXPECT_EQ(headerKeys(), (QStringList{"2018:2", "2018:3", "2018:4", "2019:1", "2020:4"}));
}

// Entering a header beside the lists of the withholding types and of the third parties, sorted and moved
// by the user: the header window reads the types, looks up its third party and lists the types in its
// legend on datasets of its own, so both lists keep their statement and their current row. Closed, the
// header window leaves none of its hooks on the journal's datasets, however often it was opened.
TEST_F(JournalWindowsTest, AHeaderWindowLeavesTheOtherWindowsDatasetsAsTheyWere) {
    addThirdParty(12, QStringLiteral("FOURNISSEUR DEUX"), QStringLiteral("1"), QStringLiteral("0123457B"));
    // The types window is sorted by designation and moved two rows down, so any change to its
    // statement or row would show.
    TFrmtyperetenue types(dm);
    types.show();
    clickTitle(types.grid(), QStringLiteral("Désignation Type"));
    QTest::keyClick(types.grid(), Qt::Key_Down);
    QTest::keyClick(types.grid(), Qt::Key_Down);
    TFrmtiersgrille tiers(dm);
    tiers.show();
    // One row down, which the check below fixes at row 1.
    QTest::keyClick(tiers.grid(), Qt::Key_Down);
    // The statements are recorded before any edit window opens. The first check proves the sort
    // changed the types' statement.
    const QString typesSql = referenceData(dm).ityperetenue.sql(), tiersSql = referenceData(dm).Itiers.sql();
    ASSERT_TRUE(typesSql.contains(QStringLiteral("Designation"), Qt::CaseInsensitive))
        << typesSql.toStdString();
    const int typeRow = referenceData(dm).ityperetenue.currentRow(),
              tiersRow = referenceData(dm).Itiers.currentRow();
    const QVariant typeShown = referenceData(dm).ityperetenue.value(QStringLiteral("NUMEROTYPE"));
    ASSERT_EQ(tiersRow, 1);

    TFrmsaisie *journal = open<TFrmsaisie>(QStringLiteral("Retenues Frs et Autres"));
    ASSERT_NE(journal, nullptr);
    // The hook counts of the two journal datasets before any edit window is opened.
    const int headerHooks = journalData(dm).iretenuerecap.hookCount(),
              lineHooks = journalData(dm).iretenuequotidien.hookCount();
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        click(journal, "Ajouter");
        auto *edit = shownChild<TFrmsaisiemaj>(journal);
        ASSERT_NE(edit, nullptr);
        activate(edit);
        // An open edit window adds hooks to the header dataset.
        EXPECT_GT(journalData(dm).iretenuerecap.hookCount(), headerHooks);
        typeInto(edit->editor(QStringLiteral("Code Tiers")), QStringLiteral("11"));
        QTest::keyClick(edit->editor(QStringLiteral("Code Tiers")), Qt::Key_Return);
        EXPECT_EQ(journalData(dm).iretenuerecap.text(QStringLiteral("NOMBENEFICIARE")).trimmed(),
                  QStringLiteral("FOURNISSEUR UN"));
        auto *legendTypes = qobject_cast<DatasetGrid *>(edit->legendTabs()->widget(0));
        ASSERT_NE(legendTypes, nullptr);
        // The legend lists all 38 types from a dataset of its own, not from the types window's
        // dataset.
        EXPECT_NE(&legendTypes->dataset(), &referenceData(dm).ityperetenue);
        EXPECT_EQ(legendTypes->model()->rowCount(), 38);

        EXPECT_EQ(referenceData(dm).ityperetenue.sql(), typesSql);
        EXPECT_EQ(referenceData(dm).ityperetenue.currentRow(), typeRow);
        EXPECT_EQ(referenceData(dm).ityperetenue.value(QStringLiteral("NUMEROTYPE")), typeShown);
        EXPECT_EQ(referenceData(dm).Itiers.sql(), tiersSql);
        EXPECT_EQ(referenceData(dm).Itiers.currentRow(), tiersRow);

        // Closing may ask a question, which is accepted.
        acceptMessageBoxes([&] { edit->close(); });
        // Deferred deletions are flushed so that hooks removed when the window is destroyed are
        // counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        ASSERT_EQ(shownChild<TFrmsaisiemaj>(journal), nullptr);
        EXPECT_EQ(journalData(dm).iretenuerecap.hookCount(), headerHooks);
        EXPECT_EQ(journalData(dm).iretenuequotidien.hookCount(), lineHooks);
    }
    // The types grid's current row is still where the user left it.
    EXPECT_EQ(types.grid()->selectionModel()->currentIndex().row(), typeRow);
}

// The date search reads the text as the user reads dates, dd/mm/yyyy, with or without the slashes.
TEST_F(JournalWindowsTest, DateSearchReadsDayMonthYear) {
    // Dates 15 March, 15 April, 5 March and 1 December 2018.
    addHeader(company, QStringLiteral("2018"), 1, QStringLiteral("2018-03-15"));
    addHeader(company, QStringLiteral("2018"), 2, QStringLiteral("2018-04-15"));
    addHeader(company, QStringLiteral("2018"), 3, QStringLiteral("2018-03-05"));
    addHeader(company, QStringLiteral("2018"), 4, QStringLiteral("2018-12-01"));
    TFrmsaisie *journal = open<TFrmsaisie>(QStringLiteral("Retenues Frs et Autres"));
    ASSERT_NE(journal, nullptr);
    // Sorting by date makes the search run on the date column and orders the rows 3, 1, 2, 4.
    clickTitle(journal->grid(), QStringLiteral("Date Retenue"));
    // The text typed and the header numbers expected to be shown, in the grid's order. For
    // example, "15" matches both 15 March and 15 April, "5/03" matches 05/03, and "" shows every
    // row.
    const struct {
        const char *typed;
        QStringList numbers;
    } cases[] = {
        {"15/03", {"1"}}, {"15", {"1", "2"}},  {"15/03/2018", {"1"}}, {"1503", {"1"}},
        {"5/03", {"3"}},  {"0", {"3", "4"}},   {"15/03/2017", {}},    {"", {"3", "1", "2", "4"}},
        {"01/12", {"4"}}, {"150", {"1", "2"}},
    };
    for (const auto &c : cases) {
        journal->searchBox()->setText(QString::fromLatin1(c.typed));
        EXPECT_EQ(shown(journal->grid(), QStringLiteral("N°Ordre")), c.numbers) << c.typed;
    }
}
