#include "tests/app/MainWindowFixture.h"

#include "annexes/windows/AnnexBrowseWindow.h"
#include "annexes/windows/TFrmcreationannexes.h"

#include <QDateEdit>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

const QString kTools = QStringLiteral("Traitements et Outils");
const QString kCommand = QStringLiteral("Créations Annexes à partir des Retenues Quotidiènnes");

// The creation window opened by its command over a journal of the marked company, its dates typed in.
class CreationWindowTest : public MainWindowFixture {
protected:
    void SetUp() override {
        registerAnnexWindows(registry);
        exec(QStringLiteral("insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, "
                            "RAISON_SOCIALE, EXERCICE, ACTIVEON) values ('1234567', 'A', 'M', '000', "
                            "'MARQUEE', 2018, 'O')"));
        exec(QStringLiteral("insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, "
                            "NOMBENEFICIAIRE, ACTIVITE, ADRESSE) values (1, '1', '2', '0000001B', "
                            "'CABINET ALPHA', 'CONSEIL', 'SFAX')"));
        journalLine(1, 1, 4, "2018-03-31", 1000, 150);
        journalLine(2, 1, 9, "2018-04-01", 200, 10);
        showFrame();
        // Focus moves with Tab only in the active window.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    }
    void journalLine(int numero, int code, int type, const char *date, double gross, double withheld) {
        exec(QStringLiteral("insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, "
                            "MONTANTBRUT, MONTANTRETENUE, CODE, DATERETENUE, TYPEMONTANTS, CATEGORIERETENUE) "
                            "values ('1234567AM000', '2018', %1, %2, %3, %4, %5, '%6', '1', '2')")
                 .arg(numero)
                 .arg(type)
                 .arg(gross)
                 .arg(withheld)
                 .arg(code)
                 .arg(QLatin1String(date)));
    }
    TFrmcreationannexes *openCreation() {
        clickRibbon(kTools, kCommand);
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        return child ? qobject_cast<TFrmcreationannexes *>(child->widget()) : nullptr;
    }
    // The dates typed as the user types them: the day section first, then Tab to the next field.
    static void typeDates(TFrmcreationannexes *w, const QString &from, const QString &to) {
        w->fromField()->setFocus();
        QTest::keyClicks(w->fromField(), from);
        QTest::keyClick(w->fromField(), Qt::Key_Tab);
        ASSERT_TRUE(w->toField()->hasFocus());
        QTest::keyClicks(w->toField(), to);
    }
    int annexIIRows() { return scalar(QStringLiteral("select count(*) from ANNEXEII")).toInt(); }
};

} // namespace

TEST_F(CreationWindowTest, OkWritesThePeriodsRowsAndCloses) {
    TFrmcreationannexes *w = openCreation();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Création des Annexes"));
    // The period proposed is the active year (2018) as a whole, today being past it.
    EXPECT_EQ(w->fromField()->date(), QDate(2018, 1, 1));
    EXPECT_EQ(w->toField()->date(), QDate(2018, 12, 31));
    QPointer<QWidget> window = w;

    // Only the line dated on the last day of March is in the period.
    typeDates(w, QStringLiteral("01012018"), QStringLiteral("31032018"));
    EXPECT_EQ(w->toField()->date(), QDate(2018, 3, 31));
    const QStringList said = acceptMessageBoxes([&] { QTest::mouseClick(w->okButton(), Qt::LeftButton); });
    EXPECT_EQ(said, QStringList{QStringLiteral("Importation effectuée")});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_EQ(annexIIRows(), 1);
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select MONTANTBRUT from ANNEXEII")).toDouble(), 1000);
}

// A refused group says which third party and type stop the run; nothing is written and the window stays
// open for another try; "Annuler" closes it.
TEST_F(CreationWindowTest, ARefusedRunSaysWhyAndKeepsTheWindow) {
    exec(QStringLiteral(
        "insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, "
        "NOMBENEFICIAIRE, ADRESSE) values (2, '1', '2', '0000002C', 'SANS ACTIVITE', 'BIZERTE')"));
    journalLine(3, 2, 8, "2018-05-05", 300, 7.5);
    TFrmcreationannexes *w = openCreation();
    ASSERT_NE(w, nullptr);
    typeDates(w, QStringLiteral("01012018"), QStringLiteral("31122018"));
    const QStringList said = acceptMessageBoxes([&] { QTest::mouseClick(w->okButton(), Qt::LeftButton); });
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.first().contains(QStringLiteral("Tiers 2 (SANS ACTIVITE), type de retenue 8")))
        << said.first().toStdString();
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(annexIIRows(), 0);

    QPointer<QWidget> window = w;
    QTest::mouseClick(w->cancelButton(), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull() || !window->isVisible());
    EXPECT_EQ(annexIIRows(), 0);
}

// The final message says what was written per annex and names each journal line left out, with why.
TEST_F(CreationWindowTest, TheFinalMessageCountsTheRowsAndNamesTheLinesLeftOut) {
    journalLine(3, 1, 35, "2018-04-02", 500, 50);
    journalLine(4, 7, 9, "2018-04-03", 80, 4);
    TFrmcreationannexes *w = openCreation();
    ASSERT_NE(w, nullptr);
    typeDates(w, QStringLiteral("01012018"), QStringLiteral("31122018"));
    QStringList said;
    withModals([&] { QTest::mouseClick(w->okButton(), Qt::LeftButton); },
               [&](QWidget *modal) {
                   auto *box = qobject_cast<QMessageBox *>(modal);
                   ASSERT_NE(box, nullptr);
                   said << box->text() << box->informativeText();
                   box->accept();
               });
    ASSERT_EQ(said.size(), 2);
    EXPECT_EQ(said[0], QStringLiteral("Importation effectuée"));
    EXPECT_EQ(said[1],
              QStringLiteral("Annexe I : 0 ligne(s)\nAnnexe II : 2 ligne(s)\nAnnexe III : 0 ligne(s)\n"
                             "Annexe IV : 0 ligne(s)\nAnnexe V : 0 ligne(s)\n\n"
                             "Lignes du journal non reprises : 2\n"
                             "Retenue n° 3, type 35, tiers 1 : aucune annexe ne reçoit ce type de "
                             "retenue.\n"
                             "Retenue n° 4, type 9 : le tiers 7 n'existe plus."));
    EXPECT_EQ(annexIIRows(), 2);
}
