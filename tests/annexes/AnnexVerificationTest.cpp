/*
 * Tests of the annex verification: the totals it recomputes, the texts it pads, the rows it saves
 * or leaves alone, the warnings it gives about identifiers, and the SQL condition said to pick the
 * rows it would change. Rows come either through the fixture's dataset helpers, which apply the
 * data module's rules, or through raw inserts that leave texts short and amounts null. Each run
 * needs `openAnnex` (or its own query on the annex dataset) first, because `verifyAnnex` works on
 * the rows that dataset holds. Results are then read back straight from the table with `scalar`
 * queries.
 */
#include "tests/annexes/AnnexFixture.h"

#include "annexes/AnnexData.h"
#include "annexes/AnnexVerification.h"
#include "data/DbError.h"

namespace {

// Adds helpers that save a row with given amounts and read one stored column back.
class AnnexVerificationTest : public AnnexFixture {
protected:
    // One row of an annex with the given amounts, saved.
    void addRow(int number, const std::vector<std::pair<const char *, double>> &amounts,
                const QString &name = QStringLiteral("NOM")) {
        // The dataset is reopened first, so the row is appended to an open dataset holding the
        // active company's query.
        openAnnex(number);
        appendFilled(number, name);
        // The amounts are set after `appendFilled`, so a column that is both required and listed
        // ends up with the amount, not with the filler text.
        for (const auto &[column, value] : amounts)
            annexData(dm).annex(number).setValue(QLatin1String(column), value);
        // Posting saves the row before the test verifies it or reads it back through SQL.
        annexData(dm).annex(number).post();
    }
    // There is no where clause, so every caller keeps a single row in that annex's table and the
    // value read is that row's.
    double stored(int number, const char *column) {
        return scalar(QStringLiteral("select %1 from %2")
                          .arg(QLatin1String(column), QLatin1String(annexDefinition(number).table)))
            .toDouble();
    }
};

// The verification's own sums, which differ on purpose from those of the edit windows.
TEST_F(AnnexVerificationTest, RecomputesTheTotalOfEachAnnex) {
    struct Case {
        int annex;
        std::vector<std::pair<const char *, double>> amounts;
        // The column the verification writes its sum into.
        const char *target;
        double expected;
    } cases[] = {
        {1, {{"REVENUIMPOSABLE", 1000}, {"AVANTAGENATURE", 200.5}, {"MONTANTNET", 7}}, "TOTALREVENU", 1200.5},
        {2,
         {{"MONTANTBRUT", 100},
          {"MONTANTPRIMESCONSEIL", 50},
          {"MONTANTBRUTACTEXPORT", 25},
          {"JETONSPRESENCES", 1000},
          {"RETENUESOPERES", 15}},
         "NETSERVIS",
         160},
        {3,
         {{"INTERETDESCOMPTES", 10}, {"INTERETPRETS", 5}, {"MONTANTRETENUES", 3}, {"RETENUESC_G_C", 1}},
         "NETSERVIS",
         12},
        {4, {{"MONTANTBRUTS", 100}, {"MONTANPARADIS", 10}, {"RETENUS", 30}}, "NETSERVIS", 80},
        {5,
         {{"MARCHES", 1000},
          {"RETENUESMARCHES", 15},
          {"EXPORT10", 100},
          {"RETENUEEXPORT10", 1},
          {"RETENUEMARCHEETRANGER", 4}},
         "NETSERVIS",
         1080},
    };
    // Each case fills a different annex table, so each table holds one row when `stored` reads it.
    for (const Case &c : cases) {
        addRow(c.annex, c.amounts);
        // Reopened after the post, so the verification reads the row as the database holds it.
        openAnnex(c.annex);
        const VerificationResult r = verifyAnnex(dm, c.annex);
        // `rows` counts the rows visited, here the single row of the active company.
        EXPECT_EQ(r.rows, 1) << c.annex;
        EXPECT_DOUBLE_EQ(stored(c.annex, c.target), c.expected) << c.annex;
    }
    // Annex I's MONTANTNET keeps the 7 written by `addRow`, because the verification writes only
    // TOTALREVENU there.
    EXPECT_DOUBLE_EQ(stored(1, "MONTANTNET"), 7); // not recomputed by the verification
}

TEST_F(AnnexVerificationTest, PadsCompletesAndLeavesVerifiedRowsUnwritten) {
    // A raw insert skips the data module's rules: the texts stay shorter than their columns and
    // MONTANTPRIMESCONSEIL stays null, so the verification has something to complete.
    exec(QStringLiteral(
        "insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
        "IDENTIFIANTBENEFICIAIRE, PHYSIQUEMORALE, RAISONSOCIALE, ACTIVITE, ADRESSE, "
        "TYPEMONTANTSERVIS, MONTANTBRUT, HONORAIRESERVIS, REMUNIRATIONS, PLUSVALUE, LOYERSHOTELS, "
        "RETENUESOPERES, NETSERVIS, JETONSPRESENCES, RISTOURNES) values ('1234567AM000', '2018', "
        "1, '1', '12345678', '2', 'SARL', 'CONSEIL', 'TUNIS', '1', 100, 0, 0, 0, 0, 10, 0, 0, 0)"));
    openAnnex(2);
    // `saved` counts the rows written back, here the one inserted row.
    EXPECT_EQ(verifyAnnex(dm, 2).saved, 1);
    // Reads one column of the only ANNEXEII row as text, so any padding stays visible.
    auto text = [&](const char *column) {
        return scalar(QStringLiteral("select %1 from ANNEXEII").arg(QLatin1String(column))).toString();
    };
    // Eight digits plus five blanks reach the identifier's width of 13.
    EXPECT_EQ(text("IDENTIFIANTBENEFICIAIRE"), QStringLiteral("12345678     "));
    EXPECT_EQ(text("RAISONSOCIALE"), QStringLiteral("SARL").leftJustified(40));
    EXPECT_EQ(text("ADRESSE"), QStringLiteral("TUNIS").leftJustified(120));
    // The null amount is written as 0.
    EXPECT_EQ(text("MONTANTPRIMESCONSEIL"), QStringLiteral("0"));
    // NETSERVIS is recomputed as MONTANTBRUT 100 minus RETENUESOPERES 10.
    EXPECT_EQ(text("NETSERVIS"), QStringLiteral("90"));

    // Verifying again changes nothing and writes nothing.
    openAnnex(2);
    // A second pass finds the row already padded and summed, so it visits the row but writes
    // nothing.
    const VerificationResult second = verifyAnnex(dm, 2);
    EXPECT_EQ(second.rows, 1);
    EXPECT_EQ(second.saved, 0);
    EXPECT_EQ(text("NETSERVIS"), QStringLiteral("90"));
}

TEST_F(AnnexVerificationTest, VerifiesOnlyTheRowsListedAndStopsAtARefusedSave) {
    addRow(1, {{"REVENUIMPOSABLE", 10}}, QStringLiteral("AHMED"));
    addRow(1, {{"REVENUIMPOSABLE", 20}}, QStringLiteral("BECHIR"));
    // The totals are zeroed behind the dataset's back, so any total of 20 left afterwards can only
    // come from the verification.
    exec(QStringLiteral("update ANNEXEI set TOTALREVENU = 0"));

    // After a search, only the rows found.
    Dataset &ds = annexData(dm).iannexei;
    ds.close();
    // Only BECHIR starts with B, so the verification sees one row.
    ds.setSql(QStringLiteral("select * from ANNEXEI where codesociete=:code and exercice=:exercice and "
                             "NOMPRENOM like 'B%'"));
    ds.setParam(QStringLiteral("code"), dm.activeCompany.code);
    ds.setParam(QStringLiteral("exercice"), dm.activeCompany.exercice);
    ds.open();
    EXPECT_EQ(verifyAnnex(dm, 1).rows, 1);
    // AHMED's total stays 0 and BECHIR's becomes 20, so the sum is 20.
    EXPECT_EQ(scalar(QStringLiteral("select sum(TOTALREVENU) from ANNEXEI")).toDouble(), 20);

    // A name of blanks cannot be saved: the verification stops there, the rows before it stay saved.
    exec(QStringLiteral("update ANNEXEI set NOMPRENOM = '   ' where NUMEROORDRE = 2"));
    // Reopened on every row, in NUMEROORDRE order, so AHMED comes before the row that cannot be
    // saved.
    openAnnex(1);
    try {
        // The refused save raises a `DbError`; the verification lets it through rather than going
        // on.
        verifyAnnex(dm, 1);
        FAIL() << "a blank name was saved";
    } catch (const DbError &e) {
        // The message comes from the data layer and names the column.
        EXPECT_EQ(e.message(), QStringLiteral("Le champ 'NOMPRENOM' doit avoir une valeur."));
    }
    // AHMED's row, saved before the failure, keeps its recomputed total of 10.
    EXPECT_EQ(scalar(QStringLiteral("select TOTALREVENU from ANNEXEI where NUMEROORDRE = 1")).toDouble(), 10);
}

// The identifiers' doubts of the rows verified, as warnings: each doubt once, with the rows that show it,
// and the rows saved just as the verification saves them, warnings or not.
TEST_F(AnnexVerificationTest, WarnsAboutTheIdentifiersOfTheRowsVerifiedAndSavesThemAsBefore) {
    const struct Row {
        int annex;
        const char *type, *identifier, *name;
    } rows[] = {
        {2, "1", "0000123M", "ALPHA"}, // the key of 0000123 is L
        {2, "1", "0000123LAM000", "BETA"},
        {2, "2", "0123456", "GAMMA"}, // 7 digits
        {2, "2", "01234567", "DELTA"},
        {2, "2", "11111111", "EPSILON"},
        {2, "2", "11111111", "ZETA"}, // one identifier, two names
        {2, "2", "22222222", "ETA"},
        {2, "2", "33333333", "ETA"}, // one name, two identifiers
        {2, "2", "44444444", "THETA"},
        {2, "2", "  44444444", "  theta  "}, // the same, written otherwise
        {1, "2", "1234567", "BEN SALAH ALI"},
        {1, "3", "X1", "IOTA"},
        {1, "2", "55555555", "ben  salah ali"},
    };
    // Indexed by annex number, so each annex numbers its rows from 1; index 0 is never used.
    int order[8] = {};
    for (const Row &r : rows) {
        // Company code, year, order number, identifier type, identifier and name, in the column
        // order of both inserts below.
        const QString values =
            QStringLiteral("'%1', '%2', %3, '%4', '%5', '%6'")
                .arg(dm.activeCompany.code, dm.activeCompany.exercice)
                .arg(++order[r.annex])
                .arg(QLatin1String(r.type), QLatin1String(r.identifier), QLatin1String(r.name));
        if (r.annex == 1)
            exec(QStringLiteral("insert into ANNEXEI (CODESOCIETE, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
                                "IDENTIFIANTBENEFICIAIRE, NOMPRENOM, EMPLOIOCCUPE, ADRESSE, ETATCIVIL, "
                                "ENFANT, REVENUIMPOSABLE, AVANTAGENATURE, TOTALREVENU, REVENUREINVESTI, "
                                "RETENUEOPERES, MONTANTNET, NBJOURS, RETENUES20, RETENUECONJONCTURELLE, "
                                "REDEVANCECOMPENSATION) values (%1, 'EMPLOI', 'TUNIS', '1', 0, 100, 0, 0, 0, "
                                "0, 0, 0, 0, 0, 0)")
                     .arg(values));
        else
            exec(
                QStringLiteral("insert into ANNEXEII (IDENTIFIANT, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
                               "IDENTIFIANTBENEFICIAIRE, RAISONSOCIALE, PHYSIQUEMORALE, ACTIVITE, ADRESSE, "
                               "TYPEMONTANTSERVIS, MONTANTBRUT, HONORAIRESERVIS, REMUNIRATIONS, PLUSVALUE, "
                               "LOYERSHOTELS, RETENUESOPERES, NETSERVIS, JETONSPRESENCES, RISTOURNES) values "
                               "(%1, '2', 'CONSEIL', 'TUNIS', '1', 100, 0, 0, 0, 0, 10, 0, 0, 0)")
                    .arg(values));
    }
    // Indexed by annex. The THETA rows and the type 3 identifier X1 give no warning, and
    // `0000123LAM000` gives none because its key letter L is right.
    const QStringList expected[8] = {
        {},
        {"Annexe I n° 1 : le CIN « 1234567 » ne compte pas exactement 8 chiffres.",
         "« ben salah ali » figure sous deux identifiants : CIN 1234567 (Annexe I n° 1) et CIN 55555555 "
         "(Annexe I n° 3)."},
        {"Annexe II n° 1, matricule fiscal : la lettre clé de 0000123 devrait être L selon la règle d'usage, "
         "non M ; vérifiez-la (simple avertissement).",
         "Annexe II n° 3 : le CIN « 0123456 » ne compte pas exactement 8 chiffres.",
         "CIN 11111111 porte deux noms : « EPSILON » (Annexe II n° 5) et « ZETA » (Annexe II n° 6).",
         "« ETA » figure sous deux identifiants : CIN 22222222 (Annexe II n° 7) et CIN 33333333 "
         "(Annexe II n° 8)."},
    };
    // Reads back what matters for each row: type, identifier, name and the column the verification
    // sums into, in NUMEROORDRE order.
    auto storedRows = [&](int annex) {
        const AnnexDefinition &a = annexDefinition(annex);
        auto query = dm.newQuery(QStringLiteral("stored"));
        query->setSql(
            QStringLiteral("select TYPEIDENTIFIANT, IDENTIFIANTBENEFICIAIRE, %1, %2 from %3 order by "
                           "NUMEROORDRE")
                .arg(QLatin1String(a.nameColumn), QLatin1String(a.verificationSum.target),
                     QLatin1String(a.table)));
        query->open();
        QStringList stored;
        for (int row = 0; row < query->rowCount(); ++row)
            stored << QStringLiteral("%1|%2|%3|%4")
                          .arg(query->valueAt(row, 0).toString(), query->valueAt(row, 1).toString(),
                               query->valueAt(row, 2).toString(), query->valueAt(row, 3).toString());
        return stored;
    };
    // `SCOPED_TRACE` tags every failure below with the annex being checked.
    for (int annex : {1, 2}) {
        SCOPED_TRACE(annex);
        // What the verification saves, whatever it says: the texts padded, the total recomputed.
        QStringList saved;
        // The expected stored rows: the identifier padded to 13 and the name to 40, total 100 for
        // annex I (100 + 0) and 90 for annex II (100 - 10).
        for (const Row &r : rows)
            if (r.annex == annex)
                saved << QStringLiteral("%1|%2|%3|%4")
                             .arg(QLatin1String(r.type), paddedText(QLatin1String(r.identifier), 13),
                                  paddedText(QLatin1String(r.name), 40),
                                  annex == 1 ? QStringLiteral("100") : QStringLiteral("90"));
        openAnnex(annex);
        // Every inserted row has short texts, so every row is saved, whatever warnings it raises.
        const VerificationResult first = verifyAnnex(dm, annex);
        EXPECT_EQ(first.rows, saved.size());
        EXPECT_EQ(first.saved, saved.size());
        EXPECT_EQ(first.warnings, expected[annex]);
        EXPECT_EQ(storedRows(annex), saved);

        // Verified again, nothing is saved and the same is said.
        openAnnex(annex);
        // Nothing is left to write on the second pass, yet the same warnings come back, because
        // they depend on the rows verified, not on the rows saved.
        const VerificationResult second = verifyAnnex(dm, annex);
        EXPECT_EQ(second.saved, 0);
        EXPECT_EQ(second.warnings, expected[annex]);
        EXPECT_EQ(storedRows(annex), saved);
    }
}

// The generation reads only the rows the condition selects: it must select every row the verification
// changes, and no other, down to a total that differs from its sum by the last bit of a double.
TEST_F(AnnexVerificationTest, TheConditionOfRowsToVerifySelectsExactlyTheRowsItChanges) {
    // Each row states whether the verification is expected to rewrite it. `%40` stands for a text
    // already filled to 40 characters, and totals are SQL expressions so the database computes the
    // doubles.
    struct Row {
        const char *identifier, *name, *job, *address;
        const char *taxable, *benefits, *total, *withheld20;
        bool changes;
    } rows[] = {
        {"1234567890123", "%40", "%40", "%120", "0.1e0", "0.2e0", "0.1e0 + 0.2e0", "0", false},
        {"12345678", "%40", "%40", "%120", "100", "0", "100", "0", true},        // identifier short
        {"1234567890123", "  ALI", "%40", "%120", "100", "0", "100", "0", true}, // name short
        {"1234567890123", "%40", "%40", "%120", "100", "0", "100", "null", true},
        {"1234567890123", "%40", "%40", "%120", "0.1e0", "0.2e0", "0.3e0", "0", true}, // 0.3 is not 0.1 + 0.2
        {"1234567890123", "%40", "%40", "%120", "1000", "250.5", "1250.5", "5", false},
    };
    // Four rows are marked `changes`, so `changed` ends at 4.
    int order = 0, changed = 0;
    for (const Row &r : rows) {
        // Turns `%n` into `rpad('X', n)`, a text of exactly n characters, and anything else into a
        // quoted literal.
        auto text = [](const char *t) {
            return t[0] == '%' ? QStringLiteral("rpad('X', %1)").arg(QLatin1String(t + 1))
                               : QStringLiteral("'%1'").arg(QLatin1String(t));
        };
        // The total is inserted exactly as written, so `0.1e0 + 0.2e0` is the database's own
        // double sum, while the literal `0.3e0` differs from it in the last bit.
        exec(QStringLiteral(
                 "insert into ANNEXEI (CODESOCIETE, EXERCICE, NUMEROORDRE, TYPEIDENTIFIANT, "
                 "IDENTIFIANTBENEFICIAIRE, NOMPRENOM, EMPLOIOCCUPE, ADRESSE, ETATCIVIL, ENFANT, "
                 "REVENUIMPOSABLE, AVANTAGENATURE, TOTALREVENU, REVENUREINVESTI, RETENUEOPERES, "
                 "MONTANTNET, NBJOURS, RETENUES20, RETENUECONJONCTURELLE, REDEVANCECOMPENSATION) values "
                 "('%1', '%2', %3, "
                 "'2', %4, %5, %6, %7, '1', 0, %8, %9, %10, 0, 0, 0, 0, %11, 0, 0)")
                 .arg(dm.activeCompany.code, dm.activeCompany.exercice)
                 .arg(++order)
                 .arg(text(r.identifier), text(r.name), text(r.job), text(r.address),
                      QLatin1String(r.taxable), QLatin1String(r.benefits), QLatin1String(r.total),
                      QLatin1String(r.withheld20)));
        // Counts the rows expected to change.
        changed += r.changes ? 1 : 0;
    }
    // Opening the dataset gives it the column widths that the callback below reads.
    openAnnex(1);
    const Dataset &ds = annexData(dm).iannexei;
    // The condition is built from the annex definition and the width of each text column, looked
    // up by name in the open dataset.
    const QString condition = rowsTheVerificationChanges(
        annexDefinition(1), [&](const QString &column) { return ds.column(ds.fieldIndex(column))->width(); });
    const QString selected = QStringLiteral("select count(*) from ANNEXEI where ") + condition;
    // The condition picks exactly the rows marked `changes`: a short identifier, a short name, a
    // null RETENUES20 and a total that is off by one bit.
    EXPECT_EQ(scalar(selected).toInt(), changed);
    EXPECT_EQ(verifyAnnex(dm, 1).saved, changed);
    // Once verified, no row matches any more, so running the condition again would select nothing.
    EXPECT_EQ(scalar(selected).toInt(), 0);
}

// `paddedText` trims blanks on both sides, then pads on the right to the width.
TEST(PaddedText, TrimsThenPadsToTheWidth) {
    EXPECT_EQ(paddedText(QStringLiteral("12345678"), 13), QStringLiteral("12345678     "));
    EXPECT_EQ(paddedText(QStringLiteral("  AB "), 6), QStringLiteral("AB    "));
    // A text already at the width comes back unchanged.
    EXPECT_EQ(paddedText(QStringLiteral("1234567890123"), 13), QStringLiteral("1234567890123"));
    // A null string becomes a string of blanks.
    EXPECT_EQ(paddedText(QString(), 4), QStringLiteral("    "));
}

} // namespace
