#include "tests/app/ReferenceFixture.h"

#include "data/Dataset.h"
#include "declaration/RecapData.h"
#include "declaration/windows/DeclarationWindows.h"
#include "declaration/windows/TFrmTableaurecap.h"
#include "declaration/windows/TFrmgenerationdeclaration.h"
#include "reference/windows/CompanyWindows.h"
#include "reference/windows/ReferenceWindows.h"
#include "report/windows/ReportPreview.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QProcess>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWheelEvent>

namespace {

// A missing or unreadable file gives an empty array, so recordsOf() returns no records and the
// size assertions fail rather than anything throwing.
QByteArray readFile(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The records of a file, each with its CR LF.
QList<QByteArray> recordsOf(const QString &path) {
    // Each record keeps its CR LF. Text after the last CR LF becomes a final record without it, so
    // 'AB\r\nCD' gives 'AB\r\n' and 'CD', and the endsWith checks catch a missing terminator.
    QList<QByteArray> records;
    const QByteArray content = readFile(path);
    qsizetype start = 0;
    for (qsizetype end = content.indexOf("\r\n"); end >= 0; end = content.indexOf("\r\n", start)) {
        records << content.mid(start, end + 2 - start);
        // The next search starts just past the terminator consumed.
        start = end + 2;
    }
    if (start < content.size())
        records << content.mid(start);
    return records;
}

// The same text names both the ribbon tab and the command on it.
const QString kGeneration = QStringLiteral("Génération Fichier");
// The first message box of a successful run.
const QString kDone = QStringLiteral("Fichiers de déclaration Crées");

// The company 1234567AM000 of 2018, marked "O" and chosen in the company list, with rows in Annexes I, II
// and VII; the two declaration windows opened by the commands of the main window.
class DeclarationWindowsTest : public ReferenceFixture {
protected:
    // Windows are registered before the frame shows, so that its commands can open them. The annex
    // rows are inserted directly into the tables, not through the annex windows.
    void SetUp() override {
        registerReferenceWindows(registry);
        registerDeclarationWindows(registry);
        addCompany(QStringLiteral("1234567"), QStringLiteral("SOCIETE TEST"), QStringLiteral("O"));
        exec(QStringLiteral(
            "insert into ANNEXEI (CODESOCIETE, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
            "IDENTIFIANTBENEFICIAIRE, NOMPRENOM, EMPLOIOCCUPE, ADRESSE, ETATCIVIL, ENFANT, DATEDEBUT, "
            "DATEFIN, REVENUIMPOSABLE, AVANTAGENATURE, TOTALREVENU, REVENUREINVESTI, RETENUEOPERES, "
            "MONTANTNET, NBJOURS, RETENUES20, RETENUECONJONCTURELLE) values ('1234567AM000', '2018', 1, "
            "'2', '01234567', 'BEN SALAH ALI', 'INGENIEUR', 'RUE DE ROME', '2', 3, '2018-01-01', "
            "'2018-12-31', 12000, 0, 12000, 0, 1500, 10500, 360, 0, 12.5)"));
        exec(QStringLiteral(
            "insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
            "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, MONTANTBRUT, "
            "HONORAIRESERVIS, JETONSPRESENCES, REMUNIRATIONS, PLUSVALUE, LOYERSHOTELS, RETENUESOPERES, "
            "NETSERVIS, RISTOURNES, PHYSIQUEMORALE) values ('1234567AM000', '2018', 1, '1', '0000001B', "
            "'CABINET ALPHA', 'CONSEIL', 'SFAX', '1', 0, 100, 0, 0, 0, 200, 15, 285, 0, '2')"));
        exec(QStringLiteral(
            "insert into ANNEXEVII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
            "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, MONTANTPAYES, RETENUALASOURCE, "
            "MONTANTNETSERVIS, PHYSIQUEMORALE, TYPEMONTANT) values ('1234567AM000', '2018', 1, '1', "
            "'5555555E', 'MANDANT ETA', 'NEGOCE', 'MONASTIR', 700, 7, 693, '2', '7')"));
        // Cleared so that the assertion in chooseFirstCompany() proves the company list set the
        // active company.
        dm.activeCompany = {};
        // The frame is shown and activated before the company list opens, since focus moves only
        // in the active window.
        showFrame();
        activateFrame();
        chooseFirstCompany();
    }

    // Text fields are padded to the widths the tests compare with (40, and 72 for the street), and
    // the number to 4. The code asserted later, 1234567AM000, is the identifier followed by the
    // key 'A', the category 'M' and the establishment '000' given here.
    void addCompany(const QString &identifiant, const QString &name, const QString &activeOn) {
        exec(QStringLiteral(
                 "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
                 "ACTIVITE, VILLE, RUE, NUMERO, CODEPOSTAL, EXERCICE, ACTIVEON) values ('%1', 'A', 'M', "
                 "'000', '%2', '%3', '%4', '%5', '%6', '%7', 2018, '%8')")
                 .arg(identifiant, name.leftJustified(40), QStringLiteral("COMMERCE").leftJustified(40),
                      QStringLiteral("TUNIS").leftJustified(40),
                      QStringLiteral("RUE DE MARSEILLE").leftJustified(72), QStringLiteral("12  "),
                      QStringLiteral("1000"), activeOn));
    }

    // The company list opened and closed on its first row, which becomes the active company.
    void chooseFirstCompany() {
        // Opening the company list and closing it on its first row is what makes that row the
        // active company.
        clickRibbon(QStringLiteral("Paramètres"), QStringLiteral("Sociétés"));
        auto *list = qobject_cast<Tfrmsocietes *>(frame->mdiArea()->activeSubWindow()->widget());
        ASSERT_NE(list, nullptr);
        list->close();
        // The closed list is deleted, so it no longer counts when a later command's window is
        // looked up as the active subwindow.
        flushDeletes();
        ASSERT_EQ(dm.activeCompany.code, QStringLiteral("1234567AM000"));
    }

    // Focus moves, and the correction group follows it, only in the active window; the offscreen platform
    // does not give the activation back when a message box closes.
    void activateFrame() {
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }

    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The window a command opens, and the messages its opening shows (answered OK).
    template <typename T> T *open(const std::function<void()> &command, QStringList *messages = nullptr) {
        // The command runs with every message box answered OK. Without a list to receive them, any
        // message shown is a failure. The window returned is the widget of the active MDI
        // subwindow cast to T; it is null when there is none or when that window is of another
        // kind.
        const QStringList shown = answerMessageBoxes(command, QMessageBox::Ok);
        if (messages)
            *messages = shown;
        else
            EXPECT_EQ(shown, QStringList());
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        return child ? qobject_cast<T *>(child->widget()) : nullptr;
    }
    TFrmgenerationdeclaration *openGeneration(QStringList *messages = nullptr) {
        return open<TFrmgenerationdeclaration>([&] { clickRibbon(kGeneration, kGeneration); }, messages);
    }
    TFrmTableaurecap *openRecap(QStringList *messages = nullptr) {
        return open<TFrmTableaurecap>(
            [&] { clickRibbon(kGeneration, QStringLiteral("Tableau Récapitulatif")); }, messages);
    }

    // The Oui/Non text shown for annexes 1 to 7, in that order.
    static QStringList presence(AnnexPresencePanel *panel) {
        QStringList answers;
        for (int annex = 1; annex <= 7; ++annex)
            answers << panel->answer(annex)->text();
        return answers;
    }

    // "OK" pressed with the folder typed in; the texts of the message boxes, each answered by `button`.
    QStringList generate(TFrmgenerationdeclaration *w, const QString &folder,
                         QMessageBox::StandardButton button = QMessageBox::Yes) {
        // An empty folder leaves the field as it is, so a later call can reuse what an earlier one
        // typed, as the marked-company test does.
        if (!folder.isEmpty())
            typeInto(w->folderField(), folder);
        const QStringList messages =
            answerMessageBoxes([&] { QTest::mouseClick(w->okButton(), Qt::LeftButton); }, button);
        // A window that closed on success is deleted here, so a QPointer to it reads null
        // afterwards.
        flushDeletes();
        return messages;
    }

    // File names only, without folders.
    QStringList filesIn(const QTemporaryDir &dir) const { return QDir(dir.path()).entryList(QDir::Files); }

    static void doubleClickRow(DatasetGrid *grid, int row) {
        // Column 1 of the row; a single click precedes the double-click, as a user's would.
        const QModelIndex index = grid->model()->index(row, 1);
        grid->scrollTo(index);
        // Near the cell's left edge: a column fitted to long labels may be wider than the grid shows.
        const QRect cell = grid->visualRect(index);
        const QPoint at(cell.left() + 4, cell.center().y());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    }

    static void click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // A fresh temporary folder for each test, removed with the fixture.
    QTemporaryDir out;
};

// Three commands lead to each window, and each command opens a new window, which gives six
// subwindows at the end.
TEST_F(DeclarationWindowsTest, EveryCommandOpensItsWindow) {
    const std::function<void()> generation[] = {
        [&] { clickRibbon(kGeneration, kGeneration); },
        [&] { clickRibbon(QStringLiteral("Annexes"), QStringLiteral("Génération Fichiers")); },
        [&] {
            clickMenu(QStringLiteral("Déclaration"),
                      QStringLiteral("Génération des Fichiers  de la Déclaration"));
        }};
    for (const auto &command : generation) {
        auto *w = open<TFrmgenerationdeclaration>(command);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Génération des Fichiers de Déclaration"));
    }
    const std::function<void()> recap[] = {
        [&] { clickRibbon(kGeneration, QStringLiteral("Tableau Récapitulatif")); },
        [&] { clickRibbon(QStringLiteral("Annexes"), QStringLiteral("Tableau Récapitulatif")); },
        [&] { clickMenu(QStringLiteral("Saisie"), QStringLiteral("Tableau Récapitulatif")); }};
    for (const auto &command : recap) {
        auto *w = open<TFrmTableaurecap>(command);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Tableau Récapitulatif"));
    }
    EXPECT_EQ(frame->mdiArea()->subWindowList().size(), 6);
}

TEST_F(DeclarationWindowsTest, GenerationWindowShowsTheActiveCompanyAndItsAnnexes) {
    // Emptying the recap table first shows that the 38 lines counted at the end come from opening
    // the window.
    exec(QStringLiteral("delete from TABLEAURECAPITULATIF"));
    auto *w = openGeneration();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->companyLabel()->text(), QStringLiteral("1234567AM000"));
    EXPECT_EQ(w->exerciceLabel()->text(), QStringLiteral("2018"));
    QStringList types;
    for (int i = 0; i < w->typeList()->count(); ++i)
        types << w->typeList()->itemText(i);
    EXPECT_EQ(types, (QStringList{"Spontané", "Régularisation", "Redressement"}));
    EXPECT_EQ(w->typeList()->currentText(), QStringLiteral("Spontané"));
    EXPECT_EQ(w->presence()->title(), QStringLiteral("Présence des Annexes"));
    // Oui for Annexes I, II and VII, the three SetUp gave rows.
    EXPECT_EQ(presence(w->presence()), (QStringList{"Oui", "Oui", "Non", "Non", "Non", "Non", "Oui"}));
    // A present annex's answer is filled red; an absent one is not filled at all.
    EXPECT_EQ(w->presence()->answer(1)->palette().color(QPalette::Window), QColor(Qt::red));
    EXPECT_TRUE(w->presence()->answer(1)->autoFillBackground());
    EXPECT_FALSE(w->presence()->answer(3)->autoFillBackground());
    EXPECT_EQ(w->folderField()->text(), QString());
    // Opening computed the table.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TABLEAURECAPITULATIF")).toInt(), 38);
}

TEST_F(DeclarationWindowsTest, OkWithoutAUsableFolderSaysSoAndWritesNothing) {
    auto *w = openGeneration();
    ASSERT_NE(w, nullptr);
    // Two refusals in turn: no folder at all, then a folder that does not exist. Each gives one
    // message, and the window stays open with nothing written.
    QStringList messages = generate(w, QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("Choisissez le dossier")))
        << messages.first().toStdString();
    messages = generate(w, out.filePath(QStringLiteral("absent")));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("n'existe pas"))) << messages.first().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(filesIn(out), QStringList());
}

