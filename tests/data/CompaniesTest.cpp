/*
 * Checks the lookups that pick a company from SOCIETE: the marked company (ACTIVEON 'O'), the row
 * matching the active company's name and exercice, and the declaration's lookups on rows of their
 * own. Rows are inserted directly with CLE 'A', CATEGORIE 'M' and ETABSECONDAIRE '000', so each
 * declarant code is the identifiant followed by "AM000".
 */
#include "reference/Companies.h"
#include "declaration/CompanyRow.h"
#include "reference/ReferenceData.h"
#include "tests/support/DataModuleFixture.h"

namespace {

class CompaniesTest : public DataModuleFixture {
protected:
    void addCompany(const char *identifiant, const char *name, int exercice, const char *activeOn) {
        // Exercice is inserted unquoted as a number, the other values as quoted strings placed as
        // they are, so a name must contain no quote.
        exec(QStringLiteral(
                 "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
                 "EXERCICE, ACTIVEON) values ('%1', 'A', 'M', '000', '%2', %3, '%4')")
                 .arg(QLatin1String(identifiant), QLatin1String(name))
                 .arg(exercice)
                 .arg(QLatin1String(activeOn)));
    }
};

TEST_F(CompaniesTest, MarkedCompanyIsTheLastRowMarked) {
    // An empty table has no marked company.
    EXPECT_FALSE(findMarkedCompany(referenceData(dm).Isociete));
    addCompany("1111111", "A", 2018, "O");
    addCompany("2222222", "B", 2018, "N");
    addCompany("3333333", "C", 2018, "O");
    addCompany("4444444", "D", 2018, "N");
    ASSERT_TRUE(findMarkedCompany(referenceData(dm).Isociete));
    // Two rows are marked, 1111111 and 3333333; the later one is taken, giving "3333333AM000".
    EXPECT_EQ(declarantCode(referenceData(dm).Isociete), QStringLiteral("3333333AM000"));
}

TEST_F(CompaniesTest, CompanyRowLookupTakesTheLastMatch) {
    addCompany("1111111", "MEME NOM", 2018, "N");
    addCompany("2222222", "MEME NOM", 2018, "N");
    addCompany("3333333", "MEME NOM", 2019, "N");
    dm.activeCompany.name = QStringLiteral("MEME NOM");
    dm.activeCompany.exercice = QStringLiteral("2018");
    const auto societe = newCompanyLookup(dm);
    ASSERT_TRUE(findActiveCompanyRow(dm.activeCompany, *societe));
    // Rows 1111111 and 2222222 both match the name and 2018, and the later one is taken; the 2019
    // row is ignored.
    EXPECT_EQ(declarantCode(*societe), QStringLiteral("2222222AM000"));
    dm.activeCompany.exercice = QStringLiteral("2020");
    // No row has exercice 2020, so the lookup fails rather than falling back to another exercice.
    EXPECT_FALSE(findActiveCompanyRow(dm.activeCompany, *societe));
}

// The declaration finds the marked and the active company on rows of its own: the list of the companies,
// as a window shows it, keeps its current row, and a row in entry there stays in entry.
TEST_F(CompaniesTest, TheDeclarationsLookupsLeaveTheCompaniesListAsItIs) {
    addCompany("1111111", "PREMIERE", 2018, "N");
    addCompany("2222222", "MARQUEE", 2018, "O");
    addCompany("3333333", "TROISIEME", 2018, "N");
    dm.activeCompany = {};
    dm.activeCompany.name = QStringLiteral("MARQUEE");
    dm.activeCompany.exercice = QStringLiteral("2018");
    referenceData(dm).Isociete.open();
    // The list is put on its third row with an unsaved change, which the lookups below must
    // neither move nor post; the count of 0 proves nothing reached the table.
    referenceData(dm).Isociete.moveTo(2);
    referenceData(dm).Isociete.edit();
    referenceData(dm).Isociete.setValue(QStringLiteral("ACTIVITE"), QStringLiteral("EN SAISIE"));

    ASSERT_TRUE(markedCompanyRow(dm));
    EXPECT_EQ(markedCompanyRow(dm)->code, QStringLiteral("2222222AM000"));
    EXPECT_EQ(activeCompanyRowOrThrow(dm).code, QStringLiteral("2222222AM000"));
    EXPECT_EQ(referenceData(dm).Isociete.currentRow(), 2);
    EXPECT_TRUE(referenceData(dm).Isociete.isEditing());
    EXPECT_EQ(referenceData(dm).Isociete.text(QStringLiteral("ACTIVITE")), QStringLiteral("EN SAISIE"));
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from SOCIETE where ACTIVITE = 'EN SAISIE'")).toInt(), 0);
    // The change is dropped so the table is left as inserted.
    referenceData(dm).Isociete.cancel();
}

} // namespace
