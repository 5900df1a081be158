// The side tables follow the rows they complete: the TEJ data of a journal line (TEJLIGNE) its line, that
// of a third party (TEJTIERS) its third party. Every case runs twice: on a database made by the script,
// whose cascading foreign keys carry the change too, and on one whose keys are gone (made before them and
// not brought up to date), where the program alone must carry it.
#include "app/Subsystems.h"
#include "data/Dataset.h"
#include "journals/JournalData.h"
#include "journals/SupplierJournal.h"
#include "tests/app/ReferenceFixture.h"
#include "tests/journals/JournalFixture.h"

class TableDependentsTest : public JournalFixture<ReferenceFixture>,
                            public ::testing::WithParamInterface<bool> {
protected:
    TableDependentsTest() {
        if (!GetParam())
            for (const char *sql : {"alter table TEJLIGNE drop constraint FK_TEJLIGNE_LIGNE",
                                    "alter table TEJTIERS drop constraint FK_TEJTIERS_TIERS",
                                    "alter table TEJTYPEOPERATION drop constraint FK_TEJTYPEOPERATION_TYPE"})
                exec(QLatin1String(sql));
    }
    bool withForeignKeys() const { return GetParam(); }

    // The TEJ data of a line: its VAT amount stands for the whole row.
    void addTej(const QString &year, int numero, int type, double vat) {
        exec(
            QStringLiteral("insert into TEJLIGNE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, TAUXTVA, "
                           "MONTANTTVA, ANNEEFACTURATION, CNPC, PCHARGE) values ('%1', '%2', %3, %4, 19, %5, "
                           "'2025', '1', '1')")
                .arg(company, year)
                .arg(numero)
                .arg(type)
                .arg(vat, 0, 'f', 3));
    }
    // "2018:1:5=1900" for each TEJ row of the company.
    QStringList tejKeys() {
        auto query = dm.newQuery(QStringLiteral("tej"));
        query->setSql(QStringLiteral("select EXERCICE, NUMERO, TYPERETENUE, MONTANTTVA from TEJLIGNE where "
                                     "CODESOCIETE='%1' order by EXERCICE, NUMERO, TYPERETENUE")
                          .arg(company));
        query->open();
        QStringList keys;
        for (int row = 0; row < query->rowCount(); ++row)
            keys << QStringLiteral("%1:%2:%3=%4")
                        .arg(query->valueAt(row, 0).toString(), query->valueAt(row, 1).toString(),
                             query->valueAt(row, 2).toString())
                        .arg(query->valueAt(row, 3).toDouble());
        return keys;
    }
    // Header 1 of 2018 (dated in 2019) with lines of types 5 and 7, header 2 with a line of type 5, each
    // line with its TEJ data.
    void twoHeaders() {
        addHeader(company, QStringLiteral("2018"), 1, QStringLiteral("2019-01-15"));
        addLine(company, QStringLiteral("2018"), 1, 5, 100, 15);
        addLine(company, QStringLiteral("2018"), 1, 7, 200, 5);
        addHeader(company, QStringLiteral("2018"), 2, QStringLiteral("2018-06-01"));
        addLine(company, QStringLiteral("2018"), 2, 5, 300, 15);
        addTej(QStringLiteral("2018"), 1, 5, 1900);
        addTej(QStringLiteral("2018"), 1, 7, 38);
        addTej(QStringLiteral("2018"), 2, 5, 57);
    }
    Dataset &headers() {
        Dataset &h = journalData(dm).iretenuerecap;
        h.setScope(dm.activeScope());
        h.open();
        return h;
    }
    std::unique_ptr<Dataset> lines() {
        auto ds = dm.newTableDataset(QStringLiteral("lignes"), QStringLiteral("RTENUEALASOURCE"),
                                     dm.writeKey(QStringLiteral("RTENUEALASOURCE")));
        ds->setSql(QStringLiteral("select * from RTENUEALASOURCE order by EXERCICE, NUMERO, TYPERETENUE"));
        ds->open();
        return ds;
    }
};

TEST_P(TableDependentsTest, DeletingAHeaderDeletesTheTejDataOfItsLines) {
    twoHeaders();
    Dataset &h = headers();
    ASSERT_TRUE(h.locate(QStringLiteral("NUMERO"), 1));
    deleteHeaderWithLines(dm, h);
    EXPECT_EQ(lineKeys(), QStringList{"2018:2:5"});
    EXPECT_EQ(tejKeys(), QStringList{"2018:2:5=57"});
}

TEST_P(TableDependentsTest, CorrectingTheYearMovesTheTejDataWithTheLines) {
    twoHeaders();
    EXPECT_EQ(correctHeaderYears(dm, dm.activeScope()).moved, 1);
    EXPECT_EQ(lineKeys(), (QStringList{"2018:2:5", "2019:1:5", "2019:1:7"}));
    EXPECT_EQ(tejKeys(), (QStringList{"2018:2:5=57", "2019:1:5=1900", "2019:1:7=38"}));
}

TEST_P(TableDependentsTest, TheTypeChangeRetypesTheTejDataWithTheLines) {
    twoHeaders();
    EXPECT_EQ(changeLineType(dm, QStringLiteral("5"), QStringLiteral("8")), 2);
    EXPECT_EQ(lineKeys(), (QStringList{"2018:1:7", "2018:1:8", "2018:2:8"}));
    EXPECT_EQ(tejKeys(), (QStringList{"2018:1:7=38", "2018:1:8=1900", "2018:2:8=57"}));
}

