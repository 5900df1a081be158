/*
 * Drives the annex edit windows through real key presses and mouse clicks and checks what reaches
 * the annex datasets, the database and the screen. A fixture built on ReferenceFixture opens a new
 * row in an annex's dataset, makes its window, and offers helpers to type into a field by its
 * label, click buttons by caption and count saved rows. Each test then walks one behaviour:
 * computed nets, saving and abandoning, typed dates and amounts, padding, picking a beneficiary
 * and moving through the window with Enter. A last test checks that Qt's own dialogs show French
 * captions.
 */
#include "tests/app/ReferenceFixture.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexDefinitions.h"
#include "annexes/windows/AnnexEditWindow.h"
#include "data/Dataset.h"
#include "ui/DatasetTableModel.h"
#include "ui/DateLineEdit.h"
#include "ui/SelectionDialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPointer>
#include <QTableView>

namespace {

// Every test makes its windows as children of the fixture's owner widget. A helper such as click
// must flush deferred deletes before a window closed by a button can be checked as destroyed
// through a QPointer.
class AnnexEditWindowsTest : public ReferenceFixture {
protected:
    // The edit window on a new row of an annex, as "Ajouter" makes it.
    AnnexEditWindow *addRow(int annex) {
        // The annex's definition supplies its table name and the column holding the company code
        // used in the filter below.
        const AnnexDefinition &a = annexDefinition(annex);
        Dataset &ds = annexData(dm).annex(annex);
        // Closes the dataset first so that the new SQL and parameters take effect on the next
        // open. The dataset then holds only the active company's rows for its fiscal year.
        ds.close();
        ds.setSql(QStringLiteral("select * from %1 where %2=:code and exercice=:exercice")
                      .arg(QLatin1String(a.table), QLatin1String(a.companyColumn)));
        ds.setParam(QStringLiteral("code"), dm.activeCompany.code);
        ds.setParam(QStringLiteral("exercice"), dm.activeCompany.exercice);
        ds.open();
        // The window is made while the dataset is open but before append. The new row's company
        // and year are written once it exists, so the window edits an inserted row that already
        // carries its key.
        AnnexEditWindow *w = newAnnexEditWindow(dm, annex, &owner);
        ds.append();
        ds.setValue(QLatin1String(a.companyColumn), dm.activeCompany.code);
        ds.setValue(QStringLiteral("EXERCICE"), dm.activeCompany.exercice);
        w->show();
        // Lets the shown window settle its layout and initial focus before the test types into it.
        QCoreApplication::processEvents();
        return w;
    }
    // Types into the field of a label and leaves it with Enter.
    static void enter(EditWindow *w, const char *label, const QString &text) {
        // Finds a field by its caption, so a label that does not match the window exactly fails
        // here with the label printed.
        QWidget *field = w->editor(QString::fromUtf8(label));
        ASSERT_NE(field, nullptr) << label;
        typeInto(field, text);
        // Enter is what leaves a field and makes the window store and check its text, as the tests
        // below rely on.
        QTest::keyClick(field, Qt::Key_Return);
    }
    // Clicks every push button whose text equals the caption exactly; a caption with no match
    // clicks nothing.
    static void click(QWidget *w, const char *caption) {
        for (QPushButton *b : w->findChildren<QPushButton *>())
            if (b->text() == QLatin1String(caption))
                QTest::mouseClick(b, Qt::LeftButton);
        // Destroys objects whose deletion was deferred, so a window closed by the click is gone
        // before a QPointer guard is tested.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Fills only the required, non-heading fields that are flagged neither StartZero nor Complete.
    // This gives a row enough identity to be saved.
    void fillIdentity(EditWindow *w, int annex) {
        const AnnexDefinition &a = annexDefinition(annex);
        // Choice fields get "1", taken as a selectable code; every other field gets the text
        // "NOM".
        for (const AnnexColumn &c : a.columns)
            if ((c.flags & Required) && !(c.flags & Heading) && !(c.flags & (StartZero | Complete)))
                enter(w, c.label,
                      c.field == AnnexField::Choice ? QStringLiteral("1") : QStringLiteral("NOM"));
    }
    // Counts the table's rows in the database, which holds only rows that were actually saved, not
    // rows still being edited.
    int rows(int annex) {
        return scalar(
                   QStringLiteral("select count(*) from %1").arg(QLatin1String(annexDefinition(annex).table)))
            .toInt();
    }

    // Parent of every window made by addRow.
    QWidget owner;
};

// The sums each window computes as a field is left; they differ from the verification's on purpose.
TEST_F(AnnexEditWindowsTest, NetsComputedOnLeavingAField) {
    // Each case types amounts into an annex window and checks the net stored in the target column.
    struct Case {
        int annex;
        // Only the last field left in the list has to trigger the sum, so the order of the pairs
        // matters.
        std::vector<std::pair<const char *, const char *>> typed; // in window order, the last one left
        const char *target;
        // Annex I: 1000 + 200 - 50 - 100 - 10 - 5 = 1035. Annex II: 100 - 15 = 85, with the 70
        // left out. Annex III: 40 - 4 = 36. Annex VII: 300 - 45 = 255.
        double expected;
    } cases[] = {
        {1,
         {{"Revenu Imposable", "1000"},
          {"Valeur des Avantages en Nature ", "200"},
          {"Revenu Réinvesti", "50"},
          {"Retenues Opérées (Régime Commun)", "100"},
          {"Retenues Opérées au Taux de 20%", "10"},
          {"Contribution Sociale de Solidarité", "5"}},
         "MONTANTNET",
         1035},
        {2,
         {{"Montant Brut (honoraires, commissions, courtages, loyers, rémunérations)", "100"},
          {"Rémunérations et primes des membres des conseils et comités", "70"},
          {"Montants des Retenues Opérées:", "15"}},
         "NETSERVIS",
         85},
        {3, {{"Intérêts des Comptes Spéciaux d'Epargne", "40"}, {"Retenus Opérées:", "4"}}, "NETSERVIS", 36},
        {5,
         {{"Montants des Opérations d'Exportation et des Ventes taxées à 10%", "500"},
          {"Montants des Autres Opérations (1000 D et plus)", "2000"}},
         "NETSERVIS",
         2000},
        {7, {{"Montants Payés:", "300"}, {"Retenus Opérées:", "45"}}, "MONTANTNETSERVIS", 255},
    };
    // Each case gets its own fresh row and window, which is cancelled at the end so no row is
    // saved.
    for (const Case &c : cases) {
        AnnexEditWindow *w = addRow(c.annex);
        for (const auto &[label, text] : c.typed)
            enter(w, label, QString::fromUtf8(text));
        // The annex number is streamed so a failing case can be told apart from the others.
        EXPECT_DOUBLE_EQ(annexData(dm).annex(c.annex).number(QLatin1String(c.target)), c.expected) << c.annex;
        click(w, "Annuler");
    }
}

TEST_F(AnnexEditWindowsTest, AnnexIDurationTotalAndCivilStatus) {
    // Annex I's new row already holds "2" for TYPEIDENTIFIANT before anything is typed.
    AnnexEditWindow *w = addRow(1);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Mise à Jour Annexe I"));
    EXPECT_EQ(annexData(dm).iannexei.text(QStringLiteral("TYPEIDENTIFIANT")), QStringLiteral("2"));
    // A child count is typed first so the next step can show it being reset.
    enter(w, "Nombre d'Enfant à Charge", QStringLiteral("3"));
    // Single: no child, and the count is passed by.
    enter(w, "Situation Familiale", QStringLiteral("1"));
    // Marital status "1" sets the child count back to 0 and moves focus past the children field to
    // the start date.
    EXPECT_EQ(annexData(dm).iannexei.value(QStringLiteral("ENFANT")).toInt(), 0);
    EXPECT_TRUE(w->editor(QStringLiteral("Date Début de la Période de Travail"))->hasFocus());

    // Typed as the user types them, with the slashes and without.
    enter(w, "Date Début de la Période de Travail", QStringLiteral("01/01/2018"));
    // 01/01/2018 to 31/12/2018, counting both ends, gives 365 days.
    enter(w, "Date Fin de la Période de Travail", QStringLiteral("31122018"));
    EXPECT_DOUBLE_EQ(annexData(dm).iannexei.number(QStringLiteral("NBJOURS")), 365);

    // The total income waits for the benefits field to be left, and is passed by.
    enter(w, "Revenu Imposable", QStringLiteral("800"));
    // Leaving the taxable income alone does not compute the total yet.
    EXPECT_DOUBLE_EQ(annexData(dm).iannexei.number(QStringLiteral("TOTALREVENU")), 0);
    enter(w, "Valeur des Avantages en Nature ", QStringLiteral("20"));
    // 800 + 20 = 820 once the benefits field is left; focus then skips the total and lands on
    // reinvested income.
    EXPECT_DOUBLE_EQ(annexData(dm).iannexei.number(QStringLiteral("TOTALREVENU")), 820);
    EXPECT_TRUE(w->editor(QStringLiteral("Revenu Réinvesti"))->hasFocus());
}

TEST_F(AnnexEditWindowsTest, AcceptAbandonAndClose) {
    // Each case fills an Annex III row, optionally presses F10, closes with one caption and checks
    // the running row count.
    struct Case {
        const char *what;
        bool f10;
        const char *closing;
        // The row counts add up across the cases: the first saves one row, the next two abandon
        // theirs, and "OK" adds the second row.
        int rowsAfter;
    } cases[] = {
        {"F10 then fermer saves", true, "fermer", 1},
        {"fermer without F10 abandons", false, "fermer", 1},
        {"Annuler after F10 abandons", true, "Annuler", 1},
        {"OK saves", false, "OK", 2},
    };
    for (const Case &c : cases) {
        AnnexEditWindow *w = addRow(3);
        fillIdentity(w, 3);
        if (c.f10)
            QTest::keyClick(w->editor(QStringLiteral("Retenus Opérées:")), Qt::Key_F10);
        // Watches the window so the test can see it was destroyed by the closing click.
        QPointer<AnnexEditWindow> guard(w);
        click(w, c.closing);
        EXPECT_TRUE(guard.isNull()) << c.what;
        // Whichever way the window closes, the dataset must not be left in edit or insert mode.
        EXPECT_FALSE(annexData(dm).iannexeiii.isEditing()) << c.what;
        EXPECT_EQ(rows(3), c.rowsAfter) << c.what;
    }
    // The saved rows hold 0 in every amount never touched, and the padded identity.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from ANNEXEIII where INTERETCAPITAUX = 0 and "
                                    "RAISONSOCIALE = '%1'")
                         .arg(QStringLiteral("NOM").leftJustified(40)))
                  .toInt(),
              2);
}

