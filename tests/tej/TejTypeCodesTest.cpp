#include "tej/TejTypeCodes.h"
#include "tests/tej/TejFixture.h"

#include "tej/TejError.h"
#include "tej/TejMonth.h"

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
        {30, '-', 'X', "RS2_000001", true,
         "Code opération : un type non certifié n'a pas de code ; videz-le."},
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