TEST_F(DeclarationWindowsTest, OkWritesTheFilesThenCloses) {
    // A file of an earlier run whose annex has no rows now, and the temporary of an interrupted run, are
    // removed, and named.
    for (const char *name : {"ANXEMP_3_18_1", "ANXEMP_4_18_1.talvane.tmp"}) {
        QFile old(out.filePath(QLatin1String(name)));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("earlier run\r\n");
    }
    QPointer<TFrmgenerationdeclaration> w = openGeneration();
    ASSERT_FALSE(w.isNull());
    // Two Down presses from Spontané, the first of the three types, select Redressement.
    w->typeList()->setFocus();
    QTest::keyClick(w->typeList(), Qt::Key_Down);
    QTest::keyClick(w->typeList(), Qt::Key_Down);
    EXPECT_EQ(w->typeList()->currentText(), QStringLiteral("Redressement"));
    const QStringList messages = generate(w, out.path());
    // Two messages: the completion, then the removed files, each with its full native path.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.first(), kDone);
    EXPECT_EQ(
        messages.last(),
        QStringLiteral("Ces fichiers ont été supprimés du dossier : fichiers d'annexes sans lignes d'une "
                       "génération précédente, ou fichiers temporaires d'une génération interrompue ; "
                       "ils ne font pas partie de cette déclaration :\n%1\n%2")
            .arg(QDir::toNativeSeparators(out.filePath(QStringLiteral("ANXEMP_3_18_1"))),
                 QDir::toNativeSeparators(out.filePath(QStringLiteral("ANXEMP_4_18_1.talvane.tmp")))));
    // OK closed the window and generate() flushed its deletion, so the guarded pointer is null.
    EXPECT_TRUE(w.isNull());

    // One annex file for each annex with rows (I, II and VII) plus DECEMP_18; the two earlier
    // files are gone.
    EXPECT_EQ(filesIn(out), (QStringList{"ANXEMP_1_18_1", "ANXEMP_2_18_1", "ANXEMP_7_18_1", "DECEMP_18"}));
    const QList<QByteArray> records = recordsOf(out.filePath(QStringLiteral("DECEMP_18")));
    // DECEMP_18 holds a first record and 38 more, one per recap line. Each is 38 characters
    // followed by CR LF.
    ASSERT_EQ(records.size(), 39);
    for (const QByteArray &r : records) {
        EXPECT_EQ(r.size(), 40) << r.toStdString();
        EXPECT_TRUE(r.endsWith("\r\n"));
    }
    // The first record is 26 characters, 12 spaces and CR LF: 40 bytes, as checked above.
    EXPECT_EQ(records.first(), "0001234567AM00020180011110" + QByteArray(12, ' ') + "\r\n");
    const QList<QByteArray> annexI = recordsOf(out.filePath(QStringLiteral("ANXEMP_1_18_1")));
    ASSERT_EQ(annexI.size(), 3);
    EXPECT_EQ(annexI.first().left(28), QByteArray("E11234567AM0002018An12000001"));
}

