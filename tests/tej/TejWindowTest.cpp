/*
 * Drives the certificates window, the codes window and the line and third-party dialogs with key
 * presses, as a user would, then checks grid statuses, written files, message boxes and database
 * rows. The fixture seeds one company, three third parties and two March 2026 headers with one
 * line each; only third party 1 gets an e-mail and a phone. Each test opens its window from the
 * ribbon or builds a dialog directly. `typeInto` replaces a field's whole text. `fillForm` hands
 * each modal form that `withModals` reports to the test's own steps.
 */
#include "tej/windows/TejWindow.h"
#include "app/windows/SubsystemWindows.h"
#include "data/Dataset.h"
#include "reference/ReferenceData.h"
#include "reference/windows/ReferenceWindows.h"
#include "tej/windows/TejFormDialog.h"
#include "tej/windows/TejLineDialog.h"
#include "tej/windows/TejThirdPartyDialog.h"
#include "tej/windows/TejTypeCodesWindow.h"
#include "tests/app/MainWindowFixture.h"
#include "ui/WindowExtensions.h"

#include <QTemporaryDir>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

// Each test starts from the rows its constructor inserts, on top of what MainWindowFixture
// provides.
class TejWindowTest : public MainWindowFixture {
protected:
    // The headers' CODESOCIETE '0001238LM000' is the company's IDENTIFIANT, CLE, CATEGORIE and
    // ETABSECONDAIRE written end to end.
    TejWindowTest() {
        exec(QStringLiteral(
            "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
            "EXERCICE, ACTIVEON) values ('0001238', 'L', 'M', '000', 'SOCIETE TEJ', 2026, 'O')"));
        // The third parties of the headers, whose TEJ data follow them.
        for (int code = 1; code <= 3; ++code)
            exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (%1, 'TIERS %1')")
                     .arg(code));
        // Only third party 1 has a TEJTIERS row, so the header of third party 2 is the one later
        // shown as lacking its e-mail.
        exec(
            QStringLiteral("insert into TEJTIERS (CODE, EMAIL, TELEPHONE) values (1, 'a@b.tn', '71000000')"));
        // Header n has NUMERO and CODE n, and its date is '2026-03-0' followed by n: the 1st and
        // the 2nd of March.
        for (int n = 1; n <= 2; ++n) {
            exec(QStringLiteral(
                     "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, DATERETENUE, "
                     "TYPEIDENTIFIANT, IDENTIFIANT, PHYSIQUEMORALE, NOMBENEFICIARE, ADRESSE) values "
                     "('0001238LM000', '2026', %1, %1, '2026-03-0%1', '1', '1234567A', '2', 'TIERS %1', "
                     "'SFAX')")
                     .arg(n));
            // Each header gets one line of type 4: gross 1000 at rate 15, withheld 150 (1000 × 15
            // % = 150).
            exec(QStringLiteral(
                     "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, "
                     "MONTANTBRUT, TAUX, MONTANTRETENUE) values ('0001238LM000', '2026', %1, 4, %1, "
                     "1000, 15, 150)")
                     .arg(n));
        }
    }
    // Giving focus first sends the keys to this widget, and Ctrl+A selects any text already there,
    // so the typed text replaces it instead of being added to it.
    static void typeInto(QWidget *w, const QString &text) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
    }
    // The output folder for generated files, removed along with the fixture.
    QTemporaryDir folder;
};

