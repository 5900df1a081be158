#include "annexes/AnnexCreation.h"
#include "data/Money.h"
#include "declaration/DeclarationCheck.h"
#include "declaration/Generation.h"
#include "declaration/RecapComputation.h"
#include "declaration/RecapLines.h"
#include "tests/annexes/AnnexFixture.h"

#include <QTemporaryDir>
#include <map>

// Every withholding of the supplier journal reaches the recapitulative table once, to the millime, through
// the creation of annexes, and the files written from it pass their own check: the chain from the journal
// to the declaration, one withholding type after the other.
namespace {

// Where each type routed to an annex is declared: the recap line of its gross and of its withholding, and
// the identifier type of its beneficiaries where it decides the line. Written from the declaration form,
// not from the routing table.
struct Declared {
    int type;
    const char *grossLine;
    const char *withheldLine;
    const char *identifierType = "1";
    const char *person = "2";
};

const Declared kDeclared[] = {
    {1, "010", "010", "2", "1"},
    {2, "170", "170", "2", "1"},
    // The solidarity contribution: the salary on line 010 (nothing withheld there), the contribution on 300.
    {3, "010", "300", "2", "1"},
    {4, "021", "021"},
    {5, "023", "023"},
    {6, "025", "025"},
    {7, "030", "030"},
    {8, "180", "180"},
    {9, "040", "040"},
    {10, "260", "260"},
    {11, "060", "060"},
    {12, "071", "071"},
    {13, "073", "073", "4"},
    {14, "080", "080"},
    {15, "241", "241"},
    {16, "242", "242"},
    {17, "091", "091"},
    {18, "080", "080"},
    {19, "100", "100"},
    {20, "110", "110"},
    {21, "121", "121"},
    {22, "122", "122"},
    {23, "123", "123"},
    {24, "131", "131"},
    {25, "132", "132"},
    {26, "140", "140"},
    {27, "150", "150"},
    {28, "160", "160"},
    {29, "191", "191", "1", "1"},
    {30, "192", "192"},
    {31, "023", "023"},
    {33, "220", "220"},
    {34, "021", "021"},
};

struct LineTotals {
    Millimes base = 0, withheld = 0;
};

class WithholdingChainTest : public AnnexFixture {
protected:
    WithholdingChainTest() {
        exec(QStringLiteral(
            "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
            "EXERCICE, ACTIVEON, RUE, VILLE, ACTIVITE) values ('1234567', 'A', 'M', '000', "
            "'MARQUEE', 2018, 'O', 'RUE', 'TUNIS', 'COMMERCE')"));
        dm.activeCompany.code = QStringLiteral("1234567AM000");
        dm.activeCompany.exercice = QStringLiteral("2018");
    }