TEST_F(AnnexEditWindowsTest, FailedSaveKeepsTheWindowOpenWithTheMessage) {
    AnnexEditWindow *w = addRow(1);
    enter(w, "Identifiant du Bénéficiaire", QStringLiteral("12345678"));
    // The identifier is padded with blanks to 13 characters: 8 typed plus 5 blanks.
    EXPECT_EQ(annexData(dm).iannexei.text(QStringLiteral("IDENTIFIANTBENEFICIAIRE")),
              QStringLiteral("12345678     "));
    enter(w, "Nom & Prénom", QString()); // left empty: padded to blanks, still no name
    // The message box is answered with Ok, and the text it showed is returned so it can be
    // compared.
    const QStringList messages = answerMessageBoxes([&] { click(w, "OK"); }, QMessageBox::Ok);
    EXPECT_EQ(messages, QStringList{QStringLiteral("Le champ 'Nom & Prénom' doit avoir une valeur.")});
    EXPECT_TRUE(w->isVisible());
    // A refused save keeps the row in insert mode with the window open, so the user can correct
    // it.
    EXPECT_EQ(annexData(dm).iannexei.state(), Dataset::State::Insert);
    EXPECT_EQ(rows(1), 0);
    click(w, "Annuler");
    // Cancelling after the failure drops the inserted row from the dataset as well.
    EXPECT_EQ(annexData(dm).iannexei.rowCount(), 0);
}

