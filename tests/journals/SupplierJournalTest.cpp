/*
 * Exercises the supplier withholding operations directly on the data module: deleting a header
 * with its lines, moving headers to the year of their withholding date, retyping lines, storing
 * header totals and purging other years. Headers are stored in RTENUEALASOURCERECAP and lines in
 * RTENUEALASOURCE. The fixture's addHeader and addLine seed both tables for two companies, company
 * and other, and headerKeys and lineKeys render what remains as year:number and year:number:type
 * strings. Each test checks the rows meant to change and those that must not.
 */
#include "journals/SupplierJournal.h"
#include "app/Subsystems.h"
#include "data/AppError.h"
#include "journals/JournalData.h"
#include "tests/app/ReferenceFixture.h"
#include "tests/journals/JournalFixture.h"

class SupplierJournalTest : public JournalFixture<ReferenceFixture> {};

TEST_F(SupplierJournalTest, DeletingAHeaderDeletesItsLinesOnly) {
    addHeader(company, QStringLiteral("2018"), 1);
    addHeader(company, QStringLiteral("2018"), 2);
    addHeader(other, QStringLiteral("2018"), 1);
    addLine(company, QStringLiteral("2018"), 1, 5, 100, 15);
    addLine(company, QStringLiteral("2018"), 1, 7, 200, 5);
    addLine(company, QStringLiteral("2018"), 2, 5, 300, 15);
    addLine(other, QStringLiteral("2018"), 1, 5, 400, 15);
    // The header dataset must be given the active scope and opened, then positioned on number 1,
    // since the deletion works on the row the dataset is positioned on.
    Dataset &headers = journalData(dm).iretenuerecap;
    headers.setScope(dm.activeScope());
    headers.open();
    ASSERT_TRUE(headers.locate(QStringLiteral("NUMERO"), 1));

    // Only company's 2018:1 goes, with its lines of types 5 and 7; header 2 and the other
    // company's number 1 stay, and the dataset drops to one row.
    deleteHeaderWithLines(dm, headers);

    EXPECT_EQ(headerKeys(), QStringList{"2018:2"});
    EXPECT_EQ(lineKeys(), QStringList{"2018:2:5"});
    EXPECT_EQ(lineKeys(other), QStringList{"2018:1:5"});
    EXPECT_EQ(headers.rowCount(), 1);
    // Durable: a second connection sees the same.
    TDatadeclaration second{subsystemInstallers()};
    second.connectDatabase(db.path());
    auto count = second.newQuery(QStringLiteral("count"));
    count->setSql(QStringLiteral("select count(*) from RTENUEALASOURCE where NUMERO=1 and CODESOCIETE='%1'")
                      .arg(company));
    count->open();
    EXPECT_EQ(count->valueAt(0, 0).toInt(), 0);
}

TEST_F(SupplierJournalTest, CorrectingTheYearMovesEachHeaderWithItsLinesAndNamesTheRefusedOnes) {
    // Header 1, dated 2019, moves with both its lines. Header 2 has no date and header 3 would
    // collide with the existing 2019:3, so both are refused with a reason. Header 4 is dated in
    // 2018 and counts as neither moved nor refused, and the other company's header lies outside
    // the active scope.
    addHeader(company, QStringLiteral("2018"), 1, QStringLiteral("2019-01-15"));
    addLine(company, QStringLiteral("2018"), 1, 5, 100, 15);
    addLine(company, QStringLiteral("2018"), 1, 7, 200, 5);
    addHeader(company, QStringLiteral("2018"), 2); // no date
    addLine(company, QStringLiteral("2018"), 2, 5, 100, 15);
    addHeader(company, QStringLiteral("2018"), 3, QStringLiteral("2019-02-01")); // 3 is taken in 2019
    addLine(company, QStringLiteral("2018"), 3, 5, 100, 15);
    addHeader(company, QStringLiteral("2019"), 3, QStringLiteral("2019-03-01"));
    addHeader(company, QStringLiteral("2018"), 4, QStringLiteral("2018-12-31")); // already in its year
    addLine(company, QStringLiteral("2018"), 4, 5, 100, 15);
    addHeader(other, QStringLiteral("2018"), 1, QStringLiteral("2019-01-15")); // another company
    addLine(other, QStringLiteral("2018"), 1, 5, 100, 15);

    const YearCorrection result = correctHeaderYears(dm, dm.activeScope());

    EXPECT_EQ(result.moved, 1);
    EXPECT_EQ(result.refused, (QStringList{"N°2 : sans date de retenue",
                                           "N°3 : le N°Ordre 3 existe déjà dans l'exercice 2019"}));
    EXPECT_TRUE(result.message().contains(QStringLiteral("N°2 : sans date de retenue")));
    EXPECT_EQ(headerKeys(), (QStringList{"2018:2", "2018:3", "2018:4", "2019:1", "2019:3"}));
    EXPECT_EQ(lineKeys(), (QStringList{"2018:2:5", "2018:3:5", "2018:4:5", "2019:1:5", "2019:1:7"}));
    EXPECT_EQ(headerKeys(other), QStringList{"2018:1"});
    EXPECT_EQ(lineKeys(other), QStringList{"2018:1:5"});
    // A second run still refuses N°3, because the collision remains.
    EXPECT_TRUE(correctHeaderYears(dm, dm.activeScope()).message().contains(QStringLiteral("N°3")));
}