// Month and year typed, the folder typed, "Générer" pressed: the ready header goes, the other is listed.
TEST_F(TejWindowTest, GenerateFromTheWindowWithKeys) {
    // Without this registration the ribbon entry clicked below would open nothing.
    registerTejWindows(registry);
    showFrame().resize(1366, 768); // a laptop's screen

    // Key events reach only an active window's focus widget, so each test waits for activation
    // before typing.
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    clickRibbon(QStringLiteral("Retenues Quotidiènnes"), QStringLiteral("Certificats électroniques (TEJ)"));
    auto *w = frame->findChild<TFrmtej *>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Certificats électroniques (TEJ)"));
    // Opened at a readable width on its first field.
    EXPECT_GE(w->width(), 800);
    // Typing relies on this initial focus; the Tabs below then follow the window's tab order.
    EXPECT_TRUE(w->monthField()->hasFocus());

    typeInto(w->monthField(), QStringLiteral("3"));
    QTest::keyClick(w->monthField(), Qt::Key_Tab);
    typeInto(w->yearField(), QStringLiteral("2026"));
    QTest::keyClick(w->yearField(), Qt::Key_Tab);
    // Leaving the year with Tab loads that month's headers: the two seeded for March 2026.
    ASSERT_EQ(w->headersGrid()->rowCount(), 2);
    // Column 5 holds each header's status: ready, or the list of data it lacks.
    EXPECT_EQ(w->headersGrid()->item(0, 5)->text(), QStringLiteral("Prêt"));
    EXPECT_TRUE(w->headersGrid()->item(1, 5)->text().startsWith(QStringLiteral("Manque : E-mail")))
        << w->headersGrid()->item(1, 5)->text().toStdString();

    // After the year's Tab, focus has moved to the folder field, which the next check confirms.
    QTest::keyClicks(QApplication::focusWidget(), folder.path());
    ASSERT_EQ(w->folderField()->text(), folder.path());
    QTest::keyClick(w->folderField(), Qt::Key_Tab);
    // The tab order leads from the folder field straight to the generate button.
    ASSERT_EQ(QApplication::focusWidget(), w->generateButton());
    QTest::keyClick(w->generateButton(), Qt::Key_Space);

    // The first sending goes to folder "envoi-1" with file suffix 0; the rectificative sending
    // below goes to "envoi-2" with suffix 1.
    EXPECT_TRUE(QFile::exists(
        QDir(folder.path()).filePath(QStringLiteral("0001238L-2026-03-envoi-1/0001238L-2026-03-0.xml"))));
    const QString status = w->statusLabel()->text();
    EXPECT_TRUE(
        status.startsWith(QStringLiteral("Fichier écrit : 0001238L-2026-03-0.xml (1 certificat ajouté)")))
        << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("1 en-tête laissé de côté")));
    EXPECT_TRUE(status.contains(QStringLiteral("N°Ordre 2 (2026) TIERS 2 : E-mail")));
    EXPECT_EQ(w->headersGrid()->item(0, 5)->text(), QStringLiteral("À déposer (2026-000001)"));
    // This passes when the status is empty or the deposited button is enabled.
    EXPECT_TRUE(w->statusLabel()->text().isEmpty() || w->depositedButton()->isEnabled());

    // Deposited by the user's word, then changed: shown so, and carried by the rectificative file.
    w->depositedButton()->setFocus();
    // Once a header is marked deposited, the button turns disabled, as the check below shows.
    QTest::keyClick(w->depositedButton(), Qt::Key_Space);
    EXPECT_TRUE(w->statusLabel()->text().contains(QStringLiteral("marqué déposé")))
        << w->statusLabel()->text().toStdString();
    EXPECT_EQ(w->headersGrid()->item(0, 5)->text(), QStringLiteral("Déposé (2026-000001)"));
    EXPECT_FALSE(w->depositedButton()->isEnabled());
    // Changes header 1's line after its deposit; 2000 and 300 keep the same 15 % rate.
    exec(QStringLiteral(
        "update RTENUEALASOURCE set MONTANTBRUT = 2000, MONTANTRETENUE = 300 where NUMERO = 1"));
    // The window rereads the database only when told; refresh is what brings the change to the
    // grid.
    w->refresh();
    EXPECT_TRUE(w->headersGrid()->item(0, 5)->text().startsWith(
        QStringLiteral("Modifié depuis le dépôt (2026-000001)")));
    EXPECT_TRUE(w->statusLabel()->text().contains(QStringLiteral("le prochain sera rectificatif")))
        << w->statusLabel()->text().toStdString();
    // The second generation writes the rectificative file of sending 2, and the header then awaits
    // its correction's deposit.
    w->generateButton()->setFocus();
    QTest::keyClick(w->generateButton(), Qt::Key_Space);
    EXPECT_TRUE(QFile::exists(
        QDir(folder.path()).filePath(QStringLiteral("0001238L-2026-03-envoi-2/0001238L-2026-03-1.xml"))))
        << w->statusLabel()->text().toStdString();
    EXPECT_EQ(w->headersGrid()->item(0, 5)->text(), QStringLiteral("Correction à déposer (2026-000001)"));
}

