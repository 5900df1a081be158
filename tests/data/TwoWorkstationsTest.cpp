/*
 * Checks that two data modules attached to one database, each with its own active company, keep
 * separate recapitulative tables. The fixture seeds two companies for 2018 and gives each one
 * Annex II row with different amounts. It also attaches a second module to the fixture's database
 * path with the second company set explicitly. The test opens the declaration window on both
 * modules, generates files from the first, and checks those files against its amounts only. It
 * then reads each company's stored recap back.
 */
#include "app/Subsystems.h"
#include "declaration/DeclarationCheck.h"
#include "declaration/Generation.h"
#include "declaration/RecapComputation.h"
#include "tests/support/DataModuleFixture.h"

#include <QFile>
#include <QTemporaryDir>

// Two workstations on one database (the test server when the data tests run on it), each working on its
// own company: the recapitulative table of one is never the other's.
namespace {

class TwoWorkstationsTest : public DataModuleFixture {
protected:
    TwoWorkstationsTest() {
        exec(QStringLiteral(
            "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
            "EXERCICE, ACTIVEON, RUE, VILLE, ACTIVITE) values ('1234567', 'A', 'M', '000', "
            "'SOCIETE TEST', 2018, 'O', 'RUE', 'TUNIS', 'COMMERCE')"));
        exec(QStringLiteral(
            "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
            "EXERCICE, ACTIVEON, RUE, VILLE, ACTIVITE) values ('7654321', 'B', 'M', '000', "
            "'AUTRE SOCIETE', 2018, 'N', 'RUE', 'SFAX', 'COMMERCE')"));
        feesOf(QStringLiteral("1234567AM000"), 1000, 150);
        feesOf(QStringLiteral("7654321BM000"), 2000, 300);
        other.connectDatabase(db.path());
        other.activeCompany = {QStringLiteral("7654321BM000"), QStringLiteral("2018"),
                               QStringLiteral("AUTRE SOCIETE"), QStringLiteral("RUE"),
                               QStringLiteral("COMMERCE")};
    }
    // Each call writes order number 1 for the given company, with the net as gross minus withheld:
    // 1000 and 150 give a net of 850.
    void feesOf(const QString &company, int gross, int withheld) {
        exec(QStringLiteral(
                 "insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
                 "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, "
                 "MONTANTBRUT, HONORAIRESERVIS, JETONSPRESENCES, REMUNIRATIONS, PLUSVALUE, "
                 "LOYERSHOTELS, RETENUESOPERES, NETSERVIS, RISTOURNES, PHYSIQUEMORALE) values "
                 "('%1', '2018', 1, '1', '0000001B', 'CABINET ALPHA', 'CONSEIL', 'SFAX', '1', %2, 0, "
                 "0, 0, 0, 0, %3, %4, 0, '2')")
                 .arg(company)
                 .arg(gross)
                 .arg(withheld)
                 .arg(gross - withheld));
    }
    TDatadeclaration other{subsystemInstallers()}; // the second workstation
};

TEST_F(TwoWorkstationsTest, EachGeneratesWithItsOwnCompanysRecap) {
    // Both open their generation window (each computes its table), then the first writes its files.
    openDeclarationWindow(dm);
    // The company reported by the second opening must be its own, not the first module's.
    const DeclarationOpening second = openDeclarationWindow(other);
    EXPECT_EQ(second.company.code, QStringLiteral("7654321BM000"));

    QTemporaryDir folder;
    GenerationRequest request{folder.path(), 0};
    request.verifyAnnexI = nullptr;
    runGeneration(dm, request);
    QFile declaration(folder.filePath(QStringLiteral("DECEMP_18")));
    ASSERT_TRUE(declaration.open(QIODevice::ReadOnly));
    const QList<QByteArray> records = declaration.readAll().split('\n');
    // Index 4 is recap record 3 shifted by the header record; amounts carry three implied
    // decimals, so 1000 becomes 000000001000000.
    EXPECT_EQ(records.at(4), "021"
                             "000000001000000"
                             "01500"
                             "000000000150000\r");
    // The closing 999 total is 150 alone, so the second company's 300 withheld never reached the
    // first's files.
    EXPECT_EQ(records.at(38), "999                    000000000150000\r");
    EXPECT_EQ(checkDeclarationFolder(folder.path()), QStringList());

    // The second workstation's table is still its own, whatever the first did since.
    const std::vector<RecapRecord> kept =
        readRecap(other, QStringLiteral("7654321BM000"), QStringLiteral("2018"));
    ASSERT_EQ(kept.size(), 38u);
    // The second company's 2000 and 300 survive the first module's generation.
    EXPECT_EQ(kept[3].record(), "021"
                                "000000002000000"
                                "01500"
                                "000000000300000");
    EXPECT_EQ(readRecap(dm, QStringLiteral("1234567AM000"), QStringLiteral("2018"))[3].record(),
              "021"
              "000000001000000"
              "01500"
              "000000000150000");
}

} // namespace
