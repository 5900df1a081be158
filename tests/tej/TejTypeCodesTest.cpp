#include "tej/TejTypeCodes.h"
#include "tests/tej/TejFixture.h"

#include "tej/TejError.h"
#include "tej/TejMonth.h"

#include "app/Subsystems.h"
#include "data/FbConnection.h"
#include "db/SchemaUpgrade.h"

#include <algorithm>

class TejTypeCodesTest : public TejFixture {};

// Each row checked as the codes window saves it, against the database's types and rows: what is refused is
// named by its field.
TEST_F(TejTypeCodesTest, RowsAreCheckedAgainstTheListAndTheTypes) {
    struct Case {
        int type;
        char cas, nature;
        const char *code;
        bool changing;       // in place of the stored row of the same type and case
        const char *problem; // empty when accepted
    };
    const Case cases[] = {
        {6, '-', 'O', "RS9_000001", false, ""},
        {4, '-', 'O', "RS2_000002", true, ""},
        {4, 'Q', 'O', "RS2_000002", false, ""},
        {26, '-', 'T', "RSTVA25", true, ""},
        {30, '-', 'X', "", true, ""},
        {99, '-', 'O', "RS2_000001", false, "N°Type : le type de retenue 99 n'existe pas."},
        {4, '-', 'O', "RS2_000001", false, "Cas : le type 4 a déjà un code pour le cas « Tous les cas »."},
        {4, 'Z', 'O', "RS2_000001", false, "Cas : « Z » n'est pas un cas connu."},
        {6, '-', 'O', "", false, "Code opération : choisissez un code de la liste TEJ."},
        {6, '-', 'O', "RS2_9", false,
         "Code opération : « RS2_9 » n'est pas un code d'opération de la liste TEJ."},
        {6, '-', 'O', "RSTVA25", false,
         "Code opération : « RSTVA25 » n'est pas un code d'opération de la liste TEJ."},
        {26, '-', 'T', "RS2_000001", true,
         "Code opération : « RS2_000001 » n'est pas un code de taxe additionnelle (RSTVA25 ou RSTVA100)."},
        // A seeded row of a type left out keeps its code for the day the user certifies it.
        {1, '-', 'X', "RS10_000001", true, ""},
        {30, '-', 'X', "RS2_9", true,
         "Code opération : « RS2_9 » n'est pas un code d'opération de la liste TEJ."},
        {32, '-', 'O', "RS4_000001", true,
         "Nature : le type 32 n'est jamais certifié sur TEJ ; il reste « X: Non certifié »."},
    };
    for (const Case &c : cases) {
        const TejTypeCode row{
            c.type, QLatin1Char(c.cas), QLatin1Char(c.nature), QString::fromUtf8(c.code), {}};
        const std::optional<TejTypeCode> original =
            c.changing ? std::optional<TejTypeCode>(row) : std::nullopt;
        const QStringList problems = tejTypeCodeProblems(dm, row, original);
        EXPECT_EQ(problems.join(QLatin1Char('\n')), QString::fromUtf8(c.problem)) << c.type << ' ' << c.code;
        if (problems.isEmpty())
            continue;
        const int stored = scalar(QStringLiteral("select count(*) from TEJTYPEOPERATION")).toInt();
        EXPECT_THROW(saveTejTypeCode(dm, row, original), TejError);
        EXPECT_EQ(scalar(QStringLiteral("select count(*) from TEJTYPEOPERATION")).toInt(), stored);
    }
}