// The run verifies Annex I without a word, even over identifiers the annex window would warn about.
TEST_F(DeclarationWindowsTest, GenerationVerifiesAnnexIWithoutAMessage) {
    exec(QStringLiteral(
        "insert into ANNEXEI (CODESOCIETE, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
        "IDENTIFIANTBENEFICIAIRE, NOMPRENOM, EMPLOIOCCUPE, ADRESSE, ETATCIVIL, ENFANT, DATEDEBUT, "
        "DATEFIN, REVENUIMPOSABLE, AVANTAGENATURE, TOTALREVENU, REVENUREINVESTI, RETENUEOPERES, "
        "MONTANTNET, NBJOURS, RETENUES20, RETENUECONJONCTURELLE) values ('1234567AM000', '2018', 2, "
        "'2', '1234567', 'BEN SALAH ALI', 'INGENIEUR', 'RUE DE ROME', '2', 3, '2018-01-01', "
        "'2018-12-31', 12000, 0, 0, 0, 1500, 10500, 360, 0, 12.5)"));
    dm.verificationMessage = true; // as an annex window leaves it
    QPointer<TFrmgenerationdeclaration> w = openGeneration();
    ASSERT_FALSE(w.isNull());
    // Only the completion message appears, although verificationMessage was left set.
    EXPECT_EQ(generate(w, out.path()), QStringList{kDone});
    // Verified all the same: the name padded, the total recomputed.
    EXPECT_EQ(scalar(QStringLiteral("select TOTALREVENU from ANNEXEI where NUMEROORDRE = 2")).toDouble(),
              12000);
    // After the run the name is stored padded to 40 characters.
    EXPECT_EQ(scalar(QStringLiteral("select NOMPRENOM from ANNEXEI where NUMEROORDRE = 2")).toString(),
              QStringLiteral("BEN SALAH ALI").leftJustified(40));
}