    // Two beneficiaries per type, two journal lines each, amounts with digits below the millime (gross x
    // rate / 100 unrounded, as the journal stores them); returns what each recap line must gain: the sum
    // of the groups' totals, each rounded once as its annex row is written.
    std::map<QByteArray, LineTotals> writeJournal() {
        std::map<QByteArray, LineTotals> expected;
        int code = 0, numero = 0;
        for (const Declared &d : kDeclared) {
            for (int beneficiary = 0; beneficiary < 2; ++beneficiary) {
                ++code;
                const QString id = QStringLiteral("%1").arg(1000000 + code, 8, 10, QLatin1Char('0'));
                exec(QStringLiteral("insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, "
                                    "NOMBENEFICIAIRE, ACTIVITE, ADRESSE) values (%1, '%2', '%3', '%4', "
                                    "'TIERS %1', 'ACTIVITE', 'RUE DE TUNIS')")
                         .arg(code)
                         .arg(QLatin1String(d.identifierType), QLatin1String(d.person), id));
                if (d.type <= 3)
                    exec(QStringLiteral("insert into PERSONNEL (MATRICULE, IDENTIFIANT, ETATCIVIL, ENFANT) "
                                        "values ('M%1', '%2', '1', 0)")
                             .arg(code)
                             .arg(id));
                double gross = 0, withheld = 0;
                for (int k = 0; k < 2; ++k) {
                    const double g = 150 + code * 0.01875 + k * 333.3335;
                    const double w = g * 1.5 / 100;
                    gross += g;
                    withheld += w;
                    // No kind of amounts: each type keeps its own line.
                    exec(QStringLiteral("insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, "
                                        "TYPERETENUE, MONTANTBRUT, TAUX, MONTANTRETENUE, CODE, DATERETENUE, "
                                        "CATEGORIERETENUE) values ('1234567AM000', '2018', %1, %2, %3, 1.5, "
                                        "%4, %5, '2018-06-15', '2')")
                             .arg(++numero)
                             .arg(d.type)
                             .arg(QString::number(g, 'g', 17), QString::number(w, 'g', 17))
                             .arg(code));
                }
                expected[d.grossLine].base += millimesOrZero(gross);
                expected[d.withheldLine].withheld += millimesOrZero(withheld);
            }
        }
        return expected;
    }
};

Millimes zone(const QByteArray &digits) {
    return digits.trimmed().toLongLong();
}

TEST_F(WithholdingChainTest, EveryWithholdingReachesTheRecapOnceAndTheFilesPassTheirCheck) {
    const std::map<QByteArray, LineTotals> expected = writeJournal();
    createAnnexes(dm, QDate(2018, 1, 1), QDate(2018, 12, 31));

    const std::vector<RecapRecord> recap =
        computeRecap(dm, QStringLiteral("1234567AM000"), QStringLiteral("2018"));
    Millimes lines = 0;
    for (const RecapRecord &r : recap) {
        SCOPED_TRACE(r.zone1.toStdString());
        if (r.zone1 == "999") {
            EXPECT_EQ(zone(r.zone4), lines);
            continue;
        }
        const auto found = expected.find(r.zone1);
        const LineTotals want = found == expected.end() ? LineTotals{} : found->second;
        if (r.zone1 != "300") {
            EXPECT_EQ(zone(r.zone2), want.base);
        }
        EXPECT_EQ(zone(r.zone4), want.withheld);
        lines += zone(r.zone4);
    }
    Millimes withheld = 0;
    for (const auto &[line, totals] : expected)
        withheld += totals.withheld;
    EXPECT_EQ(lines, withheld); // nothing withheld is left out, nothing counted twice

    QTemporaryDir folder;
    GenerationRequest request{folder.path(), 0};
    request.verifyAnnexI = nullptr;
    runGeneration(dm, request);
    EXPECT_EQ(checkDeclarationFolder(folder.path()), QStringList());
}

// Rows withholding half a millime each: one by one the files round them up, so the recap adds them as
// written; the check of the set agrees with the table to the millime.
TEST_F(WithholdingChainTest, HalfMillimesAddUpAsTheFilesWriteThem) {
    for (int n = 1; n <= 2; ++n)
        exec(QStringLiteral(
                 "insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
                 "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, ACTIVITE, ADRESSE, TYPEMONTANTSERVIS, "
                 "MONTANTBRUT, HONORAIRESERVIS, JETONSPRESENCES, REMUNIRATIONS, PLUSVALUE, "
                 "LOYERSHOTELS, RETENUESOPERES, NETSERVIS, RISTOURNES, PHYSIQUEMORALE) values "
                 "('1234567AM000', '2018', %1, '1', '000000%1B', 'CABINET', 'CONSEIL', 'SFAX', '1', "
                 "33.3367, 0, 0, 0, 0, 0, 5.0005, 28.3362, 0, '2')")
                 .arg(n));
    const std::vector<RecapRecord> recap =
        computeRecap(dm, QStringLiteral("1234567AM000"), QStringLiteral("2018"));
    EXPECT_EQ(recap[3].record(), "021000000000066674" + QByteArray("01500") + "000000000010002");
    QTemporaryDir folder;
    GenerationRequest request{folder.path(), 0};
    request.verifyAnnexI = nullptr;
    runGeneration(dm, request);
    EXPECT_EQ(checkDeclarationFolder(folder.path()), QStringList());
}

} // namespace