// A row added for a type without one, then its case changed in place and deleted: what the generation
// reads follows; rows come in type order, the row for any case first.
TEST_F(TejTypeCodesTest, SaveChangeAndDeleteAreWhatTheGenerationReads) {
    thirdParty(1, QStringLiteral("a@b.tn"));
    header(1, 1, QStringLiteral("2026-03-02"), QStringLiteral("1"), QStringLiteral("1234567A"),
           QStringLiteral("2"), QStringLiteral("TIERS UN"));
    line(1, 6, 1000, 5);
    const auto missing = [this] {
        return readTejMonth(dm, QStringLiteral("0001238L"), 2026, 3).at(0).missing.join(QLatin1Char('\n'));
    };
    EXPECT_EQ(missing(),
              QStringLiteral("Ligne du type 6 : aucun code d'opération TEJ pour ce type ; choisissez-le."));

    TejTypeCode row{6, QLatin1Char('2'), QLatin1Char('O'), QStringLiteral("RS9_000001"), {}};
    saveTejTypeCode(dm, row, std::nullopt);
    TejTypeCode moved = row;
    moved.cas = QLatin1Char('-');
    saveTejTypeCode(dm, moved, row);
    std::vector<TejTypeCode> rows = readTejTypeCodes(dm);
    const auto six = std::find_if(rows.begin(), rows.end(), [](const TejTypeCode &r) { return r.type == 6; });
    ASSERT_NE(six, rows.end());
    EXPECT_EQ(six->cas, QLatin1Char('-'));
    EXPECT_FALSE(six->designation.isEmpty());
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end(),
                               [](const TejTypeCode &a, const TejTypeCode &b) { return a.type < b.type; }));
    const auto seven =
        std::find_if(rows.begin(), rows.end(), [](const TejTypeCode &r) { return r.type == 7; });
    EXPECT_EQ(seven->cas, QLatin1Char('-'));

    EXPECT_EQ(missing(), QString());
    const TejResult result = generate();
    EXPECT_TRUE(result.leftOut.empty());
    EXPECT_EQ(certificatesOf(readBytes(result.file)).size(), 1);
    EXPECT_TRUE(certificatesOf(readBytes(result.file)).at(0).contains(QStringLiteral("RS9_000001")));

    deleteTejTypeCode(dm, 6, QLatin1Char('-'));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TEJTYPEOPERATION where NUMEROTYPE = 6")).toInt(),
              0);
}

// The default code of every type, as FORMAT.md proposes it for the type's designation: the row for any
// case, then the rows of the other cases. "" for a type without a row (the user chooses).
TEST_F(TejTypeCodesTest, TheDefaultCodeOfEveryTypeFollowsItsDesignation) {
    const std::map<int, const char *> expected = {
        {1, "-X:RS10_000001"},
        {2, "-X:RS10_000001"},
        {3, "-X:RS10_000006"},
        {4, "-O:RS2_000001 LO:RS1_000002"},
        {5, "-O:RS9_000001"},
        {6, ""},
        {7, "-O:RS2_000002 EO:RS2_000005 AO:RS2_000004"},
        {8, "-O:RS2_000002"},
        {9, "-O:RS1_000001"},
        {10, "-O:RS2_000003"},
        {11, "-O:RS3_000001 NO:RS3_000002"},
        {12, "-O:RS3_000001 NO:RS3_000002"},
        {13, "-O:RS3_000003 PO:RS3_000005"},
        {14, "-O:RS4_000001 1O:RS4_000002"},
        {15, "-O:RS5_000001"},
        {16, "-O:RS5_000002 PO:RS5_000003"},
        {17, "-O:RS8_000001"},
        {18, "-O:RS8_000002 PO:RS8_000003"},
        {19, "-O:RS10_000004"},
        {20, "-O:RS3_000004"},
        {21, "-O:RS6_000002"},
        {22, "-O:RS6_000005 1O:RS6_000003"},
        {23, "-O:RS6_000005 1O:RS6_000003"},
        {24, "-O:RS7_000003"},
        {25, "-O:RS7_000001 EO:RS7_000006 QO:RS7_000002 DO:RS7_000003"},
        {26, "-T:RSTVA25"},
        {27, "-T:RSTVA100"},
        {28, "-O:RS9_000006"},
        // Share sale gains of non-residents, company or person.
        {29, "-O:RS4_000001 1O:RS4_000002"},
        {30, "-O:RS4_000001 1O:RS4_000002"},
        // Gross amounts to non-residents; a privileged tax territory.
        {31, "-O:RS9_000001 PO:RS9_000003"},
        // The compensation fund levy: no certificate.
        {32, "-X:"},
        // Residents of a privileged tax territory.
        {33, "-O:RS9_000003"},
        // Commissions of the distributors of telephone operators, company or person.
        {34, "-O:RS7_000005 1O:RS7_000004"},
        {35, "-X:"},
        {36, "-O:RS11_000001"},
        {37, "-X:"},
        {38, "-X:"},
    };
    std::map<int, QStringList> found;
    for (const TejTypeCode &c : readTejTypeCodes(dm))
        found[c.type] << QStringLiteral("%1%2:%3").arg(c.cas).arg(c.nature).arg(c.code);
    for (int type = 1; type <= 38; ++type) {
        EXPECT_EQ(found[type].join(QLatin1Char(' ')), QString::fromUtf8(expected.at(type))) << type;
        for (const QString &row : found[type])
            EXPECT_TRUE(tejCodeLabel(row.section(QLatin1Char(':'), 1)).size() > 0 || row.endsWith(':'))
                << row.toStdString();
    }
    // A database whose seeded rows predate these: corrected where the user left them, kept where not.
    TestDatabase older;
    execIn(older, QStringLiteral("delete from TEJTYPEOPERATION where NUMEROTYPE in (29, 32, 4)"));
    for (const char *row : {"(29, '-', 'RS9_000007', 'O')", "(29, 'P', 'RS9_000008', 'O')",
                            "(32, '-', 'RS5_000001', 'O')", "(4, '-', 'RS2_000001', 'O')"})
        execIn(older, QStringLiteral("insert into TEJTYPEOPERATION (NUMEROTYPE, CAS, CODEOPERATION, NATURE) "
                                     "values ") +
                          QLatin1String(row));
    execIn(older, QStringLiteral("update VERSIONSCHEMA set VERSION = 93"));
    {
        FbConnection connection;
        connection.setDatabaseName(older.path());
        connection.setCredentials(QLatin1String(TDatadeclaration::kUser),
                                  QLatin1String(TDatadeclaration::kPassword));
        connection.open();
        upgradeSchema(talvaneSchemaSteps(), connection);
        connection.close();
    }
    TDatadeclaration module{subsystemInstallers()};
    module.connectDatabase(older.path());
    QStringList after;
    for (const TejTypeCode &c : readTejTypeCodes(module))
        if (c.type == 29 || c.type == 32 || c.type == 4)
            after << QStringLiteral("%1%2%3:%4").arg(c.type).arg(c.cas).arg(c.nature).arg(c.code);
    EXPECT_EQ(after, (QStringList{QStringLiteral("4-O:RS2_000001"), QStringLiteral("4LO:RS1_000002"),
                                  QStringLiteral("29-O:RS4_000001"), QStringLiteral("291O:RS4_000002"),
                                  QStringLiteral("32-O:RS5_000001")}));
}