TEST_F(DeclarationWindowsTest, FolderPickerFillsTheFolderField) {
    auto *w = openGeneration();
    ASSERT_NE(w, nullptr);
    // The file dialog is handled as a modal: it is pointed at the temporary folder and accepted,
    // which must fill the folder field with that path.
    withModals([&] { click(w->folderButton()); },
               [&](QWidget *modal) {
                   auto *dialog = qobject_cast<QFileDialog *>(modal);
                   ASSERT_NE(dialog, nullptr);
                   dialog->setDirectory(out.path());
                   static_cast<QDialog *>(dialog)->accept(); // the chosen folder, as "Choose" gives it
               });
    // Separators are normalized before comparing, since the field may show native ones.
    EXPECT_EQ(QDir::fromNativeSeparators(w->folderField()->text()), out.path());
    // The end says where the files are and which they are.
    QStringList said;
    // Each box contributes its text and its informative text. The completion box thus gives two
    // strings: the done message, and the folder followed by the files written, DECEMP_18 first.
    withModals([&] { click(w->okButton()); },
               [&](QWidget *modal) {
                   auto *box = qobject_cast<QMessageBox *>(modal);
                   ASSERT_NE(box, nullptr);
                   said << box->text() << box->informativeText();
                   box->accept();
               });
    EXPECT_EQ(said,
              (QStringList{kDone, QStringLiteral(
                                      "Dossier : %1\nDECEMP_18\nANXEMP_1_18_1\nANXEMP_2_18_1\nANXEMP_7_18_1")
                                      .arg(QDir::toNativeSeparators(QDir(out.path()).absolutePath()))}));
    EXPECT_TRUE(QFile::exists(out.filePath(QStringLiteral("DECEMP_18"))));
}

// The files are those of the marked company; when it is not the one shown, the user says which.
TEST_F(DeclarationWindowsTest, MarkedCompanyOtherThanTheOneShownIsAskedFor) {
    // A second company marked 'O'. The active company is still 1234567AM000, so OK asks which
    // company to use.
    addCompany(QStringLiteral("7654321"), QStringLiteral("AUTRE SOCIETE"), QStringLiteral("O"));
    auto *w = openGeneration();
    ASSERT_NE(w, nullptr);
    // Answering No refuses the run: one message naming both codes, the window still open, and
    // nothing written.
    QStringList messages = generate(w, out.path(), QMessageBox::No);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("7654321AM000"))) << messages.first().toStdString();
    EXPECT_TRUE(messages.first().contains(QStringLiteral("1234567AM000"))) << messages.first().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(filesIn(out), QStringList());

    // An empty folder keeps the one typed by the first call, and Yes gives the question followed
    // by the completion. Only DECEMP_18 is written, since the other company has no annex rows, and
    // its first record carries that company's code.
    messages = generate(w, QString(), QMessageBox::Yes);
    ASSERT_EQ(messages.size(), 2);
    EXPECT_EQ(messages.last(), kDone);
    EXPECT_EQ(filesIn(out), QStringList{QStringLiteral("DECEMP_18")});
    EXPECT_EQ(recordsOf(out.filePath(QStringLiteral("DECEMP_18"))).first(),
              "0007654321AM00020181111111" + QByteArray(12, ' ') + "\r\n");
}

