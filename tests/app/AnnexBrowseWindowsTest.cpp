/*
 * Tests the seven annex browse windows through the main frame, as a user would: ribbon buttons,
 * window buttons, the grid's context menu, the search box, the mouse wheel and double clicks. Rows
 * are saved through the annex datasets with `addAnnexRow` and checked directly in the tables with
 * `stored`, `storedValue` and `numbers`, so the tests see what reached the database rather than
 * what the grid shows. Message boxes are answered by `answerMessageBoxes` and `withModals`, and
 * closed windows are destroyed with `flushDeletes`. Deletions reach the table only after
 * `dm.commit()`, so the tests commit before counting rows.
 */
#include "tests/app/ReferenceFixture.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexDefinitions.h"
#include "annexes/windows/AnnexBrowseWindow.h"
#include "annexes/windows/AnnexEditWindow.h"
#include "data/Dataset.h"
#include "report/windows/ReportPreview.h"

#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QWheelEvent>

namespace {

// Rows under this company must never appear in the active company's windows, nor be copied or
// deleted by them.
const QString kOtherCompany = QStringLiteral("7654321BM000");

class AnnexBrowseWindowsTest : public ReferenceFixture {
protected:
    // The annex windows are registered before the frame is shown; the first test expects the frame
    // not to list the annex commands as disabled.
    void SetUp() override {
        registerAnnexWindows(registry);
        showFrame();
    }

    // A saved annex row, through the data module's rules: company, year and number, the name, the required
    // texts and choices filled, then the values given.
    void addAnnexRow(int annex, int number, const QString &name, const QVariantMap &values = {},
                     const QString &exercice = QStringLiteral("2018"), const QString &code = {}) {
        // Goes through the annex dataset rather than raw SQL, so the rows carry the dataset's own
        // rules and values.
        const AnnexDefinition &a = annexDefinition(annex);
        Dataset &ds = annexData(dm).annex(annex);
        ds.close();
        // `1=0` opens the dataset empty, so appending does not depend on the rows already stored.
        ds.setSql(QStringLiteral("select * from %1 where 1=0").arg(QLatin1String(a.table)));
        ds.open();
        ds.append();
        // An empty `code` stands for the active company, so only a row of another company needs to
        // name it.
        ds.setValue(QLatin1String(a.companyColumn), code.isEmpty() ? dm.activeCompany.code : code);
        ds.setValue(QStringLiteral("EXERCICE"), exercice);
        ds.setValue(QStringLiteral("NUMEROORDRE"), number);
        ds.setValue(QLatin1String(a.nameColumn), name);
        // Set before the loop over required columns, so it is not replaced by the filler text
        // `TEXTE`.
        ds.setValue(QStringLiteral("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("12345678"));
        for (const AnnexColumn &c : a.columns)
            if ((c.flags & Required) && ds.isNull(QLatin1String(c.column)))
                ds.setValue(QLatin1String(c.column),
                            c.field == AnnexField::Choice ? QStringLiteral("1") : QStringLiteral("TEXTE"));
        // The values given are applied last and override both the defaults and the fillers.
        for (auto it = values.begin(); it != values.end(); ++it)
            ds.setValue(it.key(), it.value());
        // Closing after the post leaves the dataset for the window under test to open with its own
        // query.
        ds.post();
        ds.close();
    }

    // Opens an annex window by its button "1" to "7" of the ribbon page "Annexes".
    AnnexBrowseWindow *open(int annex) {
        // Clicks the ribbon button, then returns the active MDI child; the result is null if no
        // child is active or its widget is not an `AnnexBrowseWindow`.
        clickRibbon(QStringLiteral("Annexes"), QString::number(annex));
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        return child ? qobject_cast<AnnexBrowseWindow *>(child->widget()) : nullptr;
    }

    // Clicks a button of the window by its hint; returns the texts of the message boxes it shows, answered
    // with `answer`.
    QStringList click(BrowseWindow *w, const QString &hint,
                      QMessageBox::StandardButton answer = QMessageBox::Ok) {
        // A button that is missing is reported as a failure, and an empty list is returned so the
        // test can go on.
        QPushButton *b = w->button(hint);
        if (!b) {
            ADD_FAILURE() << "no button " << hint.toStdString();
            return {};
        }
        // The click runs inside `answerMessageBoxes`, which collects the text of each box shown
        // and answers it.
        return answerMessageBoxes([&] { QTest::mouseClick(b, Qt::LeftButton); }, answer);
    }

    // Opens the grid's context menu with the mouse and clicks one of its entries.
    static void clickMenuEntry(BrowseWindow *w, const QString &entry) {
        QWidget *viewport = w->grid()->viewport();
        // A mouse context-menu event at (5, 5) of the viewport, carrying the matching global
        // position.
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), viewport->mapToGlobal(QPoint(5, 5)));
        QCoreApplication::sendEvent(viewport, &event);
        QMenu *menu = w->contextMenu();
        // An `ASSERT` in a void helper returns from the helper only, so the test goes on after it.
        ASSERT_TRUE(menu->isVisible());
        for (QAction *a : menu->actions())
            if (a->text() == entry) {
                // Clicked at the entry's centre, so the entry is triggered as a mouse click would
                // trigger it.
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
                return;
            }
        ADD_FAILURE() << "no entry " << entry.toStdString();
    }