// The line's kind of amounts chooses among the codes of its type; a type never certified stays out
// whatever code its line carries; a VAT line takes a VAT code only.
TEST_F(TejTypeCodesTest, TheLinesKindOfAmountsAndTheTypesNatureDecideTheCode) {
    thirdParty(1, QStringLiteral("a@b.tn"));
    header(1, 1, QStringLiteral("2026-03-02"), QStringLiteral("1"), QStringLiteral("1234567A"),
           QStringLiteral("2"), QStringLiteral("BAILLEUR"));
    line(1, 4, 1000, 15);
    exec(QStringLiteral("update RTENUEALASOURCE set TYPEMONTANTS = '4' where NUMERO = 1"));
    line(1, 32, 100, 25);
    exec(QStringLiteral(
        "insert into TEJLIGNE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODEOPERATION) values "
        "('0001238LM000', '2026', 1, 32, 'RS4_000001')"));
    header(2, 1, QStringLiteral("2026-03-03"), QStringLiteral("1"), QStringLiteral("1234567A"),
           QStringLiteral("2"), QStringLiteral("TVA"));
    line(2, 25, 1190, 1.5);
    line(2, 26, 190, 25);
    exec(QStringLiteral(
        "insert into TEJLIGNE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODEOPERATION) values "
        "('0001238LM000', '2026', 2, 26, 'RS7_000001')"));
    const std::vector<TejHeader> month = readTejMonth(dm, QStringLiteral("0001238L"), 2026, 3);
    ASSERT_EQ(month.size(), 2u);
    ASSERT_TRUE(month[0].certificate) << month[0].missing.join(' ').toStdString();
    ASSERT_EQ(month[0].certificate->operations.size(), 1u);
    EXPECT_EQ(month[0].certificate->operations[0].code, QStringLiteral("RS1_000002"));
    EXPECT_EQ(
        month[1].missing,
        QStringList{QStringLiteral("Ligne du type 26 : une retenue de TVA prend le code RSTVA25 ou RSTVA100, "
                                   "non « RS7_000001 ».")});
}