// Without a company found, both windows say so and open all the same: nothing shown present, an empty
// recap grid, and "OK" still writing the files of the marked company once confirmed.
TEST_F(DeclarationWindowsTest, OpeningWithoutTheActiveCompanySaysSoAndStaysUsable) {
    // Each case is an active company the windows cannot use: none at all, and one whose name is
    // not in the company list.
    struct Case {
        ActiveCompany active;
        const char *message;
    } cases[] = {
        {{},
         "Aucune société n'est choisie : choisissez la société dans la liste des sociétés, puis fermez la "
         "liste."},
        {{"1234567AM000", "2018", "INCONNUE", " ", ""},
         "La société « INCONNUE » (exercice 2018) est introuvable dans la liste des sociétés : "
         "choisissez-la de nouveau dans la liste."},
    };
    // The company chosen in SetUp, restored at the start of each case.
    const ActiveCompany chosen = dm.activeCompany;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        // The table computed for the company chosen first: its lines are not to be shown for another.
        frame->setActiveCompany(chosen);
        // Opened for the chosen company first, so that the table holds its 38 computed lines when
        // the unusable company is set.
        auto *before = openRecap();
        ASSERT_NE(before, nullptr);
        ASSERT_EQ(before->grid()->model()->rowCount(), 38);
        before->close();
        flushDeletes();
        frame->setActiveCompany(c.active);
        QStringList messages;
        auto *recap = openRecap(&messages);
        ASSERT_NE(recap, nullptr);
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
        // The lines computed for the chosen company are not shown for the other one: the grid is
        // empty, and no annex is shown present.
        EXPECT_EQ(recap->grid()->model()->rowCount(), 0);
        EXPECT_EQ(presence(recap->presence()), QStringList(7, QStringLiteral("Non")));

        auto *w = openGeneration(&messages);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(messages, QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(w->companyLabel()->text(), QString());
        EXPECT_EQ(presence(w->presence()), QStringList(7, QStringLiteral("Non")));
        QTemporaryDir folder;
        // OK still asks about the marked company, 1234567AM000. Answered Yes, it writes that
        // company's DECEMP_18 into this case's own folder.
        messages = generate(w, folder.path(), QMessageBox::Yes);
        ASSERT_EQ(messages.size(), 2);
        EXPECT_TRUE(messages.first().contains(QStringLiteral("1234567AM000")))
            << messages.first().toStdString();
        EXPECT_EQ(messages.last(), kDone);
        EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("DECEMP_18"))));
        // The recap window is closed and deleted, so that the next case opens a fresh one.
        recap->close();
        flushDeletes();
    }
}

TEST_F(DeclarationWindowsTest, RecapWindowShowsTheThirtyEightLines) {
    auto *w = openRecap();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("titlePanel"))->text(),
              QStringLiteral("<<<  Tableau Récapitulatif >>>"));
    EXPECT_EQ(w->companyLabel()->text(), QStringLiteral("1234567AM000"));
    EXPECT_EQ(w->exerciceLabel()->text(), QStringLiteral("2018"));
    EXPECT_EQ(presence(w->presence()), (QStringList{"Oui", "Oui", "Non", "Non", "Non", "Non", "Oui"}));
    DatasetGrid *grid = w->grid();
    QStringList titles;
    for (const GridColumn &c : grid->datasetModel()->columns())
        titles << c.caption;
    EXPECT_EQ(titles, (QStringList{"N°Enreg.", "Libéllé Retenue", "Montants Bruts", "Taux", "Retenues",
                                   "Type", "Zone2", "Zone3", "Zone4"}));
    ASSERT_EQ(grid->model()->rowCount(), 38);
    // Lines run from 1 to 38 in the grid's order.
    const QStringList ordre = shown(grid, QStringLiteral("N°Enreg."));
    EXPECT_EQ(ordre.first(), QStringLiteral("1"));
    EXPECT_EQ(ordre.last(), QStringLiteral("38"));
    const QStringList type = shown(grid, QStringLiteral("Type"));
    const QStringList base = shown(grid, QStringLiteral("Montants Bruts"));
    const QStringList rate = shown(grid, QStringLiteral("Taux"));
    const QStringList withheld = shown(grid, QStringLiteral("Retenues"));
    EXPECT_EQ(type[2], QStringLiteral("300"));
    EXPECT_EQ(base[2], QString());
    EXPECT_EQ(rate[2], QString());
    EXPECT_EQ(withheld[2], QStringLiteral("12.500"));
    EXPECT_EQ(type[37], QStringLiteral("999"));
    EXPECT_EQ(base[37], QString());
    EXPECT_EQ(rate[37], QString());
    EXPECT_EQ(type[3], QStringLiteral("021"));
    EXPECT_EQ(rate[3], QStringLiteral("15"));
    EXPECT_EQ(shown(grid, QStringLiteral("Zone3"))[3], QStringLiteral("01500"));
    EXPECT_EQ(shown(grid, QStringLiteral("Libéllé Retenue"))[0],
              scalar(QStringLiteral("select DESIGNATION from TYPERETENUE where NUMEROTYPE = 1")).toString());

    // The TVA code starts at 'A' and is upper-cased as it is typed.
    EXPECT_EQ(w->codeTvaField()->text(), QStringLiteral("A"));
    typeInto(w->codeTvaField(), QStringLiteral("b"));
    EXPECT_EQ(w->codeTvaField()->text(), QStringLiteral("B"));
    // The declaration date defaults to today, and the correction group starts hidden.
    EXPECT_EQ(w->declarationDateField()->date(), QDate::currentDate());
    EXPECT_FALSE(w->correctionGroup()->isVisible());
}

