/*
 * Drives the exchange windows through the main frame as a user would. Each test opens a window
 * from the ribbon, writes its input files into a temporary folder, and answers every modal that a
 * click opens, then checks the database, the grids and the messages shown. The fixture registers
 * the reference, annex and exchange windows before showing the frame, so their ribbon entries are
 * there when a test clicks them. importThrough is the shared path for imports: the click opens an
 * ImportWizardDialog, a caller-given function fills it, "Importer" is pressed, and each message
 * box met on the way is recorded and accepted.
 */
#include "tests/app/ReferenceFixture.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexDefinitions.h"
#include "annexes/windows/AnnexBrowseWindow.h"
#include "data/Dataset.h"
#include "exchange/ImportTargets.h"
#include "exchange/windows/ExchangeWindows.h"
#include "exchange/windows/ImportWizardDialog.h"
#include "exchange/windows/TfmImpDlgIBX.h"
#include "reference/windows/ReferenceWindows.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

namespace {

class ExchangeWindowsTest : public ReferenceFixture {
protected:
    // Registration comes before showFrame, and the folder is checked last, so a temporary folder
    // that could not be made stops the test before any file is written.
    void SetUp() override {
        registerReferenceWindows(registry);
        registerAnnexWindows(registry);
        registerExchangeWindows(registry);
        showFrame();
        ASSERT_TRUE(folder.isValid());
    }

    // Returns the widget of the MDI child that is active after the click, cast to T. It is null
    // when no child is active or the active one is of another type, and each test catches that
    // with ASSERT_NE.
    template <typename T> T *openFromRibbon(const QString &page, const QString &caption) {
        clickRibbon(page, caption);
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        return child ? qobject_cast<T *>(child->widget()) : nullptr;
    }

    // The path is returned even when opening fails, which is only recorded as a failure. The file
    // is closed when `f` goes out of scope, so the bytes are on disk before the caller uses the
    // path.
    QString writeFile(const QString &name, const QByteArray &bytes) {
        const QString path = folder.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // Clicks `button`; in the import window that opens, `drive` sets it up, then "Importer" is clicked and
    // the window closed when the import left it open. Returns the messages shown meanwhile.
    QStringList importThrough(QAbstractButton *button,
                              const std::function<void(ImportWizardDialog *)> &drive) {
        // Collects the texts of the message boxes in the order they were answered.
        QStringList messages;
        withModals([&] { QTest::mouseClick(button, Qt::LeftButton); },
                   [&](QWidget *modal) {
                       // Accepting each box lets the click return; its text becomes part of the
                       // result.
                       if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                           messages << box->text();
                           box->accept();
                           return;
                       }
                       // Any other modal fails the test and is closed, so the event loop is not
                       // left waiting on it.
                       auto *dialog = qobject_cast<ImportWizardDialog *>(modal);
                       if (!dialog) {
                           ADD_FAILURE() << "unexpected window " << modal->metaObject()->className();
                           modal->close();
                           return;
                       }
                       // Driven once this answer returns, so that the messages it shows are answered too.
                       QTimer::singleShot(0, dialog, [dialog, drive] {
                           drive(dialog);
                           // The import runs inside this click; its result message comes up as a
                           // modal of its own and is answered by the message-box branch above.
                           QTest::mouseClick(dialog->importButton(), Qt::LeftButton);
                           if (dialog->isVisible())
                               dialog->reject();
                       });
                   });
        return messages;
    }

    // Return confirms the typed path; the preview and mapping tables are read only after it.
    static void typeFile(ImportWizardDialog *dialog, const QString &file) {
        typeInto(dialog->fileBox(), file);
        QTest::keyClick(dialog->fileBox(), Qt::Key_Return);
    }

    // "importer" of the third parties with the file typed; `seen` gets what the window showed before.
    QStringList importThirdParties(TFrmtiersgrille *tiers, const QString &file, QStringList *seen = nullptr) {
        // With `seen`, records three things: the preview row count, preview cell (0,1), and the
        // first mapping row as "source=target". For the two-line tiers.csv this gives "2", "1" and
        // "CODE=A".
        return importThrough(tiers->button(QStringLiteral("importer")), [file, seen](ImportWizardDialog *d) {
            typeFile(d, file);
            if (seen) {
                *seen << QString::number(d->previewTable()->rowCount());
                *seen << d->previewTable()->item(0, 1)->text();
                *seen << d->mappingTable()->item(0, 0)->text() + QLatin1Char('=') +
                             d->mappingTable()->item(0, 1)->text();
            }
        });
    }