    static AnnexEditWindow *editWindowOf(QWidget *browse) {
        // Pending events are processed first, so an edit window shown by a queued action is
        // visible by the time the children are searched.
        QCoreApplication::processEvents();
        for (AnnexEditWindow *w : browse->findChildren<AnnexEditWindow *>())
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // Counts the visible `ReportPreview` widgets across the whole application, so each print that
    // opens a preview adds one.
    static int previews() {
        int shown = 0;
        for (QWidget *w : QApplication::allWidgets())
            shown += qobject_cast<ReportPreview *>(w) && w->isVisible();
        return shown;
    }

    // Delivers pending `deleteLater` calls, so closed windows are gone before the tests count
    // sub-windows or look for dataset state.
    static void flushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The rows of an annex table, every column as text, in company, year and number order.
    QStringList stored(int annex) {
        // Reads every company and year, so a change made outside the active company would show
        // too.
        const AnnexDefinition &a = annexDefinition(annex);
        auto query = dm.newQuery(QStringLiteral("stored"));
        query->setSql(QStringLiteral("select * from %1 order by %2, EXERCICE, NUMEROORDRE")
                          .arg(QLatin1String(a.table), QLatin1String(a.companyColumn)));
        query->open();
        QStringList rows;
        for (int row = 0; row < query->rowCount(); ++row) {
            QStringList values;
            for (int f = 0; f < query->fieldCount(); ++f)
                values << query->valueAt(row, f).toString();
            // Each row becomes one line of its values joined by `|`, so two snapshots compare as
            // plain lists.
            rows << values.join(QLatin1Char('|'));
        }
        return rows;
    }

    // One stored value, chosen by the active company, the year and the order number.
    QVariant storedValue(int annex, int number, const char *column, const QString &exercice = "2018") {
        const AnnexDefinition &a = annexDefinition(annex);
        return scalar(
            QStringLiteral("select %1 from %2 where %3 = '%4' and EXERCICE = '%5' and NUMEROORDRE = %6")
                .arg(QLatin1String(column), QLatin1String(a.table), QLatin1String(a.companyColumn),
                     dm.activeCompany.code, exercice)
                .arg(number));
    }

    // The order numbers of the active company for one year, in ascending order, returned as text.
    QStringList numbers(int annex, const QString &exercice = "2018") {
        const AnnexDefinition &a = annexDefinition(annex);
        auto query = dm.newQuery(QStringLiteral("numbers"));
        query->setSql(QStringLiteral("select NUMEROORDRE from %1 where %2 = '%3' and EXERCICE = '%4' "
                                     "order by NUMEROORDRE")
                          .arg(QLatin1String(a.table), QLatin1String(a.companyColumn), dm.activeCompany.code,
                               exercice));
        query->open();
        QStringList list;
        for (int row = 0; row < query->rowCount(); ++row)
            list << query->valueAt(row, 0).toString();
        return list;
    }
};

// Checks, for each annex, the window's class name, caption, banner, column titles, dataset SQL,
// which rows are listed, the buttons and the context menu, then that "Fermer" closes both the
// window and its dataset.
TEST_F(AnnexBrowseWindowsTest, EachWindowOpensOnTheActiveCompanyAndYear) {
    const struct Case {
        int annex;
        const char *className;
        const char *caption;
        const char *banner;
        QStringList titles;
        const char *statement;
        bool readWhenShown;
    } cases[] = {
        {1,
         "TFrmAnnexeI",
         "Annexe I",
         "<<<  Annexe I Traitements, salaires, pensions, rentes viagères payés et contribution sociale de "
         "solidarité>>>",
         {"Code declarant", "Exercice", "N°Ordre", "Id. Bénéficiaire", "Nom & Prénom", "Rev. Imposable",
          "Ret. Opérées", "C S S", "Retenues 20%", "Net Servis"},
         "select * from ANNEXEI  where codesociete=:code and exercice=:exercice order by NUMEROORDRE",
         true},
        {2,
         "TFrmAnnexeII",
         "AnnexeII",
         "<<<  Annexe II Montants servis à des résidents en Tunisie: Courtage,Loyer, Honoraires,revenus "
         "immobiliers ...>>>",
         {"Code declarant", "Exercice", "N°Ordre", "Id.Bénéficiaire", "Nom Prénom Ou Raison Sociale",
          "Hon. & Comm", "Ret. Opérées", "Rém. Artistes", "Honoraire Bur Exp", "Net Servis"},
         "select *  from ANNEXEII where IDENTIFIANT=:code and exercice=:exercice",
         false},
        {3,
         "TFrmAnnexeIII",
         "Annexe III",
         "<<<Annexe III :Revenus des capitaux mobiliers, intérêts des comptes spéciaux d’épargne et intérêts "
         "des prêts.>>>",
         {"Code declarant", "Exercice", "N°Ordre", "Id. Bénéficiaire", "Nom & Prénom ou Raison Sociale",
          "Int. Comptes", "Ret. Opérées", "Net Servis"},
         "select * from ANNEXEIII where IDENTIFIANT=:code and exercice=:exercice",
         false},
        {4,
         "TFrmannexeIV",
         "Annexe IV",
         "<<<  Annexe IV Montants servis à des non résidents: Courtage,Loyer, Honoraires,revenus immobiliers "
         "...>>>",
         {"Code declarant", "Exercice", "N°Ordre", "Id.Bénéficiaire", "Nom Prénom Ou Raison Sociale",
          "Hon. & Comm", "Ret. Opérées", "Net Servis"},
         "select * from ANNEXEIV  where IDENTIFIANT=:code and exercice=:exercice",
         false},
        {5,
         "TFrmAnnexeV",
         "Annexe V",
         "<<<  Annexe V:Autres montants payés et soumis à la retenue à la source.>>>",
         {"Code déclarant", "Année", "N°Ord.", "Id.Bénéficiaire", "Nom Prénom Ou Raison Sociale",
          "Export Soum.10%", "Ret Exp 10%", "Marchés", "Ret/Marchés", "Marchés Pub.", "Retenue TVA/M.P",
          "Marchés Etranger", "Ret Mar.Etranger", "Net Servis"},
         "select * from ANNEXEV where IDENTIFIANT=:code and exercice=:exercice",
         false},
        {6,
         "TFrmAnnexevI",
         "Annexe VI",
         "<<<  Annexe VI:Ristournes commerciales et non commerciales et Autres >>>",
         {"Code declarant", "Exercice", "N°Ordre", "Id. Bénéficiaire", "Nom & Prénom",
          "Montant des Ristournes"},
         "select * from ANNEXEVI where IDENTIFIANT=:code and exercice=:exercice",
         true},
        {7,
         "TFrmAnnexeVII",
         "Annexe VII",
         "<<< AnnexeVII:Montants payés pour autrui >>>",
         {"Code declarant", "Exercice", "N°Ordre", "Id. Bénéficiaire", "Nom & Prénom ou Raison Sociale",
          "Montants Payés", "Ret. Opérées", "Net Servis"},
         "select * from ANNEXEvII where IDENTIFIANT=:code and exercice=:exercice",
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.className);
        EXPECT_FALSE(frame->disabledCommands().contains(QStringLiteral("Annexes > %1").arg(c.annex)));
        // Of the three rows, only the first belongs to the active company and to 2018, so the grid
        // must list it alone.
        addAnnexRow(c.annex, 1, QStringLiteral("LISTEE"));
        addAnnexRow(c.annex, 2, QStringLiteral("ANNEE PRECEDENTE"), {}, QStringLiteral("2017"));
        addAnnexRow(c.annex, 3, QStringLiteral("AUTRE SOCIETE"), {}, QStringLiteral("2018"), kOtherCompany);
        dm.verificationMessage = false;

        AnnexBrowseWindow *w = open(c.annex);
        ASSERT_NE(w, nullptr);
        EXPECT_STREQ(w->metaObject()->className(), c.className);
        EXPECT_EQ(w->windowTitle(), QString::fromUtf8(c.caption));
        EXPECT_EQ(w->findChild<QLabel *>(QStringLiteral("titlePanel"))->text(), QString::fromUtf8(c.banner));
        QStringList titles;
        for (const GridColumn &column : w->grid()->datasetModel()->columns())
            titles << column.caption;
        EXPECT_EQ(titles, c.titles);
        Dataset &ds = annexData(dm).annex(c.annex);
        // The statement is compared character for character, blanks included.
        EXPECT_EQ(ds.sql(), QString::fromUtf8(c.statement));
        // The fifth title of each case is the name column.
        EXPECT_EQ(shown(w->grid(), c.titles[4]), QStringList{"LISTEE"});
        EXPECT_TRUE(dm.verificationMessage);
        EXPECT_TRUE(frame->mdiArea()->activeSubWindow()->isMaximized());
        EXPECT_TRUE(w->searchLabel()->text().isEmpty());

        // The rows are read again when the window is shown once more, in Annexes I and VI only.
        ds.close();
        w->hide();
        w->show();
        EXPECT_EQ(ds.isOpen(), c.readWhenShown);

        EXPECT_TRUE(
            w->button(QStringLiteral("Importation des Données à partir d'Excel et Autres"))->isEnabled());
        EXPECT_TRUE(w->button(QStringLiteral("Export Excel"))->isEnabled());
        EXPECT_EQ(w->button(QStringLiteral("Imprimer Certificat de Retenue à la source")) != nullptr,
                  c.annex == 1);
        EXPECT_EQ(w->certificatePanel() != nullptr, c.annex == 1);
        QStringList entries;
        for (QAction *a : w->contextMenu()->actions())
            entries << a->text();
        EXPECT_EQ(entries,
                  (QStringList{"Ajouter", "Modifier", "Supprimer", "Vérification", "Imprimer", "Fermer"}));

        // Reopened so that the close below can be seen to close it.
        ds.reopen();
        click(w, QStringLiteral("Fermer"));
        // The window is deleted later, so the deletion is delivered before the MDI area is
        // checked.
        flushDeletes();
        EXPECT_TRUE(frame->mdiArea()->subWindowList().isEmpty());
        EXPECT_FALSE(ds.isOpen());
    }
}

// Verification after a search covers only the rows the grid shows, and a refused save stops it.
TEST_F(AnnexBrowseWindowsTest, VerificationAfterASearchVerifiesOnlyTheRowsFound) {
    // Each beneficiary with a CIN of its own: the identifiers raise no warning.
    auto row = [](int number) {
        // NETSERVIS starts at 0, so a verified row is the only way it can reach 100 - 15 = 85.
        return QVariantMap{{"MONTANTBRUT", 100.0},
                           {"RETENUESOPERES", 15.0},
                           {"NETSERVIS", 0.0},
                           {"TYPEIDENTIFIANT", "2"},
                           {"IDENTIFIANTBENEFICIAIRE", QStringLiteral("1234567%1").arg(number)}};
    };
    addAnnexRow(2, 1, QStringLiteral("ALPHA"), row(1));
    addAnnexRow(2, 2, QStringLiteral("ALPHB"), row(2));
    addAnnexRow(2, 3, QStringLiteral("BETA"), row(3));
    AnnexBrowseWindow *w = open(2);
    // Clicking a title picks the column the search box filters on.
    clickTitle(w->grid(), QStringLiteral("Nom Prénom Ou Raison Sociale"));
    typeInto(w->searchBox(), QStringLiteral("ALP"));
    EXPECT_EQ(shown(w->grid(), QStringLiteral("Nom Prénom Ou Raison Sociale")),
              (QStringList{"ALPHA", "ALPHB"}));

    // The flag is set again when the window opens, so the end of the verification is announced.
    EXPECT_EQ(click(w, QStringLiteral("Vérifier")), QStringList{"Vérification Terminée"});
    for (int number : {1, 2}) {
        // Rows 1 and 2 are padded: eight digits and five blanks make 13, and the name is padded to
        // 40.
        EXPECT_EQ(storedValue(2, number, "IDENTIFIANTBENEFICIAIRE").toString(),
                  QStringLiteral("1234567%1     ").arg(number));
        EXPECT_EQ(storedValue(2, number, "RAISONSOCIALE").toString().size(), 40);
        EXPECT_EQ(storedValue(2, number, "NETSERVIS").toDouble(), 85.0);
    }
    // BETA was filtered out, so its identifier stays unpadded and its net stays 0.
    EXPECT_EQ(storedValue(2, 3, "IDENTIFIANTBENEFICIAIRE").toString(), QStringLiteral("12345673"));
    EXPECT_EQ(storedValue(2, 3, "NETSERVIS").toDouble(), 0.0);

    // Once more, then by the context menu: nothing more changes. Without the flag, no message.
    const QStringList once = stored(2);
    EXPECT_EQ(answerMessageBoxes([&] { clickMenuEntry(w, QStringLiteral("Vérification")); }, QMessageBox::Ok),
              QStringList{"Vérification Terminée"});
    EXPECT_EQ(stored(2), once);
    dm.verificationMessage = false;
    // With `verificationMessage` false the same pass runs without any box.
    EXPECT_TRUE(click(w, QStringLiteral("Vérifier")).isEmpty());
    EXPECT_EQ(stored(2), once);

    // A row deleted behind the window's back: its save is refused, the verification stops there with the
    // data layer's message and leaves no entry pending.
    dm.verificationMessage = true;
    w->searchBox()->clear();
    // Clearing the search shows all three rows again, so the next verification covers row 3 too.
    ASSERT_EQ(w->grid()->model()->rowCount(), 3);
    // Deleted straight in the database while the dataset still holds the row.
    exec(QStringLiteral("delete from ANNEXEII where NUMEROORDRE = 3"));
    const QStringList messages = click(w, QStringLiteral("Vérifier"));
    ASSERT_EQ(messages.size(), 1);
    // The data layer's message is shown as it stands.
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("L'enregistrement n'existe plus")))
        << messages.first().toStdString();
    // The failed save leaves no row in insert or edit state.
    EXPECT_FALSE(annexData(dm).annex(2).isEditing());
    // Rows 1 and 2 are as before; row 3 is gone.
    EXPECT_EQ(stored(2), once.mid(0, 2));
}