// "Imprimer Récap." previews the cover sheet of the code and date typed; saved as PDF, the sheet shows them.
TEST_F(DeclarationWindowsTest, PrintPreviewsTheCoverSheetOfTheCodeAndDateTyped) {
    auto *w = openRecap();
    ASSERT_NE(w, nullptr);
    typeInto(w->codeTvaField(), QStringLiteral("xyz"));
    QDateEdit *date = w->declarationDateField();
    QTest::keyClick(w->codeTvaField(), Qt::Key_Tab); // into the date, its day selected
    ASSERT_TRUE(date->hasFocus());
    // Typed digit by digit as the date's sections take them: day 05, month 03, year 2019.
    QTest::keyClicks(date, QStringLiteral("05032019"));
    ASSERT_EQ(date->date(), QDate(2019, 3, 5));
    click(w->printButton());
    ReportPreview *preview = nullptr;
    // The preview is looked for among all widgets as a visible ReportPreview; if several are
    // found, the last one wins.
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *p = qobject_cast<ReportPreview *>(widget); p && p->isVisible())
            preview = p;
    ASSERT_NE(preview, nullptr);
    const QString pdfPath = out.filePath(QStringLiteral("recap.pdf"));
    ASSERT_TRUE(preview->saveAsPdf(pdfPath));
    // The external pdftotext tool writes the PDF's text to standard output ('-'). That text must
    // contain the code typed, upper-cased, and the year.
    QProcess pdftotext;
    pdftotext.start(QStringLiteral("pdftotext"), {pdfPath, QStringLiteral("-")});
    ASSERT_TRUE(pdftotext.waitForFinished());
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("XYZ"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("2019"))) << text.toStdString();
    preview->close();
}

TEST_F(DeclarationWindowsTest, MouseWheelMovesAlongTheLines) {
    auto *w = openRecap();
    ASSERT_NE(w, nullptr);
    QWidget *viewport = w->grid()->viewport();
    // Sends one wheel event at a point of the viewport; a vertical delta of -120 is one notch
    // towards the user.
    auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, delta),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    };
    // From the first row, two notches down reach row 2 and one notch up returns to row 1. The
    // grid's current index follows the dataset.
    recapData(dm).Itableaurecap.first();
    turn(-120);
    turn(-120);
    EXPECT_EQ(recapData(dm).Itableaurecap.currentRow(), 2);
    turn(120);
    EXPECT_EQ(recapData(dm).Itableaurecap.currentRow(), 1);
    EXPECT_EQ(w->grid()->selectionModel()->currentIndex().row(), 1);
}