TEST_F(AnnexEditWindowsTest, AnnexIICheckBoxesWriteTheirOwnColumns) {
    AnnexEditWindow *w = addRow(2);
    // Space toggles each check box while it has focus. Each box must write "O" into its own
    // column, checked below.
    for (const char *box : {"Action et Part Sociale", "Opérateurs Téléphoniques"}) {
        auto *check = qobject_cast<QCheckBox *>(w->editor(QString::fromUtf8(box)));
        ASSERT_NE(check, nullptr) << box;
        check->setFocus();
        QTest::keyClick(check, Qt::Key_Space);
    }
    EXPECT_EQ(annexData(dm).iannexeii.text(QStringLiteral("ACTIONJETON")), QStringLiteral("O"));
    EXPECT_EQ(annexData(dm).iannexeii.text(QStringLiteral("OPERATEURTELEPHONIQUE")), QStringLiteral("O"));
    click(w, "Annuler");
}

TEST_F(AnnexEditWindowsTest, AnnexVIIKindsOfAmountsAreTheWithholdingTypes) {
    // Renames withholding type 12 so its combo item text is known in advance.
    exec(QStringLiteral("update TYPERETENUE set DESIGNATION = 'Honoraires' where NUMEROTYPE = 12"));
    AnnexEditWindow *w = addRow(7);
    auto *kinds = qobject_cast<QComboBox *>(w->editor(QStringLiteral("Type des Montants Payés:")));
    ASSERT_NE(kinds, nullptr);
    // The combo's items are read from the withholding types, 38 in all here.
    ASSERT_EQ(kinds->count(), 38);
    // Index 11 is the twelfth item, which holds type 12.
    EXPECT_EQ(kinds->itemText(11), QStringLiteral("12:Honoraires"));
    // No type has been chosen yet, so the label beside the combo is empty.
    EXPECT_TRUE(w->typeLabel()->text().isEmpty());
    typeInto(kinds, QStringLiteral("12")); // completed to its item as typed
    EXPECT_EQ(kinds->currentText(), QStringLiteral("12:Honoraires"));
    QTest::keyClick(kinds, Qt::Key_Return);
    // The stored code may be padded, so it is trimmed before comparing.
    EXPECT_EQ(annexData(dm).iannexevii.text(QStringLiteral("TYPEMONTANT")).trimmed(), QStringLiteral("12"));
    // Once chosen, the label shows the type's designation without its code.
    EXPECT_EQ(w->typeLabel()->text(), QStringLiteral("Honoraires"));
    click(w, "Annuler");
}