    // Holds every file the tests write; it is removed with the fixture, and SetUp asserts that it
    // was created.
    QTemporaryDir folder;
};

// Two semicolon-separated lines become two TIERS rows. The single message counts both, and the
// grid's "Nom Tiers" column shows them in file order.
TEST_F(ExchangeWindowsTest, ThirdPartiesImportedFromATextFileAppearInTheGrid) {
    auto *tiers = openFromRibbon<TFrmtiersgrille>(QStringLiteral("Paramètres"), QStringLiteral("Tiers"));
    ASSERT_NE(tiers, nullptr);
    const QString file = writeFile(QStringLiteral("tiers.csv"), "1;1;1;1234567A;ALPHA;COMMERCE;TUNIS\n"
                                                                "2;2;1;07123456;BETA;SERVICES;SFAX\n");
    QStringList seen;
    const QStringList messages = importThirdParties(tiers, file, &seen);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("CODE=A")}));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("2 ligne(s) importée(s)")))
        << messages[0].toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TIERS")).toInt(), 2);
    EXPECT_EQ(shown(tiers->grid(), QStringLiteral("Nom Tiers")),
              (QStringList{QStringLiteral("ALPHA"), QStringLiteral("BETA")}));
}

TEST_F(ExchangeWindowsTest, ABadRowStopsTheImportAndKeepsTheRowsBefore) {
    auto *tiers = openFromRibbon<TFrmtiersgrille>(QStringLiteral("Paramètres"), QStringLiteral("Tiers"));
    ASSERT_NE(tiers, nullptr);
    const QString file = writeFile(QStringLiteral("tiers.csv"), "1;1;1;1234567A;ALPHA;COMMERCE;TUNIS\n"
                                                                "X2;2;1;07123456;BETA;SERVICES;SFAX\n"
                                                                "3;2;1;07123457;GAMMA;SERVICES;SOUSSE\n");
    const QStringList messages = importThirdParties(tiers, file);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Ligne 2, colonne A (CODE)")))
        << messages[0].toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TIERS")).toInt(), 1);
    EXPECT_EQ(shown(tiers->grid(), QStringLiteral("Nom Tiers")), QStringList{QStringLiteral("ALPHA")});
}

TEST_F(ExchangeWindowsTest, ExportOfAnnexIWritesTheWorkbookAndSaysWhere) {
    for (int number : {1, 2, 3}) {
        const AnnexDefinition &a = annexDefinition(1);
        Dataset &ds = annexData(dm).annex(1);
        ds.close();
        // "where 1=0" opens the dataset empty but with the table's columns, so the appended row is
        // the only one posted.
        ds.setSql(QStringLiteral("select * from ANNEXEI where 1=0"));
        ds.open();
        ds.append();
        ds.setValue(QLatin1String(a.companyColumn), dm.activeCompany.code);
        ds.setValue(QStringLiteral("EXERCICE"), dm.activeCompany.exercice);
        ds.setValue(QStringLiteral("NUMEROORDRE"), number);
        ds.setValue(QLatin1String(a.nameColumn), QStringLiteral("BENEFICIAIRE %1").arg(number));
        ds.setValue(QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("12345678"));
        // Required columns still null get "1" for a choice field and "TEXTE" otherwise, so every
        // required column holds a value before post.
        for (const AnnexColumn &c : a.columns)
            if ((c.flags & Required) && ds.isNull(QLatin1String(c.column)))
                ds.setValue(QLatin1String(c.column),
                            c.field == AnnexField::Choice ? QStringLiteral("1") : QStringLiteral("TEXTE"));
        ds.post();
        ds.close();
    }
    auto *w = openFromRibbon<AnnexBrowseWindow>(QStringLiteral("Annexes"), QStringLiteral("1"));
    ASSERT_NE(w, nullptr);
    // Three rows show once the window opens, which ties the browse window to the rows just posted.
    ASSERT_EQ(w->dataset().rowCount(), 3);
    // A fixed save path lets the test check the end message and find the workbook afterwards.
    w->exporter().saveAfterExport = true;
    w->exporter().saveFile = folder.filePath(QStringLiteral("annexe1.xlsx"));
    // Answers the end message with OK. Its text names savePath in native separators.
    const QStringList done = answerMessageBoxes(
        [&] { QTest::mouseClick(w->button(QStringLiteral("Export Excel")), Qt::LeftButton); },
        QMessageBox::Ok);
    EXPECT_EQ(done, QStringList{QStringLiteral("Export Excel terminé : classeur enregistré dans « %1 ».")
                                    .arg(QDir::toNativeSeparators(w->exporter().savePath()))});
    // On success exportedFile equals savePath, and the window is enabled again with its grid
    // visible.
    EXPECT_EQ(w->exportedFile(), w->exporter().savePath());
    EXPECT_TRUE(QFile::exists(w->exportedFile()));
    EXPECT_EQ(w->exporter().rows(), 3);
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->grid()->isVisible());

    // A save file in a folder that does not exist: "Error...", the window given back.
    w->exporter().saveFile = folder.filePath(QStringLiteral("absent/annexe1.xlsx"));
    const QStringList error = answerMessageBoxes(
        [&] { QTest::mouseClick(w->button(QStringLiteral("Export Excel")), Qt::LeftButton); },
        QMessageBox::Ok);
    // The error quotes saveFile exactly as it was set, not converted to native separators as in
    // the success message.
    EXPECT_EQ(error, QStringList{QStringLiteral("Error...\nLe dossier du fichier « %1 » n'existe pas.")
                                     .arg(w->exporter().saveFile)});
    // A failed export leaves exportedFile empty.
    EXPECT_TRUE(w->exportedFile().isEmpty());
    EXPECT_TRUE(w->isEnabled());
    EXPECT_TRUE(w->grid()->isVisible());
}