// A refused type change names what stops it and changes nothing; an accepted one changes every company's
// and year's lines of the old type, their label from the new type, amounts kept.
TEST_F(SupplierJournalTest, TypeChange) {
    addHeader(company, QStringLiteral("2018"), 1);
    addLine(company, QStringLiteral("2018"), 1, 5, 1000, 15);
    addLine(company, QStringLiteral("2018"), 1, 9, 100, 5);
    addHeader(other, QStringLiteral("2017"), 1);
    addLine(other, QStringLiteral("2017"), 1, 5, 2000, 15);
    addHeader(company, QStringLiteral("2018"), 2);
    addLine(company, QStringLiteral("2018"), 2, 6, 10, 2.5);
    addLine(company, QStringLiteral("2018"), 2, 8, 10, 2.5);

    struct Refusal {
        const char *oldType;
        const char *newType;
        const char *message;
    };
    // Each case must throw AppError with exactly this text: unknown types 99 and 0, non-numeric or
    // empty input, and 6 to 8, because header 2 already has a type-8 line beside its type-6 line
    // and retyping would duplicate a key.
    const Refusal refusals[] = {
        {"5", "99", "Le type de retenue 99 n'existe pas : aucune ligne n'a été changée."},
        {"5", "0", "Le type de retenue 0 n'existe pas : aucune ligne n'a été changée."},
        {"abc", "7", "« Ancien Type » : « abc » n'est pas un numéro de type de retenue."},
        {"5", "", "« Nouveau Type » : «  » n'est pas un numéro de type de retenue."},
        {"6", "8",
         "Ces saisies ont déjà une ligne du type 8 à côté d'une ligne du type 6 : N°2 de 2018 "
         "(1234567AM000). "
         "Aucune ligne n'a été changée."},
    };
    // After every refusal the lines of both companies must be unchanged, so checking happens
    // before anything is written.
    const QStringList before = lineKeys() + lineKeys(other);
    for (const Refusal &r : refusals) {
        try {
            changeLineType(dm, QString::fromUtf8(r.oldType), QString::fromUtf8(r.newType));
            ADD_FAILURE() << r.oldType << " -> " << r.newType << " accepted";
        } catch (const AppError &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(r.message));
        }
        EXPECT_EQ(lineKeys() + lineKeys(other), before);
    }

    // The blanks around 5 are accepted. Both type-5 lines change, company's 2018:1 and other's
    // 2017:1, hence the count of 2 across companies. The label comes from TYPERETENUE number 7,
    // while the rate 15 and the amount 300 (2000 × 15%) are kept.
    EXPECT_EQ(changeLineType(dm, QStringLiteral(" 5 "), QStringLiteral("7")), 2);
    EXPECT_EQ(lineKeys(), (QStringList{"2018:1:7", "2018:1:9", "2018:2:6", "2018:2:8"}));
    EXPECT_EQ(lineKeys(other), QStringList{"2017:1:7"});
    EXPECT_EQ(
        scalar(
            QStringLiteral("select LIBELLERETENUE from RTENUEALASOURCE where CODESOCIETE='%1'").arg(other)),
        scalar(QStringLiteral("select DESIGNATION from TYPERETENUE where NUMEROTYPE=7")));
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("select TAUX from RTENUEALASOURCE where CODESOCIETE='%1'").arg(other))
            .toDouble(),
        15);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("select MONTANTRETENUE from RTENUEALASOURCE where CODESOCIETE='%1'").arg(other))
            .toDouble(),
        300);
}

TEST_F(SupplierJournalTest, TotalsAndCleaning) {
    addHeader(company, QStringLiteral("2018"), 1);
    addLine(company, QStringLiteral("2018"), 1, 5, 1000, 15);
    addLine(company, QStringLiteral("2018"), 1, 25, 333.333, 1.5);
    addHeader(company, QStringLiteral("2017"), 1);
    addLine(company, QStringLiteral("2017"), 1, 5, 50, 15);
    Dataset &headers = journalData(dm).iretenuerecap;
    headers.setScope(dm.activeScope());
    headers.open();
    // Totals come from the lines of the header's year only: gross is 1000 + 333.333 = 1333.333 and
    // withheld is 1000 × 15% + 333.333 × 1.5% = 150 + 4.999995. The 2017 line of 50 counts for
    // nothing, and the dataset ends in Browse.
    storeHeaderTotals(dm, headers);
    EXPECT_DOUBLE_EQ(headers.number(QStringLiteral("MONTANTBRUT")), 1333.333);
    EXPECT_DOUBLE_EQ(headers.number(QStringLiteral("MONTANTRETENUE")), 150 + 4.999995);
    EXPECT_EQ(headers.state(), Dataset::State::Browse);
    EXPECT_DOUBLE_EQ(
        scalar(QStringLiteral("select MONTANTBRUT from RTENUEALASOURCERECAP where EXERCICE='2018'"))
            .toDouble(),
        1333.333);

    exec(QStringLiteral("delete from RTENUEALASOURCE where EXERCICE='2018'"));
    headers.edit(); // a header in entry stays in entry
    storeHeaderTotals(dm, headers);
    EXPECT_EQ(headers.state(), Dataset::State::Edit);
    // Although the header stays in Edit and is then cancelled, the zero total left after deleting
    // its lines is already in the table.
    headers.cancel();
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select MONTANTRETENUE from RTENUEALASOURCERECAP "
                                           "where EXERCICE='2018'"))
                         .toDouble(),
                     0);

    // Keeps only 2018: the 2017 header goes, and 2018 has no lines left after the delete above.
    purgeOtherYears(dm, QStringLiteral("2018"));
    EXPECT_EQ(headerKeys(), QStringList{"2018:1"});
    EXPECT_TRUE(lineKeys().isEmpty());
}