TEST_F(DeclarationWindowsTest, DoubleClickThenValiderCorrectsTheLine) {
    auto *w = openRecap();
    ASSERT_NE(w, nullptr);
    DatasetGrid *grid = w->grid();
    const QString computed = shown(grid, QStringLiteral("Montants Bruts"))[3];
    doubleClickRow(grid, 3); // line 021
    ASSERT_TRUE(w->correctionGroup()->isVisible());
    EXPECT_EQ(w->correctionGroup()->title(), QStringLiteral("Changement Montant"));
    EXPECT_EQ(w->baseField()->text(), computed);
    EXPECT_EQ(w->withholdingField()->text(), shown(grid, QStringLiteral("Retenues"))[3]);

    // What is not an amount is refused, naming the field; nothing is saved.
    typeInto(w->baseField(), QStringLiteral("."));
    // '.' is not an amount. The refusal names the value, the column caption and the line number
    // (N° 4, one more than the row), and the grid keeps the computed amount.
    QStringList messages = answerMessageBoxes([&] { click(w->validateButton()); }, QMessageBox::Ok);
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "« . » n'est pas un montant pour « Montants Bruts » : la ligne N° 4 n'a pas été "
                            "modifiée.")});
    EXPECT_EQ(shown(grid, QStringLiteral("Montants Bruts"))[3], computed);
    EXPECT_TRUE(w->correctionGroup()->isVisible());

    // '1234.5' and '10,25' are both accepted, so a comma works as well as a point. They are stored
    // as 15 digits in thousandths: 1234.5 gives 1234500, stored as 000000001234500, and 10.25
    // gives 10250, stored as 000000000010250. The grid shows them with three decimals and a space
    // between the thousands.
    typeInto(w->baseField(), QStringLiteral("1234.5"));
    typeInto(w->withholdingField(), QStringLiteral("10,25"));
    messages = answerMessageBoxes([&] { click(w->validateButton()); }, QMessageBox::Ok);
    EXPECT_EQ(messages, QStringList());
    EXPECT_EQ(scalar(QStringLiteral("select ZONE2 from TABLEAURECAPITULATIF where ORDRE = 4")).toString(),
              QStringLiteral("000000001234500"));
    EXPECT_EQ(scalar(QStringLiteral("select ZONE4 from TABLEAURECAPITULATIF where ORDRE = 4")).toString(),
              QStringLiteral("000000000010250"));
    EXPECT_EQ(shown(grid, QStringLiteral("Montants Bruts"))[3], QStringLiteral("1 234.500"));
    EXPECT_EQ(shown(grid, QStringLiteral("Retenues"))[3], QStringLiteral("10.250"));
    EXPECT_EQ(shown(grid, QStringLiteral("Zone2"))[3], QStringLiteral("000000001234500"));
    // Validating leaves the group open, with its base field reformatted as the grid shows it.
    EXPECT_TRUE(w->correctionGroup()->isVisible());
    EXPECT_EQ(w->baseField()->text(), QStringLiteral("1 234.500"));

    // The group's close button hides it.
    click(w->correctionCloseButton());
    EXPECT_FALSE(w->correctionGroup()->isVisible());
    // Leaving the group for the grid hides it too, without saving.
    activateFrame();
    // Row 2 (ORDRE 3) is opened, 99 is typed, then row 5 is clicked. The group hides, and ORDRE
    // 3's ZONE2 keeps its 15 blanks, so nothing was saved.
    doubleClickRow(grid, 2);
    ASSERT_TRUE(w->correctionGroup()->isVisible());
    typeInto(w->baseField(), QStringLiteral("99"));
    grid->scrollTo(grid->model()->index(5, 1));
    const QRect cell = grid->visualRect(grid->model()->index(5, 1));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.left() + 4, cell.center().y()));
    EXPECT_FALSE(w->correctionGroup()->isVisible());
    EXPECT_EQ(scalar(QStringLiteral("select ZONE2 from TABLEAURECAPITULATIF where ORDRE = 3")).toString(),
              QString(15, QLatin1Char(' ')));
}

// A correction reaches DECEMP_ whether the generation window was opened before it or after it: the opening
// recomputes the table and keeps the lines corrected for the company and year.
TEST_F(DeclarationWindowsTest, CorrectionReachesTheDeclarationWhenAWindowRecomputesTheTable) {
    const QByteArray corrected =
        "021" + QByteArray("000000001234500") + "01500" + QByteArray(15, '0') + "\r\n";
    struct Case {
        const char *order;
        bool generationFirst; // the generation window opened before the correction
        bool carried;
    } cases[] = {{"generation window open, then the correction: carried", true, true},
                 {"the correction, then the generation window opened: kept", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.order);
        QPointer<TFrmgenerationdeclaration> generation;
        // In the first case the window is opened before the correction, so its OK runs on a window
        // that was already open when the line changed.
        if (c.generationFirst)
            generation = openGeneration();
        auto *recap = openRecap();
        ASSERT_NE(recap, nullptr);
        doubleClickRow(recap->grid(), 3);
        typeInto(recap->baseField(), QStringLiteral("1234.5"));
        typeInto(recap->withholdingField(), QStringLiteral("0"));
        EXPECT_EQ(answerMessageBoxes([&] { click(recap->validateButton()); }, QMessageBox::Ok),
                  QStringList());
        // The recap window is closed and its deletion flushed before the generation window is
        // opened or used.
        click(recap->closeButton());
        flushDeletes();
        if (!c.generationFirst)
            generation = openGeneration();
        ASSERT_FALSE(generation.isNull());
        QTemporaryDir folder;
        EXPECT_EQ(generate(generation, folder.path()), QStringList{kDone});
        const QList<QByteArray> records = recordsOf(folder.filePath(QStringLiteral("DECEMP_18")));
        ASSERT_EQ(records.size(), 39);
        EXPECT_EQ(records[4] == corrected, c.carried) << records[4].toStdString();
        EXPECT_EQ(records[4].left(3), QByteArray("021"));
    }
}

