/*
 * Drives the salary withholding journal windows through the main frame's ribbon, as a user would,
 * against a personnel table seeded with two employees. The browse window opened from the ribbon
 * opens an edit window on Ajouter, whose fields are filled by typing and pressing Return. OK then
 * saves the row and fermer drops it. Results are checked in the browse window's dataset and grid,
 * and directly in RETENUEPERSONNEL through SQL. Modal dialogs and message boxes raised along the
 * way are answered by fixture helpers so the tests do not block.
 */
#include "tests/app/ReferenceFixture.h"
#include "tests/journals/JournalFixture.h"

#include "exchange/SpreadsheetReader.h"
#include "exchange/windows/ExchangeWindows.h"
#include "journals/windows/SalaryJournalWindows.h"
#include "reference/windows/ReferencePickers.h"
#include "ui/DatasetTableModel.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTemporaryDir>

namespace {

class SalaryJournalWindowsTest : public JournalFixture<ReferenceFixture> {
protected:
    // The windows are registered before showFrame so the ribbon can open them; the two employees
    // E1 and E2 give the Matricule lookups and the personnel picker below something to find.
    void SetUp() override {
        registerSalaryJournalWindows(registry);
        showFrame();
        exec(QStringLiteral("insert into PERSONNEL (MATRICULE, NOMPRENOM, IDENTIFIANT) "
                            "values ('E1', 'BEN SALAH AMINE', '01234567')"));
        exec(QStringLiteral("insert into PERSONNEL (MATRICULE, NOMPRENOM, IDENTIFIANT) "
                            "values ('E2', 'TRABELSI SAMIA', '07654321')"));
    }

    TFrmretenuespersonnel *openJournal() {
        clickRibbon(QStringLiteral("Retenues Quotidiènnes"), QStringLiteral("Retenues Impôt Sur Salaires"));
        // The journal is taken as the frame's active MDI child; nullptr comes back if nothing
        // opened or the child is another window type, which every test checks with ASSERT_NE.
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        return child ? qobject_cast<TFrmretenuespersonnel *>(child->widget()) : nullptr;
    }

    static TFrmretenuepersonnelmaj *editWindowOf(QWidget *browse) {
        // Pending events are processed first so the edit window opened by the preceding click is
        // shown; the first visible TFrmretenuepersonnelmaj child is returned, or nullptr if there
        // is none.
        QCoreApplication::processEvents();
        for (auto *w : browse->findChildren<TFrmretenuepersonnelmaj *>())
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // Finds a field by its caption, types the text and presses Return, which is what makes the
    // window act on the value, as with the Matricule lookup. A failed ASSERT here only leaves this
    // helper, so the calling test carries on.
    static void enter(EditWindow *w, const QString &caption, const QString &text) {
        QWidget *field = w->editor(caption);
        ASSERT_NE(field, nullptr) << caption.toStdString();
        typeInto(field, text);
        QTest::keyClick(field, Qt::Key_Return);
    }

    // A new row typed field by field, the employee looked up by the number typed.
    TFrmretenuepersonnelmaj *typeRow(TFrmretenuespersonnel *journal, const char *matricule,
                                     const char *month) {
        QTest::mouseClick(journal->button(QStringLiteral("Ajouter")), Qt::LeftButton);
        TFrmretenuepersonnelmaj *edit = editWindowOf(journal);
        if (!edit)
            return nullptr;
        enter(edit, QStringLiteral("Matricule"), QString::fromLatin1(matricule));
        enter(edit, QStringLiteral("Mois"), QString::fromLatin1(month));
        // Captions must match the window's labels exactly, including the trailing blank on the
        // benefits one. With these amounts the net checked later is 1000 + 100 − 150 − 0 − 10 =
        // 940, and the 55 reinvested plays no part in it.
        const std::pair<const char *, const char *> amounts[] = {
            {"Revenu Imposable", "1000"}, {"Valeur des Avantages en Nature ", "100"},
            {"Montant Réinvesti", "55"},  {"Retenus Opérées Selon le Régime Commun", "150"},
            {"Retenus 20%", "0"},         {"Contribution Sociale de Solidarité", "10"}};
        for (const auto &[caption, text] : amounts)
            enter(edit, QString::fromUtf8(caption), QString::fromLatin1(text));
        return edit;
    }

    // Counts rows stored in the database, unlike dataset().rowCount(), which counts what the
    // journal window holds.
    int rows() { return scalar(QStringLiteral("select count(*) from RETENUEPERSONNEL")).toInt(); }
};

TEST_F(SalaryJournalWindowsTest, TypedMonthIsSavedByOkWithItsNetAndAbandonedByFermer) {
    TFrmretenuespersonnel *journal = openJournal();
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->windowTitle(), QStringLiteral("Retenues  Personnel"));

