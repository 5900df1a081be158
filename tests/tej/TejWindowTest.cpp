#include "tej/windows/TejWindow.h"
#include "tej/windows/TejFormDialog.h"
#include "tej/windows/TejLineDialog.h"
#include "tej/windows/TejThirdPartyDialog.h"
#include "tests/app/MainWindowFixture.h"

#include <QTemporaryDir>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QTableWidget>

class TejWindowTest : public MainWindowFixture {
protected:
    TejWindowTest() {
        exec(QStringLiteral(
            "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
            "EXERCICE, ACTIVEON) values ('0001238', 'L', 'M', '000', 'SOCIETE TEJ', 2026, 'O')"));
        exec(
            QStringLiteral("insert into TEJTIERS (CODE, EMAIL, TELEPHONE) values (1, 'a@b.tn', '71000000')"));
        for (int n = 1; n <= 2; ++n) {
            exec(QStringLiteral(
                     "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, DATERETENUE, "
                     "TYPEIDENTIFIANT, IDENTIFIANT, PHYSIQUEMORALE, NOMBENEFICIARE, ADRESSE) values "
                     "('0001238LM000', '2026', %1, %1, '2026-03-0%1', '1', '1234567A', '2', 'TIERS %1', "
                     "'SFAX')")
                     .arg(n));
            exec(QStringLiteral(
                     "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, "
                     "MONTANTBRUT, TAUX, MONTANTRETENUE) values ('0001238LM000', '2026', %1, 4, %1, "
                     "1000, 15, 150)")
                     .arg(n));
        }
    }
    static void typeInto(QWidget *w, const QString &text) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w, text);
    }
    QTemporaryDir folder;
};

// Month and year typed, the folder typed, "Générer" pressed: the ready header goes, the other is listed.
TEST_F(TejWindowTest, GenerateFromTheWindowWithKeys) {
    registerTejWindows(registry);
    showFrame();
    frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    clickRibbon(QStringLiteral("Retenues Quotidiènnes"), QStringLiteral("Certificats électroniques (TEJ)"));
    auto *w = frame->findChild<TFrmtej *>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Certificats électroniques (TEJ)"));

    typeInto(w->monthField(), QStringLiteral("3"));
    QTest::keyClick(w->monthField(), Qt::Key_Tab);
    typeInto(w->yearField(), QStringLiteral("2026"));
    QTest::keyClick(w->yearField(), Qt::Key_Tab);
    ASSERT_EQ(w->headersGrid()->rowCount(), 2);
    EXPECT_EQ(w->headersGrid()->item(0, 5)->text(), QStringLiteral("Prêt"));
    EXPECT_TRUE(w->headersGrid()->item(1, 5)->text().startsWith(QStringLiteral("Manque : E-mail")))
        << w->headersGrid()->item(1, 5)->text().toStdString();

    QTest::keyClicks(QApplication::focusWidget(), folder.path());
    ASSERT_EQ(w->folderField()->text(), folder.path());
    QTest::keyClick(w->folderField(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), w->generateButton());
    QTest::keyClick(w->generateButton(), Qt::Key_Space);

    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("0001238L-2026-03-0.xml"))));
    const QString status = w->statusLabel()->text();
    EXPECT_TRUE(
        status.startsWith(QStringLiteral("Fichier écrit : 0001238L-2026-03-0.xml (1 certificat ajouté)")))
        << status.toStdString();
    EXPECT_TRUE(status.contains(QStringLiteral("1 en-tête laissé de côté")));
    EXPECT_TRUE(status.contains(QStringLiteral("N°Ordre 2 (2026) TIERS 2 : E-mail")));
    EXPECT_EQ(w->headersGrid()->item(0, 5)->text(), QStringLiteral("Envoyé (2026-000001)"));

    // Changed after being sent: shown so, and carried by the rectificative file.
    exec(QStringLiteral("update RTENUEALASOURCE set MONTANTBRUT = 2000, MONTANTRETENUE = 300 where NUMERO = 1"));
    w->refresh();
    EXPECT_TRUE(w->headersGrid()->item(0, 5)->text().startsWith(
        QStringLiteral("Modifié depuis l'envoi (2026-000001)")));
    w->rectificativeButton()->setFocus();
    QTest::keyClick(w->rectificativeButton(), Qt::Key_Space);
    EXPECT_TRUE(QFile::exists(QDir(folder.path()).filePath(QStringLiteral("0001238L-2026-03-1.xml"))))
        << w->statusLabel()->text().toStdString();
    EXPECT_EQ(w->headersGrid()->item(0, 5)->text(), QStringLiteral("Envoyé (2026-000001)"));
}

// The line's dialog and the third party's dialog, typed into: a wrong value is named and nothing saved,
// then the right values are saved by F10.
TEST_F(TejWindowTest, LineAndThirdPartyDialogsCheckThenSave) {
    std::unique_ptr<TejFormDialog> line(
        newTejLineDialog(nullptr, dm, {QStringLiteral("0001238LM000"), QStringLiteral("2026"), 1, 4}));
    ASSERT_NE(line, nullptr);
    line->show();
    line->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(line.get()));
    typeInto(line->field(QStringLiteral("Taux TVA %")), QStringLiteral("19"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1 500,000")); // above the gross of 1000
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("RS2_000002"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2025"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_TRUE(line->isVisible());
    EXPECT_TRUE(line->problemsLabel()->text().startsWith(QStringLiteral("Montant TVA")));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TEJLIGNE")).toInt(), 0);
    typeInto(line->field(QStringLiteral("Montant TVA")), QStringLiteral("159,664"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_FALSE(line->isVisible());
    EXPECT_EQ(
        scalar(QStringLiteral("select CODEOPERATION || '/' || ANNEEFACTURATION || '/' || CNPC || PCHARGE "
                              "from TEJLIGNE"))
            .toString(),
        QStringLiteral("RS2_000002/2025/00"));
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select TAUXTVA from TEJLIGNE")).toDouble(), 19);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select MONTANTTVA from TEJLIGNE")).toDouble(), 159.664);

    std::unique_ptr<TejFormDialog> tiers(newTejThirdPartyDialog(nullptr, dm, 2, QStringLiteral("2")));
    tiers->show();
    tiers->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(tiers.get()));
    typeInto(tiers->field(QStringLiteral("E-mail")), QStringLiteral("nom@domaine"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("98 765 432"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    const QString problems = tiers->problemsLabel()->text();
    EXPECT_TRUE(problems.contains(QStringLiteral("E-mail : « nom@domaine »")) &&
                problems.contains(QStringLiteral("Date de naissance")))
        << problems.toStdString();
    typeInto(tiers->field(QStringLiteral("E-mail")), QStringLiteral("nom@domaine.tn"));
    typeInto(tiers->field(QStringLiteral("Date de naissance")), QStringLiteral("17/05/1980"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10);
    EXPECT_FALSE(tiers->isVisible()) << tiers->problemsLabel()->text().toStdString();
    EXPECT_EQ(
        scalar(QStringLiteral("select EMAIL || '/' || TELEPHONE from TEJTIERS where CODE = 2")).toString(),
        QStringLiteral("nom@domaine.tn/98 765 432"));
}