// A line corrected by keys in the recap window stays corrected when the generation window opens and
// recomputes the table; DECEMP_ carries it with a line 999 that adds up its lines; "Annuler la correction"
// gives the line back its computed amounts, in the window and in the next DECEMP_.
TEST_F(DeclarationWindowsTest, CorrectionIsKeptAddsUpInTheDeclarationAndIsDroppedOnRequest) {
    // Zone4 starts at offset 23: 3 bytes for the type, 15 for Zone2 and 5 for Zone3.
    auto zone4 = [](const QByteArray &record) { return record.mid(23, 15).toLongLong(); };
    auto expectTotalAddsUp = [&](const QList<QByteArray> &records) {
        ASSERT_EQ(records.size(), 39);
        qint64 sum = 0;
        for (int i = 1; i < 38; ++i)
            sum += zone4(records[i]);
        EXPECT_EQ(records[38].left(3), QByteArray("999"));
        EXPECT_EQ(zone4(records[38]), sum);
    };
    // Opens the generation window, writes into the given folder and returns the DECEMP_18 records;
    // it returns none when the window did not open.
    auto generateInto = [&](const QTemporaryDir &folder) {
        QPointer<TFrmgenerationdeclaration> generation = openGeneration();
        EXPECT_FALSE(generation.isNull());
        if (generation.isNull())
            return QList<QByteArray>();
        EXPECT_EQ(generate(generation, folder.path()), QStringList{kDone});
        return recordsOf(folder.filePath(QStringLiteral("DECEMP_18")));
    };

    auto *recap = openRecap();
    ASSERT_NE(recap, nullptr);
    // No line is corrected yet; after the correction, the label names line N° 4.
    EXPECT_EQ(recap->correctedLinesLabel()->text(), QStringLiteral("Aucune ligne corrigée."));
    doubleClickRow(recap->grid(), 3); // line 021
    typeInto(recap->baseField(), QStringLiteral("1234.5"));
    // Tab moves from the base field to the withholding field, where 10 is typed.
    QTest::keyClick(recap->baseField(), Qt::Key_Tab);
    QTest::keyClicks(recap->withholdingField(), QStringLiteral("10"));
    EXPECT_EQ(answerMessageBoxes([&] { click(recap->validateButton()); }, QMessageBox::Ok), QStringList());
    EXPECT_EQ(recap->correctedLinesLabel()->text(), QStringLiteral("Corrigées : N° 4"));
    EXPECT_EQ(shown(recap->grid(), QStringLiteral("Zone4"))[37],
              QString::number(scalar(QStringLiteral("select sum(cast(ZONE4 as double precision)) from "
                                                    "TABLEAURECAPITULATIF where ORDRE < 38"))
                                  .toLongLong())
                  .rightJustified(15, QLatin1Char('0')));
    click(recap->closeButton());
    flushDeletes();

    QTemporaryDir first;
    const QList<QByteArray> corrected = generateInto(first);
    ASSERT_EQ(corrected.size(), 39);
    // The corrected record: 1234.5 and 10 in thousandths, that is 000000001234500 and
    // 000000000010000, with the computed 01500 between them.
    EXPECT_EQ(corrected[4], "021000000001234500" + QByteArray("01500") + "000000000010000\r\n");
    expectTotalAddsUp(corrected);

    // The window opened again shows the line corrected; the command drops it, once.
    recap = openRecap();
    ASSERT_NE(recap, nullptr);
    EXPECT_EQ(recap->correctedLinesLabel()->text(), QStringLiteral("Corrigées : N° 4"));
    EXPECT_EQ(shown(recap->grid(), QStringLiteral("Zone2"))[3], QStringLiteral("000000001234500"));
    activateFrame();
    // A click on row 3 makes ORDRE 4 the current line, which is the line the drop command acts on.
    QTest::mouseClick(recap->grid()->viewport(), Qt::LeftButton, {},
                      recap->grid()->visualRect(recap->grid()->model()->index(3, 1)).center());
    ASSERT_EQ(recapData(dm).Itableaurecap.value(QStringLiteral("ORDRE")).toInt(), 4);
    // Dropping gives Zone2 back its computed 15 zeros; a second drop on the same line is refused
    // with a message.
    EXPECT_EQ(answerMessageBoxes([&] { click(recap->dropCorrectionButton()); }, QMessageBox::Ok),
              QStringList());
    EXPECT_EQ(recap->correctedLinesLabel()->text(), QStringLiteral("Aucune ligne corrigée."));
    EXPECT_EQ(shown(recap->grid(), QStringLiteral("Zone2"))[3], QString(15, QLatin1Char('0')));
    EXPECT_EQ(answerMessageBoxes([&] { click(recap->dropCorrectionButton()); }, QMessageBox::Ok),
              QStringList{QStringLiteral("La ligne N° 4 n'a pas de correction à annuler.")});
    click(recap->closeButton());
    flushDeletes();

    QTemporaryDir second;
    const QList<QByteArray> computed = generateInto(second);
    ASSERT_EQ(computed.size(), 39);
    EXPECT_EQ(computed[4], "021" + QByteArray(15, '0') + "01500" + QByteArray(15, '0') + "\r\n");
    expectTotalAddsUp(computed);
    EXPECT_EQ(zone4(corrected[38]) - zone4(computed[38]), 10000);
}

} // namespace