// Dates typed with or without their slashes, amounts with "." or ","; each shown as the window shows it
// once left, or refused with the French message naming the field.
TEST_F(AnnexEditWindowsTest, TypedDatesAndAmounts) {
    const QString start = QStringLiteral("Date Début de la Période de Travail");
    const QString fee =
        QStringLiteral("Montant Brut (honoraires, commissions, courtages, loyers, rémunérations)");
    // Each case types one text into one field and states what is stored, what the field then
    // shows, and any refusal message.
    struct Case {
        int annex;
        QString label;
        const char *typed;
        const char *column;
        // A null value marks a refused text, which leaves the column null.
        QVariant stored; // null when refused
        const char *shown;
        const char *message;
    } cases[] = {
        {1, start, "01/01/2018", "DATEDEBUT", QDate(2018, 1, 1), "01/01/2018", ""},
        {1, start, "15032018", "DATEDEBUT", QDate(2018, 3, 15), "15/03/2018", ""},
        {1, start, "1/2/18", "DATEDEBUT", QDate(2018, 2, 1), "01/02/2018", ""},
        {1, start, "31/02/2018", "DATEDEBUT", QVariant(), "31/02/2018",
         "'31/02/2018' n'est pas une date valide pour le champ 'Date Début de la Période de Travail' "
         "(jj/mm/aaaa)."},
        {1, start, "0101", "DATEDEBUT", QVariant(), "0101",
         "'0101' n'est pas une date valide pour le champ 'Date Début de la Période de Travail' "
         "(jj/mm/aaaa)."},
        {1, start, "ab01/01/2018", "DATEDEBUT", QDate(2018, 1, 1), "01/01/2018", ""}, // letters not taken
        {1, QStringLiteral("Revenu Imposable"), "24000", "REVENUIMPOSABLE", 24000.0, "24 000.000", ""},
        {1, QStringLiteral("Revenu Imposable"), "4850,5", "REVENUIMPOSABLE", 4850.5, "4 850.500", ""},
        {2, fee, "1234567.891", "MONTANTBRUT", 1234567.891, "1 234 567.891", ""},
        {2, fee, "12,5x", "MONTANTBRUT", 12.5, "12.500", ""},
    };
    for (const Case &c : cases) {
        AnnexEditWindow *w = addRow(c.annex);
        QWidget *field = w->editor(c.label);
        ASSERT_NE(field, nullptr) << c.label.toStdString();
        const QStringList messages = answerMessageBoxes(
            [&] {
                typeInto(field, QString::fromUtf8(c.typed));
                QTest::keyClick(field, Qt::Key_Return);
            },
            QMessageBox::Ok);
        const std::string where = std::string(c.typed);
        // An empty message string in the case means no message box is expected.
        EXPECT_EQ(messages, *c.message ? QStringList{QString::fromUtf8(c.message)} : QStringList()) << where;
        const QVariant stored = annexData(dm).annex(c.annex).value(QLatin1String(c.column));
        if (c.stored.isNull())
            EXPECT_TRUE(stored.isNull()) << where;
        else if (c.stored.typeId() == QMetaType::QDate)
            EXPECT_EQ(stored.toDate(), c.stored.toDate()) << where;
        else
            EXPECT_EQ(stored.toDouble(), c.stored.toDouble()) << where;
        EXPECT_EQ(qobject_cast<QLineEdit *>(field)->text(), QString::fromUtf8(c.shown)) << where;
        EXPECT_EQ(w->focusWidget() == field, *c.message != 0) << where; // a refused text keeps the focus
        // Empties the field so no refused text is left in it before the window is cancelled.
        typeInto(field, QString());
        QTest::keyClick(field, Qt::Key_Backspace);
        click(w, "Annuler");
    }
}