// The identifiers' doubts follow "Vérification Terminée" in the same information box, the first twenty of
// them; the rows are saved all the same.
TEST_F(AnnexBrowseWindowsTest, VerificationEndsWithTheWarningsAboutTheIdentifiers) {
    // Twenty-one CINs of 7 digits, then a tax number whose key letter is not that of its digits.
    for (int number = 1; number <= 21; ++number)
        addAnnexRow(
            7, number, QStringLiteral("BENEFICIAIRE %1").arg(number),
            {{"TYPEIDENTIFIANT", "2"},
             {"IDENTIFIANTBENEFICIAIRE", QStringLiteral("12345%1").arg(number, 2, 10, QLatin1Char('0'))}});
    // The key letter M is not the one the review expects for these digits, which adds a
    // twenty-second warning.
    addAnnexRow(7, 22, QStringLiteral("SOCIETE OMEGA"),
                {{"TYPEIDENTIFIANT", "1"}, {"IDENTIFIANTBENEFICIAIRE", "0000123MAM000"}});
    AnnexBrowseWindow *w = open(7);
    ASSERT_NE(w, nullptr);
    // A heading line, then twenty bullets, then a count of the rest: 21 CIN warnings plus 1 key
    // warning make 22, so 2 are left over.
    QStringList expected{"Vérification Terminée", "",
                         "Identifiants à vérifier (simples avertissements, rien n'a été bloqué) :"};
    for (int number = 1; number <= 20; ++number)
        expected << QStringLiteral(
                        "• Annexe VII n° %1 : le CIN « 12345%2 » ne compte pas exactement 8 chiffres.")
                        .arg(number)
                        .arg(number, 2, 10, QLatin1Char('0'));
    expected << QStringLiteral("… et 2 autres.");

    // By the keyboard: the button given the focus, then the space bar.
    QPushButton *verify = w->button(QStringLiteral("Vérifier"));
    ASSERT_NE(verify, nullptr);
    QStringList texts, buttons;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // The first function acts; the second gets each modal that opens and must close it, otherwise
    // the test would block.
    withModals(
        [&] {
            verify->setFocus();
            QTest::keyClick(verify, Qt::Key_Space);
        },
        [&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            if (!box)
                return;
            // The warnings are lines of the box under its text.
            const auto *lines = box->findChild<QLabel *>(QStringLiteral("messageLines"));
            texts << box->text() + (lines ? QLatin1Char('\n') + lines->text() : QString());
            icon = box->icon();
            // However many the lines, the box with its button stays on the screen.
            EXPECT_LE(box->height(), box->screen()->availableGeometry().height());
            for (QAbstractButton *b : box->buttons())
                buttons << b->text();
            box->accept();
        });
    ASSERT_EQ(texts.size(), 1);
    EXPECT_EQ(texts.first().split(QLatin1Char('\n')), expected);
    EXPECT_EQ(icon, QMessageBox::Information);
    EXPECT_EQ(buttons, QStringList{"OK"});
    // Warnings block nothing: the 13-character tax number is stored as it was.
    EXPECT_EQ(storedValue(7, 22, "IDENTIFIANTBENEFICIAIRE").toString(), QStringLiteral("0000123MAM000"));
    // `1234501` is padded to 13 characters even though it raised a warning.
    EXPECT_EQ(storedValue(7, 1, "IDENTIFIANTBENEFICIAIRE").toString(), QStringLiteral("1234501      "));

    // Without the flag the verification says nothing, warnings or not.
    dm.verificationMessage = false;
    EXPECT_TRUE(click(w, QStringLiteral("Vérifier")).isEmpty());
}