// Without a save file the workbook goes to the temporary folder; where no spreadsheet application shows it
// (always offscreen) the user says where to keep it and is told where it is.
TEST_F(ExchangeWindowsTest, ExportWithoutASaveFileAsksWhereToKeepTheWorkbook) {
    // Annex II is opened with no save file set, so the export takes the temporary-folder path
    // described above.
    auto *w = openFromRibbon<AnnexBrowseWindow>(QStringLiteral("Annexes"), QStringLiteral("2"));
    ASSERT_NE(w, nullptr);
    const QString kept = folder.filePath(QStringLiteral("gardé.xlsx"));
    QStringList said;
    // The file dialog gets `kept`; any message box is recorded and accepted.
    withModals([&] { QTest::mouseClick(w->button(QStringLiteral("Export Excel")), Qt::LeftButton); },
               [&](QWidget *modal) {
                   if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                       said << dialog->windowTitle();
                       dialog->selectFile(kept);
                       // accept is called through QDialog, where it is public; the call still
                       // reaches QFileDialog's own accept, which takes the selected file.
                       static_cast<QDialog *>(dialog)->accept();
                   } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                       said << box->text();
                       box->accept();
                   }
               });
    // Order matters: first the save dialog's title, then the end message naming the chosen file.
    EXPECT_EQ(said, (QStringList{QStringLiteral("Enregistrer le classeur Excel"),
                                 QStringLiteral("Export Excel terminé : classeur enregistré dans « %1 ».")
                                     .arg(QDir::toNativeSeparators(kept))}));
    EXPECT_EQ(w->exportedFile(), kept);
    EXPECT_TRUE(QFile::exists(kept));
}

// Two Annex II rows of the active company and one of another company and year, as a file gives them.
const QByteArray kAnnexIIRows =
    "1234567AM000;2018;5;1;0123456A;ALPHA;COMMERCE;TUNIS;1;100;0;0;0;0;0;15;85;0;M\n"
    "1234567AM000;2018;9;1;0123456B;BETA;SERVICES;SFAX;1;200;0;0;0;0;0;30;170;0;M\n"
    "7654321BN000;2017;1;1;0123456C;GAMMA;NEGOCE;SOUSSE;1;50;0;0;0;0;0;5;45;0;P\n";