// An amount finer than its three decimals is kept when its field is left as shown; grids show amounts as
// the fields do.
TEST_F(AnnexEditWindowsTest, AmountsShowThreeDecimalsInFieldsAndGrids) {
    AnnexEditWindow *w = addRow(3);
    fillIdentity(w, 3);
    // Sets an amount with more decimals than the window shows, then reloads the fields to display
    // it.
    annexData(dm).iannexeiii.setValue(QStringLiteral("INTERETCAPITAUX"), 4.999995);
    w->loadFields();
    QWidget *field = w->editor(QStringLiteral("Intérêts des Autres Capitaux Mobiliers"));
    ASSERT_NE(field, nullptr);
    // 4.999995 is rounded to 5.000 for display only.
    EXPECT_EQ(qobject_cast<QLineEdit *>(field)->text(), QStringLiteral("5.000"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    // Leaving the field without changing its shown text keeps the exact stored value, not the
    // rounded 5.
    EXPECT_EQ(annexData(dm).iannexeiii.number(QStringLiteral("INTERETCAPITAUX")), 4.999995);
    click(w, "OK");
    // The grid is given caption and column pairs and shows the amount with the same three decimals
    // as the field.
    DatasetTableModel grid(annexData(dm).iannexeiii,
                           {{QStringLiteral("Capitaux"), QStringLiteral("INTERETCAPITAUX")},
                            {QStringLiteral("N°"), QStringLiteral("NUMEROORDRE")}});
    ASSERT_EQ(grid.rowCount(), 1);
    EXPECT_EQ(grid.displayText(0, 0), QStringLiteral("5.000"));
    EXPECT_EQ(grid.displayText(0, 1), QStringLiteral("1"));
    // The database also holds the unrounded value.
    EXPECT_EQ(scalar(QStringLiteral("select INTERETCAPITAUX from ANNEXEIII")).toDouble(), 4.999995);
}

// The calendar of a date field opens on the field's date, or else in the fiscal year, in French; a date
// chosen in it with the keys is the field's.
TEST_F(AnnexEditWindowsTest, DateCalendarOpensOnItsDateOrInTheFiscalYear) {
    AnnexEditWindow *w = addRow(1);
    auto *field =
        qobject_cast<DateLineEdit *>(w->editor(QStringLiteral("Date Fin de la Période de Travail")));
    ASSERT_NE(field, nullptr);
    // Each case opens the calendar with F4 on the end-date field and picks the next day with the
    // Right arrow and Enter.
    const struct {
        const char *typed;
        QDate opensOn;
        QDate chosen; // the day after, with the Right arrow and Enter
    } cases[] = {
        {"", QDate(2018, 12, 31), QDate(2019, 1, 1)}, // the fiscal year 2018 is over: its last day
        {"30/06/2018", QDate(2018, 6, 30), QDate(2018, 7, 1)},
    };
    for (const auto &c : cases) {
        typeInto(field, QString::fromUtf8(c.typed));
        // Backspace on the emptied field makes sure it holds no text before F4.
        if (!*c.typed)
            QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClick(field, Qt::Key_F4);
        QCalendarWidget *calendar = field->calendar();
        ASSERT_NE(calendar, nullptr) << c.typed;
        EXPECT_TRUE(calendar->isVisible());
        EXPECT_EQ(calendar->selectedDate(), c.opensOn) << c.typed;
        EXPECT_EQ(calendar->yearShown(), c.opensOn.year());
        EXPECT_EQ(calendar->locale().language(), QLocale::French);
        // The day grid inside the calendar is a QTableView, so arrow keys sent to it move the
        // selection.
        auto *days = calendar->findChild<QTableView *>();
        ASSERT_NE(days, nullptr);
        QTest::keyClick(days, Qt::Key_Right);
        QTest::keyClick(days, Qt::Key_Return);
        // Choosing a day closes the calendar; flushing deferred deletes lets calendar() then
        // return null.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(field->calendar(), nullptr) << c.typed;
        EXPECT_EQ(field->text(), c.chosen.toString(QStringLiteral("dd/MM/yyyy")));
        EXPECT_EQ(annexData(dm).iannexei.value(QStringLiteral("DATEFIN")).toDate(), c.chosen) << c.typed;
    }
    click(w, "Annuler");
}

// A padded text is shown and edited without its padding and saved padded to its column's width.
TEST_F(AnnexEditWindowsTest, PaddedNameEditedAndSaved) {
    AnnexEditWindow *w = addRow(2);
    fillIdentity(w, 2);
    enter(w, "Raison Sociale:", QStringLiteral("TRABELSI AMINE"));
    auto *name = qobject_cast<QLineEdit *>(w->editor(QStringLiteral("Raison Sociale:")));
    // The field shows the typed name without the blanks that pad it in the dataset to 40
    // characters.
    EXPECT_EQ(name->text(), QStringLiteral("TRABELSI AMINE"));
    EXPECT_EQ(annexData(dm).iannexeii.text(QStringLiteral("RAISONSOCIALE")),
              QStringLiteral("TRABELSI AMINE").leftJustified(40));
    // Appended to at its end, as the user does after a first entry: no blanks in between, no overflow.
    auto *address = qobject_cast<QLineEdit *>(w->editor(QStringLiteral("Dernière Adresse du Bénéficiaire")));
    enter(w, "Dernière Adresse du Bénéficiaire", QStringLiteral("RUE X"));
    // Text is appended at the end of the address. Without the padding in the field, the result
    // must fit without a message and without blanks in between.
    const QStringList messages = answerMessageBoxes(
        [&] {
            address->setFocus();
            QTest::keyClick(address, Qt::Key_End);
            QTest::keyClicks(address, QStringLiteral(" TUNIS"));
            QTest::keyClick(address, Qt::Key_Return);
        },
        QMessageBox::Ok);
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(address->text(), QStringLiteral("RUE X TUNIS"));
    click(w, "OK");
    // The address column is saved padded to 120 characters.
    EXPECT_EQ(scalar(QStringLiteral("select ADRESSE from ANNEXEII")).toString(),
              QStringLiteral("RUE X TUNIS").leftJustified(120));
    EXPECT_EQ(scalar(QStringLiteral("select RAISONSOCIALE from ANNEXEII")).toString(),
              QStringLiteral("TRABELSI AMINE").leftJustified(40));

    // Opened again on the saved row: the name from its beginning, without its blanks.
    annexData(dm).iannexeii.edit();
    AnnexEditWindow *again = newAnnexEditWindow(dm, 2, &owner);
    again->show();
    name = qobject_cast<QLineEdit *>(again->editor(QStringLiteral("Raison Sociale:")));
    EXPECT_EQ(name->text(), QStringLiteral("TRABELSI AMINE"));
    // The cursor starts at the beginning of the name rather than after it.
    EXPECT_EQ(name->cursorPosition(), 0);
    click(again, "Annuler");
}

// Enter on the last field reaches "OK", and Enter there accepts.
TEST_F(AnnexEditWindowsTest, EnterOnTheLastFieldReachesOk) {
    // Annexes 1, 3 and 6 are each walked to their last focusable field.
    for (const int annex : {1, 3, 6}) {
        AnnexEditWindow *w = addRow(annex);
        fillIdentity(w, annex);
        const AnnexColumn *last = nullptr;
        // The last field is the last column that is neither Hidden, NoTabStop nor a check box.
        for (const AnnexColumn &c : annexDefinition(annex).columns)
            if (!(c.flags & (Hidden | NoTabStop)) && c.field != AnnexField::Check)
                last = &c;
        ASSERT_NE(last, nullptr);
        QWidget *field = w->editor(QString::fromUtf8(last->label));
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Return);
        QPushButton *ok = w->button(QStringLiteral("OK"));
        EXPECT_TRUE(ok->hasFocus()) << annex;
        // Annex I's required name and address are not filled by fillIdentity, so only the focus on
        // "OK" is checked there.
        if (annex == 1) { // the name and address are still to be typed
            click(w, "Annuler");
            continue;
        }
        QPointer<AnnexEditWindow> guard(w);
        // Enter on the focused "OK" saves the row and destroys the window.
        QTest::keyClick(ok, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(guard.isNull()) << annex;
        EXPECT_EQ(rows(annex), 1) << annex;
    }
}

// A key already used is said in French with the captions and values of the key.
TEST_F(AnnexEditWindowsTest, DuplicateKeyMessage) {
    AnnexEditWindow *w = addRow(2);
    fillIdentity(w, 2);
    click(w, "OK");
    ASSERT_EQ(rows(2), 1);
    // A second row with the same identity is started.
    w = addRow(2);
    fillIdentity(w, 2);
    // The second row is given the first row's order number, 1, so its key matches the first row.
    enter(w, "N°Ordre:", QStringLiteral("1"));
    const QStringList messages = answerMessageBoxes([&] { click(w, "OK"); }, QMessageBox::Ok);
    // The message names each key field by its caption and shows its value.
    EXPECT_EQ(messages, QStringList{QStringLiteral(
                            "Un autre enregistrement a déjà les mêmes valeurs : 'Identité Déclarant' = "
                            "'1234567AM000', 'Exercice' = '2018', 'N°Ordre:' = '1'.")});
    EXPECT_TRUE(w->isVisible());
    click(w, "Annuler");
    // The refused row is not saved, so one row remains.
    EXPECT_EQ(rows(2), 1);
}

// A beneficiary picked in the list (F2 on an identity field, or the button) fills the identity fields:
// a third party in Annex II, an employee in Annex I.
TEST_F(AnnexEditWindowsTest, PickedBeneficiaryFillsTheIdentity) {
    // One third party and one employee are inserted, so each pick list's first row is the record
    // expected below.
    exec(QStringLiteral(
        "insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, NOMBENEFICIAIRE, "
        "ACTIVITE, ADRESSE) values (7, '1', '2', '0001234ABC000', 'STE BENI', 'NEGOCE', "
        "'AV. H. BOURGUIBA TUNIS')"));
    exec(QStringLiteral(
        "insert into PERSONNEL (MATRICULE, TYPEIDENTIFIANT, IDENTIFIANT, NOMPRENOM, "
        "EMPLOIOCCUPE, ADRESSE, ETATCIVIL, ENFANT, DATEDEBUT, DATEFIN) values ('M1', '2', "
        "'01234567', 'BEN SALAH ALI', 'COMPTABLE', 'SFAX', '2', 2, '2018-01-01', '2018-06-30')"));
    struct Case {
        int annex;
        const char *field; // where F2 is pressed
        // The columns the pick must fill, with text padded to each column's width.
        std::vector<std::pair<const char *, QVariant>> stored;
        const char *nameLabel;
        const char *nameShown;
    } cases[] = {
        {2,
         "Identifiant du Bénéficiaire:",
         {{"TYPEIDENTIFIANT", QStringLiteral("1")},
          {"PHYSIQUEMORALE", QStringLiteral("2")},
          {"IDENTIFIANTBENEFICIAIRE", QStringLiteral("0001234ABC000")},
          {"RAISONSOCIALE", QStringLiteral("STE BENI").leftJustified(40)},
          {"ACTIVITE", QStringLiteral("NEGOCE").leftJustified(40)},
          {"ADRESSE", QStringLiteral("AV. H. BOURGUIBA TUNIS").leftJustified(120)}},
         "Raison Sociale:",
         "STE BENI"},
        {1,
         "Nom & Prénom",
         {{"TYPEIDENTIFIANT", QStringLiteral("2")},
          {"IDENTIFIANTBENEFICIAIRE", QStringLiteral("01234567").leftJustified(13)},
          {"NOMPRENOM", QStringLiteral("BEN SALAH ALI").leftJustified(40)},
          {"EMPLOIOCCUPE", QStringLiteral("COMPTABLE").leftJustified(40)},
          {"ETATCIVIL", QStringLiteral("2")},
          {"ENFANT", 2},
          {"NBJOURS", 181.0}},
         "Nom & Prénom",
         "BEN SALAH ALI"},
    };
    // The list's first row chosen with a double click; a list still open after it is closed, so that the
    // expectations fail rather than wait.
    const auto choose = [](QWidget *modal) {
        // Only a SelectionDialog gets a choice; any other modal is just closed.
        auto *d = qobject_cast<SelectionDialog *>(modal);
        if (d) {
            QCoreApplication::processEvents();
            QTableView *grid = d->grid();
            // Column 1 of the first row is clicked, then double-clicked to choose it.
            const QPoint first = grid->visualRect(grid->model()->index(0, 1)).center();
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, first);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, first);
        }
        // Closing a list still open after the choice makes the expectations fail rather than wait.
        if (modal->isVisible())
            modal->close();
    };
    for (const Case &c : cases) {
        AnnexEditWindow *w = addRow(c.annex);
        QWidget *field = w->editor(QString::fromUtf8(c.field));
        ASSERT_NE(field, nullptr) << c.field;
        field->setFocus();
        // F2 on the identity field opens the list, and the handler given to withModals answers it.
        withModals([&] { QTest::keyClick(field, Qt::Key_F2); }, choose);
        const Dataset &ds = annexData(dm).annex(c.annex);
        for (const auto &[column, value] : c.stored)
            EXPECT_EQ(ds.value(QLatin1String(column)).toString(), value.toString()) << c.annex << column;
        EXPECT_EQ(qobject_cast<QLineEdit *>(w->editor(QString::fromUtf8(c.nameLabel)))->text(),
                  QString::fromUtf8(c.nameShown));
        click(w, "Annuler");
    }
    // The button does the same; a list closed without a choice changes nothing.
    AnnexEditWindow *w = addRow(3);
    // The button is found by its object name "pick".
    auto *pick = w->findChild<QPushButton *>(QStringLiteral("pick"));
    ASSERT_NE(pick, nullptr);
    EXPECT_EQ(pick->text(), QStringLiteral("Choisir parmi les tiers (F2)"));
    // Closing the list without a choice leaves the name column null.
    withModals([&] { QTest::mouseClick(pick, Qt::LeftButton); }, [](QWidget *modal) { modal->close(); });
    EXPECT_TRUE(annexData(dm).iannexeiii.isNull(QStringLiteral("RAISONSOCIALE")));
    withModals([&] { QTest::mouseClick(pick, Qt::LeftButton); }, choose);
    EXPECT_EQ(annexData(dm).iannexeiii.text(QStringLiteral("RAISONSOCIALE")).trimmed(),
              QStringLiteral("STE BENI"));
    click(w, "Annuler");
}