// The clear button deletes the rows the search shows, and only once the user says yes.
TEST_F(AnnexBrowseWindowsTest, ClearingAfterASearchDeletesOnlyTheRowsFound) {
    addAnnexRow(3, 1, QStringLiteral("DUPONT"));
    addAnnexRow(3, 2, QStringLiteral("MARTIN"));
    addAnnexRow(3, 3, QStringLiteral("DURAND"));
    // Same number as DUPONT, but in 2017: no search of the 2018 window can reach it.
    addAnnexRow(3, 1, QStringLiteral("DUBOIS"), {}, QStringLiteral("2017"));
    AnnexBrowseWindow *w = open(3);
    clickTitle(w->grid(), QStringLiteral("Nom & Prénom ou Raison Sociale"));
    typeInto(w->searchBox(), QStringLiteral("DU"));
    // "DU" finds DUPONT and DURAND among the 2018 rows; DUBOIS is in 2017.
    ASSERT_EQ(w->grid()->model()->rowCount(), 2);

    const QString clear = QStringLiteral("Effacer Toutes  les données de l'annexe");
    EXPECT_EQ(click(w, clear, QMessageBox::No),
              QStringList{"Voulez-vous la suppression de toutes les données de l'annexe ?"});
    // Answering No keeps both rows.
    EXPECT_EQ(w->grid()->model()->rowCount(), 2);
    click(w, clear, QMessageBox::Yes);
    EXPECT_EQ(w->grid()->model()->rowCount(), 0);
    // Committed first, so the query in `numbers` sees the deletions.
    dm.commit();
    // Only MARTIN's number is left in 2018, and DUBOIS still holds number 1 in 2017.
    EXPECT_EQ(numbers(3), QStringList{"2"});
    EXPECT_EQ(numbers(3, QStringLiteral("2017")), QStringList{"1"});
    w->searchBox()->clear();
    EXPECT_EQ(shown(w->grid(), QStringLiteral("Nom & Prénom ou Raison Sociale")), QStringList{"MARTIN"});
}