    // The lowercase matricule with a trailing blank must still find E1.
    TFrmretenuepersonnelmaj *edit = typeRow(journal, "e1 ", "3");
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->windowTitle(), QStringLiteral("Mise à Jour des Retenues personnel"));
    // The employee found by its number, whatever the case and blanks typed; the net whatever is reinvested.
    EXPECT_EQ(journal->dataset().text(QStringLiteral("NOMPRENOM")).trimmed(),
              QStringLiteral("BEN SALAH AMINE"));
    EXPECT_DOUBLE_EQ(journal->dataset().number(QStringLiteral("NETSERVIS")), 940.0);
    // The QPointer turns null once OK deletes the edit window; deleteLater only takes effect when
    // DeferredDelete events are flushed, hence the sendPostedEvents call after the click.
    QPointer<TFrmretenuepersonnelmaj> guard(edit);
    QTest::mouseClick(edit->button(QStringLiteral("OK")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(guard.isNull());
    // Exactly one stored row, keyed by company, year 2018, matricule and month, with the matricule
    // saved as E1 and not as typed.
    EXPECT_EQ(
        scalar(QStringLiteral("select CODESOCIETE || '/' || EXERCICE || '/' || MATRICULE || '/' || MOIS "
                              "from RETENUEPERSONNEL"))
            .toString(),
        QStringLiteral("1234567AM000/2018/E1/3"));
    EXPECT_EQ(shown(journal->grid(), QStringLiteral("Montant Net Servi")).size(), 1);
    EXPECT_DOUBLE_EQ(journal->dataset().number(QStringLiteral("NETSERVIS")), 940.0);
    // The calculated net lines up with the stored amounts.
    DatasetTableModel *model = journal->grid()->datasetModel();
    EXPECT_EQ(
        model->index(0, model->columnOf(QStringLiteral("Montant Net Servi"))).data(Qt::TextAlignmentRole),
        QVariant(Qt::AlignRight | Qt::AlignVCenter));

    // Values typed, then "fermer": the journal as it was.
    edit = typeRow(journal, "E2", "4");
    ASSERT_NE(edit, nullptr);
    QTest::mouseClick(edit->button(QStringLiteral("fermer")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // After fermer, both the table and the window's dataset keep only the row saved by OK.
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(journal->dataset().rowCount(), 1);
}

TEST_F(SalaryJournalWindowsTest, UnknownNumberOpensThePersonnelListAndAKeyUsedTwiceIsRefused) {
    TFrmretenuespersonnel *journal = openJournal();
    ASSERT_NE(journal, nullptr);
    QTest::mouseClick(journal->button(QStringLiteral("Ajouter")), Qt::LeftButton);
    TFrmretenuepersonnelmaj *edit = editWindowOf(journal);
    ASSERT_NE(edit, nullptr);
    QStringList dialogs;
    // The unknown number X9 opens a modal employee picker. The handler records its title, moves
    // the selection down one row and accepts, which puts E2 and its name into the journal row.
    withModals([&] { enter(edit, QStringLiteral("Matricule"), QStringLiteral("X9")); },
               [&](QWidget *modal) {
                   dialogs << modal->windowTitle();
                   auto *pick = qobject_cast<TFrmPERSONNELselect *>(modal);
                   ASSERT_NE(pick, nullptr);
                   QTest::keyClick(pick->grid(), Qt::Key_Down); // the second employee
                   pick->accept();
               });
    EXPECT_EQ(dialogs, QStringList{QStringLiteral("Selection Personnel")});
    EXPECT_EQ(journal->dataset().text(QStringLiteral("MATRICULE")).trimmed(), QStringLiteral("E2"));
    EXPECT_EQ(journal->dataset().text(QStringLiteral("NOMPRENOM")).trimmed(),
              QStringLiteral("TRABELSI SAMIA"));
    // With month 1 the row E2/1 is saved, which sets up the duplicate below.
    enter(edit, QStringLiteral("Mois"), QStringLiteral("1"));
    QTest::mouseClick(edit->button(QStringLiteral("OK")), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(rows(), 1);

    // The same employee and month again: the database refuses it, and the entry stays to be mended.
    edit = typeRow(journal, "E2", "1");
    ASSERT_NE(edit, nullptr);
    QPointer<TFrmretenuepersonnelmaj> guard(edit);
    // OK on a second E2/1 row must raise exactly one message box naming E2. The edit window must
    // stay alive (guard not null) and the dataset still editing, with nothing added to the table.
    const QStringList messages =
        acceptMessageBoxes([&] { QTest::mouseClick(edit->button(QStringLiteral("OK")), Qt::LeftButton); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("E2"))) << messages[0].toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(guard.isNull());
    EXPECT_TRUE(journal->dataset().isEditing());
    EXPECT_EQ(rows(), 1);
}

TEST_F(SalaryJournalWindowsTest, ExportSendsTheRowsWithTheirNetAndSaysWhere) {
    // Two rows for E1, month 2, one in 2018 and one in 2017. The journal must show only one of
    // them, so only the 2018 row is in its view and only that row reaches the sheet.
    exec(QStringLiteral("insert into RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, MOIS, NOMPRENOM, "
                        "REVENUIMPOSABLE, AVANTAGENATURE, REVENUREINVESTI, RETENUE, RETENUE20, "
                        "CONTRIBUTIONSOCIALE) values ('1234567AM000', '2018', 'E1', 2, 'BEN SALAH AMINE', "
                        "1000, 100, 55, 150, 0, 10)"));
    exec(QStringLiteral("insert into RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, MOIS, NOMPRENOM, "
                        "REVENUIMPOSABLE, AVANTAGENATURE, REVENUREINVESTI, RETENUE, RETENUE20, "
                        "CONTRIBUTIONSOCIALE) values ('1234567AM000', '2017', 'E1', 2, 'AUTRE ANNEE', "
                        "1, 0, 0, 0, 0, 0)"));
    TFrmretenuespersonnel *journal = openJournal();
    ASSERT_NE(journal, nullptr);
    ASSERT_EQ(journal->dataset().rowCount(), 1);
    QTemporaryDir folder;
    // The workbook is written into the temporary folder, which QTemporaryDir removes when the test
    // ends; the path reported by exportedFile must appear in the completion message.
    journal->exporter().saveAfterExport = true;
    journal->exporter().saveFile = folder.filePath(QStringLiteral("salaires.xlsx"));
    const QStringList messages = acceptMessageBoxes(
        [&] { QTest::mouseClick(journal->button(QStringLiteral("Export Excel")), Qt::LeftButton); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Export Excel terminé"))) << messages[0].toStdString();
    EXPECT_TRUE(messages[0].contains(journal->exportedFile()));
    // After the export the window must be enabled again and its grid visible.
    EXPECT_TRUE(journal->isEnabled());
    EXPECT_TRUE(journal->grid()->isVisible());

    std::vector<QVariantList> sheet;
    // readAll(0) reads the first sheet. The test expects a heading row and one data row of 12
    // cells: the last cell holds NETSERVI (940, from the same amounts as the first test) and the
    // fifth holds the name.
    for (const SheetRow &row : openSpreadsheet(journal->exportedFile())->readAll(0))
        sheet.push_back(row.cells);
    ASSERT_EQ(sheet.size(), 2u);
    ASSERT_EQ(sheet[0].size(), 12);
    EXPECT_EQ(sheet[0][11].toString(), QStringLiteral("NETSERVI"));
    EXPECT_DOUBLE_EQ(sheet[1][11].toDouble(), 940.0);
    EXPECT_EQ(sheet[1][4].toString().trimmed(), QStringLiteral("BEN SALAH AMINE"));
}

} // namespace