// The line's dialog and the third party's dialog, typed into: a wrong value is named and nothing saved,
// then the right values are saved by F10.
// In the third-party window, with TEJ installed: a tax number or a CIN the platform would refuse is refused
// at saving, naming the field; a tax number's key letter that differs from the usual rule is a warning when
// the field is left, and the third party is saved all the same.
TEST_F(TejWindowTest, TheThirdPartyWindowChecksTheIdentifierItsTypeAsks) {
    // Installs the subsystem windows with the global extensions; the last line clears those
    // extensions so later tests do not inherit them.
    installSubsystemWindows(registry, WindowExtensions::global());
    const QString field = QStringLiteral("Identifiant du Bénéficiaire");
    // For each identifier type and typed value: the message expected on leaving the field and the
    // one expected on pressing OK, an empty string meaning no message. Type "2" wants exactly 8
    // digits, so "1234567" (7) and "0123456A" (a letter) are refused. Type "1" wants 7 digits and
    // a key letter, so "123456AM000" (6 digits) is refused, while "0000123MAM000" only draws a
    // warning because the usual rule gives L.
    const struct {
        const char *type, *identifier;
        QString warning, refusal;
    } cases[] = {
        {"2", "1234567", {}, field + QStringLiteral(" : « 1234567 » doit compter exactement 8 chiffres.")},
        {"2", "0123456A", {}, field + QStringLiteral(" : « 0123456A » doit compter exactement 8 chiffres.")},
        {"1",
         "123456AM000",
         {},
         field + QStringLiteral(" : « 123456AM000 » doit commencer par 7 chiffres suivis de la lettre clé.")},
        {"1",
         "0000123MAM000",
         field + QStringLiteral(" : la lettre clé de 0000123 devrait être L selon la règle d'usage, non M ; "
                                "vérifiez-la (simple avertissement)."),
         {}},
        {"1", "0000123LAM000", {}, {}},
        {"2", "01234567", {}, {}},
        {"3", "X1", {}, {}}, // other types are not the platform's identifiers checked here
    };
    // Each case appends a new row to the third-party dataset before its window opens, so the
    // window edits that row.
    Dataset &tiers = referenceData(dm).Itiers;
    tiers.open();
    // Codes are incremented before use, so the first case gets code 11.
    int code = 10;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.identifier);
        tiers.append();
        tiers.setValue(QStringLiteral("CODE"), ++code);
        tiers.setValue(QStringLiteral("TYPEIDENTIFIANT"), QLatin1String(c.type));
        tiers.setValue(QStringLiteral("NOMBENEFICIAIRE"), QStringLiteral("TIERS %1").arg(code));
        // WA_DeleteOnClose makes the closed window schedule its own deletion; sending
        // DeferredDelete at the loop's end carries it out before the next case opens.
        auto *window = new TFrmtiersmaj(dm);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        window->loadFields();
        QWidget *identifier = window->editor(field);
        ASSERT_NE(identifier, nullptr);
        // acceptMessageBoxes returns the texts of the boxes shown while its function runs; Return
        // leaves the field, which is when the key-letter warning appears.
        const QStringList warnings = acceptMessageBoxes([&] {
            typeInto(identifier, QLatin1String(c.identifier));
            QTest::keyClick(identifier, Qt::Key_Return);
        });
        EXPECT_EQ(warnings, c.warning.isEmpty() ? QStringList() : QStringList{c.warning});
        const QStringList refusals =
            acceptMessageBoxes([&] { window->button(QStringLiteral("OK"))->click(); });
        EXPECT_EQ(refusals, c.refusal.isEmpty() ? QStringList() : QStringList{c.refusal});
        // The row reaches TIERS only when nothing was refused: a count of 1 if saved, 0 if
        // refused.
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from TIERS where CODE = %1").arg(code)).toInt(),
                  c.refusal.isEmpty() ? 1 : 0);
        // A refused save leaves the window open; cancelling it keeps the next case from meeting
        // it.
        if (!c.refusal.isEmpty()) {
            EXPECT_TRUE(window->isVisible());
            window->button(QStringLiteral("Annuler"))->click();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    WindowExtensions::global().clear();
}