// Covers the other-sources import window from its opening state through import, re-import and
// emptying, for an annex and then for a reference table.
TEST_F(ExchangeWindowsTest, ImportOfOtherSourcesStoresTheRowsAsTheFileGivesThem) {
    auto *w = openFromRibbon<TfmImpDlgIBX>(QStringLiteral("Traitements et Outils"),
                                           QStringLiteral("Importation Annexe à partir d'autres origines"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importation de données"));
    // Ten targets are listed, the tenth being "Sociétés". The window opens on ANNEXEI with its
    // dataset open and the "Dataset" tab current.
    ASSERT_EQ(w->targetList()->count(), 10);
    EXPECT_EQ(w->targetList()->itemText(9), QStringLiteral("Sociétés"));
    EXPECT_EQ(QLatin1String(w->target().table), QLatin1String("ANNEXEI"));
    EXPECT_TRUE(w->targetDataset().isOpen());
    EXPECT_EQ(w->tabs()->tabText(w->tabs()->currentIndex()), QStringLiteral("Dataset"));

    // Index 1 selects ANNEXEII, which the next line asserts.
    w->targetList()->setCurrentIndex(1);
    ASSERT_EQ(QLatin1String(w->target().table), QLatin1String("ANNEXEII"));
    const QString file = writeFile(QStringLiteral("annexe2.csv"), kAnnexIIRows);
    // All three rows are stored, including the 2017 row of another company, because this import
    // does not filter by the active company.
    QStringList messages =
        importThrough(w->importButton(), [file](ImportWizardDialog *d) { typeFile(d, file); });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("3 ligne(s) importée(s)")))
        << messages[0].toStdString();
    // Numbers, codes and years as in the file; no padding or completion of the annex rules.
    EXPECT_EQ(
        scalar(
            QStringLiteral(
                "select cast(list(NUMEROORDRE || ':' || IDENTIFIANT || ':' || EXERCICE || ':' "
                "|| RAISONSOCIALE, ' ') as varchar(200)) from (select * from ANNEXEII order by IDENTIFIANT, "
                "NUMEROORDRE)"))
            .toString(),
        QStringLiteral("5:1234567AM000:2018:ALPHA 9:1234567AM000:2018:BETA 1:7654321BN000:2017:GAMMA"));
    // The target dataset and its grid both reload to the three stored rows, and the summary names
    // the table and its count.
    EXPECT_EQ(w->targetDataset().rowCount(), 3);
    EXPECT_EQ(w->targetGrid()->model()->rowCount(), 3);
    EXPECT_TRUE(w->summary()->text().contains(QStringLiteral("ANNEXEII : 3 ligne(s)")));

    // The annex window of the active company lists its two rows only.
    auto *annex = openFromRibbon<AnnexBrowseWindow>(QStringLiteral("Annexes"), QStringLiteral("2"));
    ASSERT_NE(annex, nullptr);
    // The annex window filters to the active company and year: 2 of the 3 rows.
    EXPECT_EQ(annex->dataset().rowCount(), 2);
    annex->close();

    // The same file again: offered again, refused by the key at its first row, nothing added.
    messages = importThrough(w->importButton(), [file](ImportWizardDialog *d) { typeFile(d, file); });
    // Re-importing the same file yields a single message, and the count stays at 3.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QStringLiteral("Ligne 1 : la ligne a été refusée")))
        << messages[0].toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ANNEXEII")).toInt(), 3);

    // Emptying asks first, naming the rows that go: those of the active company and year only. "Non"
    // keeps them; "Oui" deletes them for good, the other company's row stays.
    const QString question = QStringLiteral("Voulez-vous effacer les 2 ligne(s) de la table ANNEXEII pour la "
                                            "société 1234567AM000, exercice 2018 ?");
    // "No" returns only the question, and all three rows remain.
    EXPECT_EQ(
        answerMessageBoxes([&] { QTest::mouseClick(w->emptyButton(), Qt::LeftButton); }, QMessageBox::No),
        QStringList{question});
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ANNEXEII")).toInt(), 3);
    EXPECT_EQ(
        answerMessageBoxes([&] { QTest::mouseClick(w->emptyButton(), Qt::LeftButton); }, QMessageBox::Yes),
        (QStringList{question, QStringLiteral("2 ligne(s) effacée(s) de la table ANNEXEII pour la société "
                                              "1234567AM000, exercice 2018.")}));
    // Rolling back after the "Yes" leaves only the GAMMA row, which shows the delete was already
    // committed.
    dm.IBTransaction1.rollback();
    EXPECT_EQ(scalar(QStringLiteral("select cast(list(IDENTIFIANT || ':' || EXERCICE) as varchar(100)) "
                                    "from ANNEXEII"))
                  .toString(),
              QStringLiteral("7654321BN000:2017"));
    // The target grid reloads to the one row that is left.
    EXPECT_EQ(w->targetGrid()->model()->rowCount(), 1);
    // Nothing left of the company: said, nothing asked.
    EXPECT_EQ(
        answerMessageBoxes([&] { QTest::mouseClick(w->emptyButton(), Qt::LeftButton); }, QMessageBox::Yes),
        QStringList{QStringLiteral("Aucune ligne à effacer de la table ANNEXEII pour la société "
                                   "1234567AM000, exercice 2018.")});
    // A reference table goes whole, after the question.
    exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (1, 'ALPHA')"));
    // Index 7 selects TIERS, which the next line asserts.
    w->targetList()->setCurrentIndex(7);
    ASSERT_EQ(QLatin1String(w->target().table), QLatin1String("TIERS"));
    // value(0) checks only the question; for a reference table it says "toutes sociétés
    // confondues" instead of naming a company and year.
    EXPECT_EQ(
        answerMessageBoxes([&] { QTest::mouseClick(w->emptyButton(), Qt::LeftButton); }, QMessageBox::Yes)
            .value(0),
        QStringLiteral("Voulez-vous effacer les 1 ligne(s) de la table TIERS, toutes sociétés confondues ?"));
    // The whole TIERS table is emptied, with no company filter.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TIERS")).toInt(), 0);
}