// Qt's own dialogs speak French: the buttons of a file dialog and of a message box.
TEST(FrenchTranslations, QtDialogsSpeakFrench) {
    QFileDialog files(nullptr, QStringLiteral("Dossier"));
    // Forces Qt's own widget dialog so its button box can be found among its children.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setAcceptMode(QFileDialog::AcceptSave);
    files.show();
    auto *buttons = files.findChild<QDialogButtonBox *>();
    ASSERT_NE(buttons, nullptr);
    ASSERT_NE(buttons->button(QDialogButtonBox::Cancel), nullptr);
    EXPECT_EQ(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Annuler"));
    EXPECT_EQ(buttons->button(QDialogButtonBox::Save)->text(), QStringLiteral("&Enregistrer"));
    files.close();
    QMessageBox box(QMessageBox::Question, QStringLiteral("Confirmation"), QStringLiteral("?"),
                    QMessageBox::Yes | QMessageBox::No);
    // The message box's Yes and No buttons are checked for their French captions with
    // accelerators.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text(), QStringLiteral("&Oui"));
    EXPECT_EQ(box.button(QMessageBox::No)->text(), QStringLiteral("&Non"));
}

} // namespace

namespace {

// Enter walks Annex II's edit window from its first field to "OK", check boxes included; F10 pressed while a
// button has the focus confirms the entry, which "fermer" then keeps.
TEST_F(AnnexEditWindowsTest, EnterWalksAnnexIIToOkAndF10WorksFromAButton) {
    AnnexEditWindow *w = addRow(2);
    fillIdentity(w, 2);
    QPushButton *ok = w->button(QStringLiteral("OK"));
    ASSERT_NE(ok, nullptr);
    QStringList passed;
    // At most 60 Enter presses, so a window where Enter never reaches "OK" ends the loop instead
    // of hanging.
    for (int step = 0; step < 60 && !ok->hasFocus(); ++step) {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Records each check box Enter passes through, so both Annex II boxes can be shown to be
        // in the walk.
        if (auto *check = qobject_cast<QCheckBox *>(focus)) {
            passed << check->text();
        }
        QTest::keyClick(focus, Qt::Key_Return);
    }
    EXPECT_TRUE(ok->hasFocus());
    EXPECT_TRUE(passed.contains(QStringLiteral("Opérateurs Téléphoniques")))
        << passed.join(QLatin1Char(',')).toStdString();
    EXPECT_TRUE(passed.contains(QStringLiteral("Action et Part Sociale")))
        << passed.join(QLatin1Char(',')).toStdString();

    // F10 on the focused "OK" button, then "fermer": the row is kept.
    QTest::keyClick(ok, Qt::Key_F10);
    QPointer<AnnexEditWindow> guard(w);
    click(w, "fermer");
    EXPECT_TRUE(guard.isNull());
    EXPECT_EQ(rows(2), 1);
}

} // namespace