// The deleted payment's VAT, invoice year, CNPC and P_Charge must not reach the certificate of the next.
TEST_P(TableDependentsTest, ANewPaymentThatTakesAFreedNumberGetsNoTejDataOfTheOldOne) {
    twoHeaders();
    Dataset &h = headers();
    ASSERT_TRUE(h.locate(QStringLiteral("NUMERO"), 2));
    deleteHeaderWithLines(dm, h);
    h.append();
    EXPECT_EQ(h.value(QStringLiteral("NUMERO")).toInt(), 2);
    h.setValue(QStringLiteral("CODE"), 11);
    h.post();
    addLine(company, QStringLiteral("2018"), 2, 5, 999, 15);
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from TEJLIGNE where EXERCICE='2018' and NUMERO=2")).toInt(),
        0);
    EXPECT_EQ(tejKeys(), (QStringList{"2018:1:5=1900", "2018:1:7=38"}));
}

// The lines grid deletes a line, or changes its type, through a dataset over the table: the table's rules
// carry its TEJ data whichever dataset it is.
TEST_P(TableDependentsTest, ALineDeletedOrRetypedThroughADatasetCarriesItsTejData) {
    twoHeaders();
    auto ds = lines();
    ASSERT_TRUE(ds->locate(QStringLiteral("MONTANTBRUT"), 200.0));
    ds->remove();
    EXPECT_EQ(tejKeys(), (QStringList{"2018:1:5=1900", "2018:2:5=57"}));
    ASSERT_TRUE(ds->locate(QStringLiteral("MONTANTBRUT"), 300.0));
    ds->edit();
    ds->setValue(QStringLiteral("TYPERETENUE"), 9);
    ds->post();
    EXPECT_EQ(tejKeys(), (QStringList{"2018:1:5=1900", "2018:2:9=57"}));
    // Durable: a second connection sees the same.
    TDatadeclaration second{subsystemInstallers()};
    second.connectDatabase(db.path());
    auto count = second.newQuery(QStringLiteral("count"));
    count->setSql(QStringLiteral("select count(*) from TEJLIGNE where TYPERETENUE = 9"));
    count->open();
    EXPECT_EQ(count->valueAt(0, 0).toInt(), 1);
}

TEST_P(TableDependentsTest, AThirdPartyDeletedOrRenumberedCarriesItsTejData) {
    for (int code : {21, 22}) {
        exec(QStringLiteral("insert into TIERS (CODE, NOMBENEFICIAIRE) values (%1, 'TIERS %1')").arg(code));
        exec(QStringLiteral("insert into TEJTIERS (CODE, EMAIL) values (%1, 't%1@x.tn')").arg(code));
    }
    auto tiers = dm.newTableDataset(QStringLiteral("tiers"), QStringLiteral("TIERS"),
                                    dm.writeKey(QStringLiteral("TIERS")));
    tiers->setSql(QStringLiteral("select * from TIERS where CODE in (21, 22) order by CODE"));
    tiers->open();
    ASSERT_TRUE(tiers->locate(QStringLiteral("CODE"), 21));
    tiers->remove();
    ASSERT_TRUE(tiers->locate(QStringLiteral("CODE"), 22));
    tiers->edit();
    tiers->setValue(QStringLiteral("CODE"), 23);
    tiers->post();
    auto rows = dm.newQuery(QStringLiteral("tejtiers"));
    rows->setSql(QStringLiteral("select CODE || '=' || EMAIL from TEJTIERS order by CODE"));
    rows->open();
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->valueAt(0, 0).toString(), QStringLiteral("23=t22@x.tn"));
}

TEST_P(TableDependentsTest, CleaningTheBaseDeletesTheTejDataOfTheLinesItDeletes) {
    twoHeaders();
    addHeader(company, QStringLiteral("2019"), 1, QStringLiteral("2019-02-01"));
    addLine(company, QStringLiteral("2019"), 1, 5, 100, 15);
    addTej(QStringLiteral("2019"), 1, 5, 11);
    purgeOtherYears(dm, QStringLiteral("2019"));
    EXPECT_EQ(lineKeys(), QStringList{"2019:1:5"});
    EXPECT_EQ(tejKeys(), QStringList{"2019:1:5=11"});
}

// TEJ data left behind by an earlier version (without the keys) is never given to a line that takes its key.
TEST_P(TableDependentsTest, TejDataLeftWithoutItsLineIsNotGivenToALineMovedOntoItsKey) {
    twoHeaders();
    if (withForeignKeys()) {
        // The key refuses such rows in the first place.
        EXPECT_ANY_THROW(addTej(QStringLiteral("2019"), 1, 7, 4444));
        return;
    }
    addTej(QStringLiteral("2019"), 1, 7, 4444); // of a line deleted by an earlier version
    addTej(QStringLiteral("2018"), 2, 9, 5555); // likewise
    EXPECT_EQ(correctHeaderYears(dm, dm.activeScope()).moved, 1);
    EXPECT_EQ(changeLineType(dm, QStringLiteral("5"), QStringLiteral("9")), 2);
    EXPECT_EQ(tejKeys(), (QStringList{"2018:2:9=57", "2019:1:7=38", "2019:1:9=1900"}));
}

INSTANTIATE_TEST_SUITE_P(Keys, TableDependentsTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &info) {
                             return info.param ? std::string("WithForeignKeys") : std::string("WithoutThem");
                         });