// With the list-view or string-grid tab current, an import fills only that view and stores
// nothing. "Effacer" then clears only the current tab's view.
TEST_F(ExchangeWindowsTest, ListViewAndStringGridOnlyShowWhatIsRead) {
    auto *w = openFromRibbon<TfmImpDlgIBX>(QStringLiteral("Traitements et Outils"),
                                           QStringLiteral("Importation Annexe à partir d'autres origines"));
    ASSERT_NE(w, nullptr);
    w->targetList()->setCurrentIndex(1);
    const QString file = writeFile(QStringLiteral("annexe2.csv"), kAnnexIIRows);
    // A last row of 2 limits the read to the ALPHA and BETA lines.
    auto readFirstTwo = [file](ImportWizardDialog *d) {
        typeFile(d, file);
        d->lastRowBox()->setValue(2);
    };

    w->tabs()->setCurrentIndex(TfmImpDlgIBX::ListViewTab);
    // No message is expected from this import.
    EXPECT_TRUE(importThrough(w->importButton(), readFirstTwo).isEmpty());
    // Column 6 of the list view is headed RAISONSOCIALE and holds BETA on the second item.
    ASSERT_EQ(w->listView()->topLevelItemCount(), 2);
    EXPECT_EQ(w->listView()->headerItem()->text(6), QStringLiteral("RAISONSOCIALE"));
    EXPECT_EQ(w->listView()->topLevelItem(1)->text(6), QStringLiteral("BETA"));

    w->tabs()->setCurrentIndex(TfmImpDlgIBX::StringGridTab);
    QTableWidget *grid = w->stringGrid();
    // The string grid's headers are in place before anything is read.
    EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), QStringLiteral("numeroordre of annexe1"));
    EXPECT_EQ(grid->horizontalHeaderItem(15)->text(), QStringLiteral("montantnet of annexe1"));
    EXPECT_TRUE(importThrough(w->importButton(), readFirstTwo).isEmpty());
    ASSERT_EQ(grid->rowCount(), 2);
    // The first column of the second row shows "9", the order number on the BETA line.
    EXPECT_EQ(grid->item(1, 0)->text(), QStringLiteral("9"));
    // ANNEXEII stays empty after both reads.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ANNEXEII")).toInt(), 0);

    // "Effacer" clears what the tab shows and deletes nothing.
    exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (1, 'ALPHA')"));
    QTest::mouseClick(w->emptyButton(), Qt::LeftButton);
    EXPECT_EQ(grid->rowCount(), 0);
    // Clearing the string-grid tab leaves the list view's two items.
    EXPECT_EQ(w->listView()->topLevelItemCount(), 2);
    w->tabs()->setCurrentIndex(TfmImpDlgIBX::ListViewTab);
    QTest::mouseClick(w->emptyButton(), Qt::LeftButton);
    EXPECT_EQ(w->listView()->topLevelItemCount(), 0);
    // The inserted TIERS row survives both clicks, whereas on the Dataset tab "Effacer" deletes
    // rows.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TIERS")).toInt(), 1);
}