// Copying the previous year keeps the order numbers; a number that is already taken stops the
// copy.
TEST_F(AnnexBrowseWindowsTest, CopyOfThePreviousYearKeepsTheOrderNumbers) {
    const struct Case {
        int annex;
        const char *amount;
    } cases[] = {{1, "REVENUIMPOSABLE"}, {5, "MARCHES"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.annex);
        const QString year2017 = QStringLiteral("2017");
        // Row 1 of 2018 already exists; the 2017 rows 3, 7 and 12 are the ones to copy.
        addAnnexRow(c.annex, 1, QStringLiteral("DEJA LA"));
        for (int number : {3, 7, 12})
            addAnnexRow(c.annex, number, QStringLiteral("COPIE %1").arg(number), {{c.amount, number * 100.5}},
                        year2017);
        // Rows of another company and of 2016 must not be copied.
        addAnnexRow(c.annex, 20, QStringLiteral("AUTRE SOCIETE"), {}, year2017, kOtherCompany);
        addAnnexRow(c.annex, 30, QStringLiteral("AVANT"), {}, QStringLiteral("2016"));
        AnnexBrowseWindow *w = open(c.annex);

        EXPECT_TRUE(click(w, QStringLiteral("Importation des Données de l'année N-1")).isEmpty());
        // Numbers 3, 7 and 12 are added beside the existing 1.
        EXPECT_EQ(numbers(c.annex), (QStringList{"1", "3", "7", "12"}));
        // The 2017 rows stay where they are.
        EXPECT_EQ(numbers(c.annex, year2017), (QStringList{"3", "7", "12"}));
        EXPECT_EQ(storedValue(c.annex, 7, annexDefinition(c.annex).nameColumn).toString(),
                  QStringLiteral("COPIE 7"));
        // The amount is copied as it was: 7 × 100.5 = 703.5.
        EXPECT_EQ(storedValue(c.annex, 7, c.amount).toDouble(), 703.5);
        EXPECT_EQ(w->grid()->model()->rowCount(), 4);

        // A new row is numbered after the highest copied, under the active company and year.
        click(w, QStringLiteral("Ajouter"));
        AnnexEditWindow *edit = editWindowOf(w);
        ASSERT_NE(edit, nullptr);
        Dataset &ds = annexData(dm).annex(c.annex);
        // The new row is in insert state, numbered 12 + 1 = 13.
        EXPECT_EQ(ds.state(), Dataset::State::Insert);
        EXPECT_EQ(ds.value(QStringLiteral("NUMEROORDRE")).toInt(), 13);
        EXPECT_EQ(ds.text(QLatin1String(annexDefinition(c.annex).companyColumn)), dm.activeCompany.code);
        EXPECT_EQ(ds.text(QStringLiteral("EXERCICE")), QStringLiteral("2018"));
        // Cancelling the edit window leaves the dataset out of edit mode.
        QTest::mouseClick(edit->button(QStringLiteral("Annuler")), Qt::LeftButton);
        flushDeletes();
        EXPECT_FALSE(ds.isEditing());

        // Again, once number 3 of the year is gone: 3 is copied, 7 is taken and refused by the table's key,
        // which stops the copy with a message saying where; nothing stays pending.
        exec(QStringLiteral("delete from %1 where EXERCICE = '2018' and NUMEROORDRE = 3")
                 .arg(QLatin1String(annexDefinition(c.annex).table)));
        // The window's dataset is reread after the delete done in SQL.
        w->reopenDataset();
        const QStringList messages = click(w, QStringLiteral("Importation des Données de l'année N-1"));
        ASSERT_EQ(messages.size(), 1);
        // Number 3 is copied again and number 7 hits the primary key; the message gives the years,
        // the number, the count copied before it (1) and, after a line break, the database's own
        // text.
        EXPECT_TRUE(messages.first().startsWith(
            QStringLiteral("La copie de l'année 2017 s'est arrêtée au N°Ordre 7, qui n'a pas pu être "
                           "enregistré en 2018 (lignes copiées avant : 1).\nviolation of PRIMARY")))
            << messages.first().toStdString();
        EXPECT_FALSE(ds.isEditing());
        // The grid holds 1, 3, 7 and 12 again.
        EXPECT_EQ(w->grid()->model()->rowCount(), 4);
        EXPECT_EQ(numbers(c.annex), (QStringList{"1", "3", "7", "12"}));
        EXPECT_EQ(storedValue(c.annex, 3, annexDefinition(c.annex).nameColumn).toString(),
                  QStringLiteral("COPIE 3"));
        w->close();
        flushDeletes();
    }
}

