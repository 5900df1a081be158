#include "journals/windows/PayrollWindows.h"
#include "tests/app/ReferenceFixture.h"
#include "tests/journals/AnnexIRows.h"
#include "tests/support/PayrollDatabase.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

const QString kCode = QStringLiteral("1234567AM000");
const QString kYear = QStringLiteral("2018");

class PayrollWindowsTest : public ReferenceFixture {
protected:
    void SetUp() override {
        fillSamplePayroll(payroll);
        payroll.close();
        exec(QStringLiteral(
                 "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
                 "EXERCICE, ACTIVEON, LIENPAIE) values ('1234567', 'A', 'M', '000', 'SOCIETE TEST', "
                 "2018, 'O', '%1')")
                 .arg(payroll.path()));
        exec(QStringLiteral(
            "insert into ANNEXEI (CODESOCIETE, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
            "IDENTIFIANTBENEFICIAIRE, NOMPRENOM, EMPLOIOCCUPE, ADRESSE, ETATCIVIL, ENFANT, "
            "REVENUIMPOSABLE, AVANTAGENATURE, TOTALREVENU, REVENUREINVESTI, RETENUEOPERES, "
            "MONTANTNET, NBJOURS) values ('1234567AM000', '2018', 7, '2', '00000000', 'ANCIEN', "
            "'EMPLOI', 'ADRESSE', '1', 0, 10, 0, 10, 0, 1, 9, 365)"));
        registerPayrollWindows(registry);
        showFrame();
    }
    template <class W> W *active() {
        QMdiSubWindow *child = frame->mdiArea()->activeSubWindow();
        return child ? qobject_cast<W *>(child->widget()) : nullptr;
    }
    PayrollDatabase payroll;
};

// The import window shows the active company and its payroll database; "OK" imports the file the box
// names and says so; a box naming a file that is not a payroll database is refused and changes nothing.
TEST_F(PayrollWindowsTest, ImportWindowImportsTheFileOfTheBox) {
    clickRibbon(QStringLiteral("Traitements et Outils"), QStringLiteral("Importation Paie du Personnel"));
    auto *w = active<TFrmimportationpaie>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Importation des Données de la Paie"));
    EXPECT_EQ(w->companyLabel()->text(), QStringLiteral("SOCIETE TEST"));
    EXPECT_EQ(w->codeLabel()->text(), kCode);
    EXPECT_EQ(w->exerciceLabel()->text(), kYear);
    EXPECT_EQ(w->payrollField()->text(), payroll.path());
    const QStringList before = annexIRows(dm, kCode, kYear);

    typeInto(w->payrollField(), db.path());
    QStringList texts = acceptMessageBoxes([&] { QTest::mouseClick(w->okButton(), Qt::LeftButton); });
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(QStringLiteral("il y manque les tables PERSONNE")))
        << texts.first().toStdString();
    EXPECT_EQ(annexIRows(dm, kCode, kYear), before);

    typeInto(w->payrollField(), payroll.path());
    texts = acceptMessageBoxes([&] { QTest::mouseClick(w->okButton(), Qt::LeftButton); });
    EXPECT_EQ(texts, QStringList({QStringLiteral("Importation Terminée")}));
    EXPECT_EQ(annexIRows(dm, kCode, kYear), kSamplePayrollAnnexI);
    EXPECT_TRUE(w->isVisible()); // the window stays open
}

// The creation from the salary journal asks first; "No" leaves Annex I alone, "Yes" rebuilds it.
TEST_F(PayrollWindowsTest, CreationFromSalariesAsksBeforeReplacing) {
    exec(QStringLiteral(
        "insert into PERSONNEL (MATRICULE, TYPEIDENTIFIANT, IDENTIFIANT, NOMPRENOM, EMPLOIOCCUPE, "
        "ADRESSE, ETATCIVIL, ENFANT) values ('E1', '2', '01234567', 'BEN SALAH MOHAMED', "
        "'COMPTABLE', 'TUNIS', '1', 0)"));
    exec(QStringLiteral(
        "insert into RETENUEPERSONNEL (CODESOCIETE, EXERCICE, MATRICULE, MOIS, NOMPRENOM, "
        "REVENUIMPOSABLE, AVANTAGENATURE, REVENUREINVESTI, RETENUE, RETENUE20, CONTRIBUTIONSOCIALE, "
        "REDEVANCECOMPENSATION) values ('1234567AM000', '2018', 'E1', 1, 'BEN SALAH MOHAMED', "
        "1000, 100, 0, 150, 0, 10, 0)"));
    clickMenu(QStringLiteral("Saisie"),
              QStringLiteral("Création de l'annexe I à partir des retenues sur salaires"));
    auto *w = active<TFrmcreationannexeI>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->exerciceLabel()->text(), kYear);
    const QStringList before = annexIRows(dm, kCode, kYear);

    QStringList texts =
        answerMessageBoxes([&] { QTest::mouseClick(w->okButton(), Qt::LeftButton); }, QMessageBox::No);
    ASSERT_EQ(texts.size(), 1);
    EXPECT_TRUE(texts.first().contains(QStringLiteral("annexe I de l'exercice 2018")))
        << texts.first().toStdString();
    EXPECT_TRUE(texts.first().contains(QStringLiteral("seront remplacées")));
    EXPECT_EQ(annexIRows(dm, kCode, kYear), before);

    texts = answerMessageBoxes([&] { QTest::mouseClick(w->okButton(), Qt::LeftButton); }, QMessageBox::Yes);
    ASSERT_EQ(texts.size(), 2);
    EXPECT_EQ(texts.at(1), QStringLiteral("Création Terminée : 1 ligne(s) dans l'annexe I."));
    const QStringList rows = annexIRows(dm, kCode, kYear);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_TRUE(rows.first().startsWith(QStringLiteral("1|2|01234567(13)|BEN SALAH MOHAMED(17)|")));
    EXPECT_TRUE(
        rows.first().endsWith(QStringLiteral("|1000.000|100.000|1100.000|0.000|150.000|0.000|10.000|0.000|"
                                             "940.000")))
        << rows.first().toStdString();
}

} // namespace