TEST_F(ExchangeWindowsTest, AnnexIImportsItsModelWorkbookThroughItsWindow) {
    // The fixture workbook is copied as annexe1.xls into the folder set as spreadsheetFolder, so
    // the wizard finds it there.
    ASSERT_TRUE(
        QFile::copy(QStringLiteral(EXCHANGE_FIXTURES "/annexes.xls"), folder.filePath("annexe1.xls")));
    dm.spreadsheetFolder = folder.path();
    auto *w = openFromRibbon<AnnexBrowseWindow>(QStringLiteral("Annexes"), QStringLiteral("1"));
    ASSERT_NE(w, nullptr);
    QString offered;
    int firstRow = 0;
    // `drive` only reads what the wizard offers, so the import runs with its default file and
    // rows.
    const QStringList messages =
        importThrough(w->button(QStringLiteral("Importation des Données à partir d'Excel et Autres")),
                      [&](ImportWizardDialog *d) {
                          offered = QFileInfo(d->fileBox()->text()).fileName();
                          firstRow = d->firstRowBox()->value();
                      });
    EXPECT_EQ(offered, QStringLiteral("annexe1.xls"));
    // The offered first row is 2, so the first line of the workbook is skipped.
    EXPECT_EQ(firstRow, 2);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("3 ligne(s) importée(s)")))
        << messages[0].toStdString();
    // The window's dataset shows the three imported rows, and row 1's name is read back with its
    // accented letter.
    EXPECT_EQ(w->dataset().rowCount(), 3);
    EXPECT_EQ(
        scalar(QStringLiteral("select NOMPRENOM from ANNEXEI where NUMEROORDRE = 1")).toString().trimmed(),
        QStringLiteral("Hédi Ben Salah"));
}

TEST_F(ExchangeWindowsTest, TheImportWindowReadsTheFormatAndRowsChosenAndCanBeInterrupted) {
    auto *tiers = openFromRibbon<TFrmtiersgrille>(QStringLiteral("Paramètres"), QStringLiteral("Tiers"));
    ASSERT_NE(tiers, nullptr);
    // Comma-separated text in a .txt, which the extension alone would read as tab-separated.
    const QString file = writeFile(QStringLiteral("tiers.txt"), "1,1,1,1234567A,ALPHA,COMMERCE,TUNIS\n"
                                                                "2,2,1,07123456,BETA,SERVICES,SFAX\n"
                                                                "3,2,1,07123457,GAMMA,SERVICES,SOUSSE\n"
                                                                "4,2,1,07123458,DELTA,SERVICES,GABES\n");
    QStringList messages =
        importThrough(tiers->button(QStringLiteral("importer")), [file](ImportWizardDialog *d) {
            typeFile(d, file);
            // Forcing delimited text and a comma delimiter splits each line into seven columns in
            // the preview.
            d->formatBox()->setCurrentIndex(
                d->formatBox()->findText(QStringLiteral("Texte délimité (.csv)")));
            d->delimiterBox()->setCurrentIndex(d->delimiterBox()->findText(QStringLiteral("Virgule ,")));
            EXPECT_EQ(d->previewTable()->columnCount(), 7);
            // Rows 2 to 3 are read, so only codes 2 and 3 are stored.
            d->firstRowBox()->setValue(2);
            d->lastRowBox()->setValue(3);
        });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("2 ligne(s) importée(s)")))
        << messages[0].toStdString();
    EXPECT_EQ(
        scalar(QStringLiteral(
                   "select cast(list(CODE, ',') as varchar(50)) from (select CODE from TIERS order by CODE)"))
            .toString(),
        QStringLiteral("2,3"));

    // "Interrompre" pressed as the import starts: it stops after the row in hand, which stays saved.
    exec(QStringLiteral("delete from TIERS"));
    messages = importThrough(tiers->button(QStringLiteral("importer")), [file](ImportWizardDialog *d) {
        typeFile(d, file);
        d->formatBox()->setCurrentIndex(d->formatBox()->findText(QStringLiteral("Texte délimité (.csv)")));
        d->delimiterBox()->setCurrentIndex(d->delimiterBox()->findText(QStringLiteral("Virgule ,")));
        // Queued from `drive`, this fires only after the import button's click has started the
        // import. It then sees isImporting and presses "Interrompre".
        QTimer::singleShot(0, d, [d] {
            EXPECT_TRUE(d->isImporting());
            QTest::mouseClick(d->stopButton(), Qt::LeftButton);
        });
    });
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Importation interrompue à la ligne 1")))
        << messages[0].toStdString();
    // The single row read before the stop stays in TIERS.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TIERS")).toInt(), 1);
}

} // namespace