// Clicking a title sorts on its column, and typing adds a prefix `LIKE` filter to the dataset SQL
// while keeping the company and year filters.
TEST_F(AnnexBrowseWindowsTest, SearchKeepsTheRowsOfTheActiveCompanyAndYear) {
    // The numbers among those added that start with "1", in numeric order.
    const QStringList orderOne{"1", "10", "15", "19", "100", "101"};
    const struct Case {
        int annex;
        const char *title;
        const char *typed;
        const char *shownTitle;
        QStringList expected;
        const char *sort;   // after the title click
        const char *search; // after the typing
    } cases[] = {
        {1, "N°Ordre", "1", "N°Ordre", orderOne,
         "select * from annexei where codesociete =:code and exercice=:exercice  Order by NUMEROORDRE",
         "select * from annexei where codesociete =:code and exercice=:exercice and NUMEROORDRE LIKE '1%' "
         "Order by NUMEROORDRE"},
        {2, "N°Ordre", "1", "N°Ordre", orderOne,
         "select * from annexeii where  identifiant =:code and exercice=:exercice  Order by NUMEROORDRE",
         "select * from annexeii where  identifiant =:code and exercice=:exercice and NUMEROORDRE LIKE "
         "'1%' "
         "Order by IDENTIFIANT, EXERCICE, NUMEROORDRE"},
        {5, "N°Ord.", "1", "N°Ord.", orderOne,
         "select * from annexev where  identifiant =:code and exercice=:exercice  Order by NUMEROORDRE",
         "select * from annexev where  identifiant =:code and exercice=:exercice and NUMEROORDRE LIKE "
         "'1%' "
         "Order by NUMEROORDRE"},
        {7,
         "Nom & Prénom ou Raison Sociale",
         "L'A",
         "N°Ordre",
         {"2"},
         "select * from annexevii where  identifiant =:code and exercice=:exercice  Order by "
         "RAISONSOCIALE",
         "select * from annexevii where  identifiant =:code and exercice=:exercice and RAISONSOCIALE LIKE "
         "'L''A%' Order by RAISONSOCIALE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.annex);
        // Ten rows of the active company for 2018; number 2 is named L'AMI.
        for (int number : {1, 2, 9, 10, 15, 19, 20, 100, 101, 200})
            addAnnexRow(c.annex, number,
                        number == 2 ? QStringLiteral("L'AMI") : QStringLiteral("NOM %1").arg(number));
        // The other two L'AUTRE rows belong to another year or another company, so the annex VII
        // search must not find them.
        addAnnexRow(c.annex, 11, QStringLiteral("L'AUTRE"), {}, QStringLiteral("2017"));
        addAnnexRow(c.annex, 12, QStringLiteral("L'AUTRE"), {}, QStringLiteral("2018"), kOtherCompany);
        AnnexBrowseWindow *w = open(c.annex);
        clickTitle(w->grid(), QString::fromUtf8(c.title));
        // The search label takes the clicked title.
        EXPECT_EQ(w->searchLabel()->text(), QString::fromUtf8(c.title));
        // The SQL expected after the click, blanks and letter case included.
        EXPECT_EQ(annexData(dm).annex(c.annex).sql(), QString::fromUtf8(c.sort));
        EXPECT_EQ(w->grid()->model()->rowCount(), 10);
        typeInto(w->searchBox(), QString::fromUtf8(c.typed));
        // The typed quote is doubled in the SQL literal, as `L''A%`.
        EXPECT_EQ(annexData(dm).annex(c.annex).sql(), QString::fromUtf8(c.search));
        // The results are read from the column given by `shownTitle`, which for annex VII is the
        // order number.
        EXPECT_EQ(shown(w->grid(), QString::fromUtf8(c.shownTitle)), c.expected);
        w->searchBox()->clear();
        EXPECT_EQ(w->grid()->model()->rowCount(), 10);
        w->close();
        flushDeletes();
    }
}

TEST_F(AnnexBrowseWindowsTest, MouseWheelMovesRowByRow) {
    for (int number : {1, 2, 3})
        addAnnexRow(4, number, QStringLiteral("NOM %1").arg(number));
    AnnexBrowseWindow *w = open(4);
    QWidget *viewport = w->grid()->viewport();
    // A vertical wheel event carrying `delta`; 120 is one notch and negative values turn
    // downwards.
    auto turn = [&](int delta) {
        QWheelEvent wheel(QPointF(10, 10), viewport->mapToGlobal(QPointF(10, 10)), {}, QPoint(0, delta),
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
    };
    Dataset &ds = annexData(dm).annex(4);
    EXPECT_EQ(ds.currentRow(), 0);
    // After both downward turns the current row is the last, 2, which shows the rows are not
    // passed over.
    turn(-360);
    turn(-120);
    EXPECT_EQ(ds.currentRow(), 2);
    turn(120);
    EXPECT_EQ(ds.currentRow(), 1);
    // The grid's selection follows the dataset's current row.
    EXPECT_EQ(w->grid()->selectionModel()->currentIndex().row(), 1);
}

TEST_F(AnnexBrowseWindowsTest, DoubleClickChangesDeletionAsksAndWaitsForTheCommit) {
    for (int number : {1, 2})
        addAnnexRow(6, number, QStringLiteral("NOM %1").arg(number));
    AnnexBrowseWindow *w = open(6);
    Dataset &ds = annexData(dm).annex(6);
    DatasetGrid *grid = w->grid();
    // The centre of column 2 in the second row.
    const QPoint second = grid->visualRect(grid->model()->index(1, 2)).center();
    // A single click first makes the second row current before the double click.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, second);
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, second);
    AnnexEditWindow *edit = editWindowOf(w);
    ASSERT_NE(edit, nullptr);
    // A double click edits the clicked row, here number 2.
    EXPECT_EQ(ds.state(), Dataset::State::Edit);
    EXPECT_EQ(ds.value(QStringLiteral("NUMEROORDRE")).toInt(), 2);
    QTest::mouseClick(edit->button(QStringLiteral("Annuler")), Qt::LeftButton);
    flushDeletes();

    // Answering No to the question keeps both rows.
    EXPECT_EQ(click(w, QStringLiteral("Supprimer"), QMessageBox::No),
              QStringList{"Voulez-vous supprimer l'enregistrement en cours ?"});
    EXPECT_EQ(grid->model()->rowCount(), 2);
    // Through the context menu, answered Yes, the current row disappears from the grid.
    answerMessageBoxes([&] { clickMenuEntry(w, QStringLiteral("Supprimer")); }, QMessageBox::Yes);
    EXPECT_EQ(shown(grid, QStringLiteral("N°Ordre")), QStringList{"1"});
    // The deletion reaches the table only with the commit.
    dm.commit();
    EXPECT_EQ(numbers(6), QStringList{"1"});
}

// The certificate panel is hidden until its button is clicked; it checks its range before
// printing.
TEST_F(AnnexBrowseWindowsTest, CertificatePanelAsksForOrderNumbersThenPrints) {
    addAnnexRow(1, 2, QStringLiteral("SALARIE"));
    AnnexBrowseWindow *w = open(1);
    QGroupBox *panel = w->certificatePanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->title(), QStringLiteral("Impression Certificats"));
    EXPECT_FALSE(panel->isVisible());
    click(w, QStringLiteral("Imprimer Certificat de Retenue à la source"));
    EXPECT_TRUE(panel->isVisible());
    QStringList labels;
    for (QLabel *label : panel->findChildren<QLabel *>())
        labels << label->text();
    EXPECT_EQ(labels, (QStringList{"Du N°:", "Au N°:"}));
    QPushButton *validate = nullptr;
    QPushButton *close = nullptr;
    // Buttons are sorted by text: "Valider" is the validate button, and the other one is the close
    // button.
    for (QPushButton *b : panel->findChildren<QPushButton *>())
        (b->text() == QStringLiteral("Valider") ? validate : close) = b;
    ASSERT_TRUE(validate && close);
    EXPECT_EQ(close->text(), QStringLiteral("Fermer"));

    auto *from = qobject_cast<QLineEdit *>(panel->findChildren<QLineEdit *>().value(0));
    // The field keeps only the digit, so typing "x5" leaves "5".
    typeInto(from, QStringLiteral("x5"));
    EXPECT_EQ(from->text(), QStringLiteral("5"));
    const QStringList messages =
        answerMessageBoxes([&] { QTest::mouseClick(validate, Qt::LeftButton); }, QMessageBox::Ok);
    // "Au N°" is still empty, so validating shows a message and the panel stays open.
    EXPECT_EQ(messages, QStringList{"« Au N°: » : indiquez un numéro d'ordre."});
    EXPECT_TRUE(panel->isVisible());
    QTest::mouseClick(close, Qt::LeftButton);
    // Closing the panel hides the panel alone, not the window.
    EXPECT_FALSE(panel->isVisible());
    EXPECT_TRUE(w->isVisible());

    // A valid range hides the panel and shows the certificates; "Imprimer" shows the annex's list.
    click(w, QStringLiteral("Imprimer Certificat de Retenue à la source"));
    // Fills "Au N°", the second field of the panel.
    typeInto(panel->findChildren<QLineEdit *>().value(1), QStringLiteral("3"));
    EXPECT_TRUE(
        answerMessageBoxes([&] { QTest::mouseClick(validate, Qt::LeftButton); }, QMessageBox::Ok).isEmpty());
    EXPECT_FALSE(panel->isVisible());
    // The valid range hides the panel and opens a single preview.
    EXPECT_EQ(previews(), 1);
    click(w, QStringLiteral("Imprimer etat Global des Retenues"));
    // The global list opens a second preview.
    EXPECT_EQ(previews(), 2);
}

} // namespace