// The key (company, year 2026, 1, 4) matches header 1 and its line of type 4 from the fixture.
TEST_F(TejWindowTest, LineAndThirdPartyDialogsCheckThenSave) {
    std::unique_ptr<TejFormDialog> line(
        newTejLineDialog(nullptr, dm, {QStringLiteral("0001238LM000"), QStringLiteral("2026"), 1, 4}));
    ASSERT_NE(line, nullptr);
    line->show();
    line->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(line.get()));
    // Each dialog opens on its first field and fits a 1366 x 768 screen.
    EXPECT_EQ(QApplication::focusWidget(), line->field(QStringLiteral("Taux TVA %")));
    EXPECT_LE(line->frameGeometry().width(), 1366);
    // Return moves on through the fields: rate, VAT amount, operation code, billing year. F10 then
    // saves.
    typeInto(line->field(QStringLiteral("Taux TVA %")), QStringLiteral("19"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1 500,000")); // above the gross of 1000
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("RS2_000002"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2025"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    // A refused save keeps the dialog open, names the VAT amount first and writes no TEJLIGNE row.
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->problemsLabel()->text().startsWith(QStringLiteral("Montant TVA")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TEJLIGNE")).toInt(), 0);
    typeInto(line->field(QStringLiteral("Montant TVA")), QStringLiteral("159,664"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_FALSE(line->isVisible());
    // The untyped CNPC and PCHARGE fields are stored so that the two together read "00".
    EXPECT_EQ(
        scalar(QStringLiteral("select CODEOPERATION || '/' || ANNEEFACTURATION || '/' || CNPC || PCHARGE "
                              "from TEJLIGNE"))
            .toString(),
        QStringLiteral("RS2_000002/2025/00"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select TAUXTVA from TEJLIGNE")).toDouble(), 19);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select MONTANTTVA from TEJLIGNE")).toDouble(), 159.664);

    // Third party 2 has no TEJTIERS row yet, so saving this dialog creates it.
    std::unique_ptr<TejFormDialog> tiers(newTejThirdPartyDialog(nullptr, dm, 2, QStringLiteral("2")));
    tiers->show();
    tiers->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tiers.get()));
    EXPECT_EQ(QApplication::focusWidget(), tiers->field(QStringLiteral("E-mail")));
    typeInto(tiers->field(QStringLiteral("E-mail")), QStringLiteral("nom@domaine"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("98 765 432"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    const QString problems = tiers->problemsLabel()->text();
    // The first F10 names both the invalid e-mail and the birth date left empty.
    EXPECT_TRUE(problems.contains(QStringLiteral("E-mail : « nom@domaine »")) &&
                problems.contains(QStringLiteral("Date de naissance")))
        << problems.toStdString();
    typeInto(tiers->field(QStringLiteral("E-mail")), QStringLiteral("nom@domaine.tn"));
    // A date typed wrong is refused as every date field refuses it; typed without its slashes, it is taken.
    typeInto(tiers->field(QStringLiteral("Date de naissance")), QStringLiteral("31021980"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_TRUE(tiers->problemsLabel()->text().contains(
        QStringLiteral("'31021980' n'est pas une date valide pour le champ 'Date de naissance'")))
        << tiers->problemsLabel()->text().toStdString();
    // "12061965" is read as 12/06/1965, which the stored date confirms.
    typeInto(tiers->field(QStringLiteral("Date de naissance")), QStringLiteral("12061965"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_FALSE(tiers->isVisible()) << tiers->problemsLabel()->text().toStdString();
    EXPECT_EQ(scalar(QStringLiteral("select DATENAISSANCE from TEJTIERS where CODE = 2")).toDate(),
              QDate(1965, 6, 12));
    EXPECT_EQ(
        scalar(QStringLiteral("select EMAIL || '/' || TELEPHONE from TEJTIERS where CODE = 2")).toString(),
        QStringLiteral("nom@domaine.tn/98 765 432"));
}

namespace {

// Hands the form of the codes that has just opened, active, to `fill`, and closes it when `fill` left it
// open so that a failing test does not wait for it.
void fillForm(QWidget *modal, const std::function<void(TejFormDialog *)> &fill) {
    // Any other modal fails the expectation and is closed, so withModals is not left waiting on
    // it.
    auto *form = qobject_cast<TejFormDialog *>(modal);
    EXPECT_NE(form, nullptr);
    if (!form) {
        modal->close();
        return;
    }
    // Activation lets the keys typed by `fill` reach the form.
    form->activateWindow();
    fill(form);
    // A form the test failed to close is rejected here instead of blocking the test.
    if (form->isVisible())
        form->reject();
}

} // namespace

// From the certificates window: the codes window opened by its button, a row added for type 6 with keys,
// an unknown code refused and named first; the header whose line is of type 6 then becomes ready.
TEST_F(TejWindowTest, CodesWindowAddsTheMissingTypeAndTheHeaderBecomesReady) {
    // A third header, for third party 1 (which has contact data), dated 5 March 2026.
    exec(QStringLiteral(
        "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, DATERETENUE, "
        "TYPEIDENTIFIANT, "
        "IDENTIFIANT, PHYSIQUEMORALE, NOMBENEFICIARE, ADRESSE) values ('0001238LM000', '2026', 3, 1, "
        "'2026-03-05', '1', '1234567A', '2', 'TIERS 3', 'SFAX')"));
    // Its line is of type 6 (1000 at 5 %, 50 withheld), a type with no operation code in the list
    // yet.
    exec(
        QStringLiteral("insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, "
                       "MONTANTBRUT, TAUX, MONTANTRETENUE) values ('0001238LM000', '2026', 3, 6, 1, 1000, 5, "
                       "50)"));
    registerTejWindows(registry);
    showFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    clickRibbon(QStringLiteral("Retenues Quotidiènnes"), QStringLiteral("Certificats électroniques (TEJ)"));
    auto *tej = frame->findChild<TFrmtej *>();
    ASSERT_NE(tej, nullptr);
    typeInto(tej->monthField(), QStringLiteral("3"));
    QTest::keyClick(tej->monthField(), Qt::Key_Tab);
    typeInto(tej->yearField(), QStringLiteral("2026"));
    QTest::keyClick(tej->yearField(), Qt::Key_Tab);
    // The new header comes third, so its status is at row 2.
    ASSERT_EQ(tej->headersGrid()->rowCount(), 3);
    EXPECT_EQ(tej->headersGrid()->item(2, 5)->text(),
              QStringLiteral("Manque : Ligne du type 6 : aucun code d'opération TEJ pour ce type ; "
                             "choisissez-le."));

    tej->codesButton()->setFocus();
    QTest::keyClick(tej->codesButton(), Qt::Key_Space);
    // The codes window opened by the button is found among the frame's children.
    auto *codes = frame->findChild<TFrmtejcodes *>();
    ASSERT_NE(codes, nullptr);
    EXPECT_EQ(codes->windowTitle(), QStringLiteral("Codes d'opération TEJ"));
    const int before = codes->codesGrid()->rowCount();

    QStringList problems;
    bool refusedStillOpen = false;
    // The first function presses Insert, which opens the form; the second gets each modal that
    // appears while it runs.
    withModals([&] { QTest::keyClick(codes->codesGrid(), Qt::Key_Insert); },
               [&](QWidget *modal) {
                   fillForm(modal, [&](TejFormDialog *form) {
                       // The form opens on its first field and fits a 1366 x 768 screen, however long
                       // the codes' labels.
                       EXPECT_EQ(form->focusWidget(), form->field(QStringLiteral("N°Type")));
                       EXPECT_LE(form->frameGeometry().width(), 1366);
                       // "Cas" and "Nature" keep their first choices: any case, an operation.
                       QWidget *code = form->field(QStringLiteral("Code opération"));
                       // An unknown code is tried first so the refusal can be seen, then the valid
                       // one is saved.
                       typeInto(form->field(QStringLiteral("N°Type")), QStringLiteral("6"));
                       typeInto(code, QStringLiteral("RS9_999999"));
                       QTest::keyClick(code, Qt::Key_F10);
                       problems << form->problemsLabel()->text();
                       // A refused form must still be open for the second attempt to happen in it.
                       refusedStillOpen = form->isVisible();
                       typeInto(code, QStringLiteral("RS9_000001"));
                       QTest::keyClick(code, Qt::Key_F10);
                       problems << form->problemsLabel()->text();
                   });
               });
    // The second entry is empty because the save succeeded, leaving no problem listed.
    ASSERT_EQ(problems.size(), 2);
    EXPECT_EQ(
        problems.at(0),
        QStringLiteral("Code opération : « RS9_999999 » n'est pas un code d'opération de la liste TEJ."));
    EXPECT_TRUE(refusedStillOpen);
    EXPECT_EQ(problems.at(1), QString());
    // The form's default case and nature are stored as '-' and 'O', just ahead of the code.
    EXPECT_EQ(scalar(QStringLiteral("select CAS || NATURE || CODEOPERATION from TEJTYPEOPERATION where "
                                    "NUMEROTYPE = 6"))
                  .toString(),
              QStringLiteral("-ORS9_000001"));
    // The new row is counted in the grid and becomes its current row.
    ASSERT_EQ(codes->codesGrid()->rowCount(), before + 1);
    const int row = codes->codesGrid()->currentRow();
    EXPECT_EQ(codes->codesGrid()->item(row, 0)->text(), QStringLiteral("6"));
    EXPECT_EQ(codes->codesGrid()->item(row, 4)->text(), QStringLiteral("RS9_000001"));
    EXPECT_FALSE(codes->codesGrid()->item(row, 5)->text().isEmpty());
    // The certificates window shows the header as ready without being refreshed by the test.
    EXPECT_EQ(tej->headersGrid()->item(2, 5)->text(), QStringLiteral("Prêt"));
}

// From the ribbon: a code changed with Enter on its row, then a row deleted with Delete and confirmed.
TEST_F(TejWindowTest, CodesWindowChangesAndDeletesWithKeys) {
    registerTejWindows(registry);
    showFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    // This time the codes window is opened straight from the ribbon.
    clickRibbon(QStringLiteral("Retenues Quotidiènnes"), QStringLiteral("Codes d'opération TEJ"));
    auto *codes = frame->findChild<TFrmtejcodes *>();
    ASSERT_NE(codes, nullptr);
    QTableWidget *grid = codes->codesGrid();
    grid->setFocus();
    // Moves down until it reaches the first row of type 4, or stops at the last row.
    while (grid->item(grid->currentRow(), 0)->text() != QLatin1String("4") &&
           grid->currentRow() + 1 < grid->rowCount())
        QTest::keyClick(grid, Qt::Key_Down);
    ASSERT_EQ(grid->item(grid->currentRow(), 0)->text(), QStringLiteral("4"));
    EXPECT_EQ(grid->item(grid->currentRow(), 3)->text(), QStringLiteral("Opération"));

    QString shownCode;
    // Return on a row opens the change form for that row.
    withModals(
        [&] { QTest::keyClick(grid, Qt::Key_Return); },
        [&](QWidget *modal) {
            fillForm(modal, [&](TejFormDialog *form) {
                // The combo box shows the stored code followed by " - " and its label.
                shownCode =
                    qobject_cast<QComboBox *>(form->field(QStringLiteral("Code opération")))->currentText();
                QWidget *code = form->field(QStringLiteral("Code opération"));
                typeInto(code, QStringLiteral("RS2_000002"));
                QTest::keyClick(code, Qt::Key_F10);
            });
        });
    EXPECT_TRUE(shownCode.startsWith(QStringLiteral("RS2_000001 - "))) << shownCode.toStdString();
    // Only the row of type 4 with case '-' carries the new code.
    EXPECT_EQ(scalar(QStringLiteral(
                  "select CODEOPERATION from TEJTYPEOPERATION where NUMEROTYPE = 4 and CAS = '-'")),
              QStringLiteral("RS2_000002"));
    EXPECT_EQ(grid->item(grid->currentRow(), 4)->text(), QStringLiteral("RS2_000002"));

    // answerMessageBoxes answers Yes to each box and returns the texts; exactly one confirmation
    // is asked.
    const QStringList asked =
        answerMessageBoxes([&] { QTest::keyClick(grid, Qt::Key_Delete); }, QMessageBox::Yes);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from TEJTYPEOPERATION where NUMEROTYPE = 4 and CAS = '-'"))
            .toInt(),
        0);
    // The next row comes current: the rents of the same type.
    EXPECT_TRUE(grid->item(grid->currentRow(), 2)->text().startsWith(QStringLiteral("L: ")))
        << grid->item(grid->currentRow(), 2)->text().toStdString();
}
