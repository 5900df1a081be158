/*
 * Exercises the data module through DataModuleFixture: how new rows are numbered in annexes,
 * journal headers and lines, the default dates of a fiscal year, starting and computed amounts,
 * recap labels, and how saves, pending deletions and the end of a run reach the database. Most
 * tests set a dataset's "code" and "exercice" parameters from dm.activeCompany before open(). They
 * then call append() to see the proposed values and post() to write, and read the table back with
 * scalar(). Tests that start a helper process first close dm.italvane, then call
 * dm.connectDatabase again before checking what the helper left behind.
 */
#include "annexes/AnnexData.h"
#include "app/Subsystems.h"
#include "data/DbError.h"
#include "data/FiscalYearDates.h"
#include "declaration/RecapData.h"
#include "journals/JournalData.h"
#include "reference/ReferenceData.h"
#include "tests/support/DataModuleFixture.h"

#include <QDate>
#include <QDateTime>
#include <QProcess>

using DataModuleTest = DataModuleFixture;

namespace {

// A minimal annex row, enough for its required columns.
void fillAnnexRow(Dataset &ds, int annex) {
    // Annex number 1 takes the company in CODESOCIETE; every other annex number takes it in
    // IDENTIFIANT.
    const bool first = annex == 1;
    ds.setValue(QLatin1String(first ? "CODESOCIETE" : "IDENTIFIANT"), QStringLiteral("1234567AM000"));
    ds.setValue(QStringLiteral("EXERCICE"), QStringLiteral("2018"));
    // Only required columns that are still null get filled: text columns get "1" and the others 0.
    // A value the dataset proposed at append, such as NUMEROORDRE, is not null and so is left as
    // it is.
    for (int i = 0; i < ds.fieldCount(); ++i) {
        const ColumnInfo *c = ds.column(i);
        // A missing column pointer is skipped as well as nullable or already filled columns.
        if (!c || c->nullable || !ds.value(c->name).isNull())
            continue;
        ds.setValue(c->name, c->isText() ? QVariant(QStringLiteral("1")) : QVariant(0));
    }
}

} // namespace

// Traced per annex: the first append proposes 1; the user stores 7; the next append proposes 8,
// one above the highest stored number. Once that 8 is posted and then removed, the highest is 7
// again, so 8 is proposed once more.
TEST_F(DataModuleTest, AnnexRowsAreNumberedWithinTheActiveCompanyAndYear) {
    for (const AnnexTable &a : kAnnexTables) {
        SCOPED_TRACE(a.table);
        // Each annex dataset is reached by its number as listed in kAnnexTables.
        Dataset &ds = annexData(dm).annex(a.number);
        ds.setParam(QStringLiteral("code"), dm.activeCompany.code);
        ds.setParam(QStringLiteral("exercice"), dm.activeCompany.exercice);
        ds.open();
        ds.append();
        // On an empty scope the first number is 1.
        EXPECT_EQ(ds.value(QStringLiteral("NUMEROORDRE")).toInt(), 1);
        fillAnnexRow(ds, a.number);
        ds.setValue(QStringLiteral("NUMEROORDRE"), 7); // the user may overwrite it
        ds.post();
        ds.append();
        EXPECT_EQ(ds.value(QStringLiteral("NUMEROORDRE")).toInt(), 8);
        fillAnnexRow(ds, a.number);
        ds.post();
        // The removed row is the current one, the row just posted with number 8.
        ds.remove(); // the highest number is freed
        ds.append();
        EXPECT_EQ(ds.value(QStringLiteral("NUMEROORDRE")).toInt(), 8);
        ds.cancel();

        // Rows of another company or of another year never count.
        const QString company = dm.activeCompany.code;
        // Only dm.activeCompany changes; the dataset keeps its old parameters. A proposal of 1
        // therefore shows that the numbering reads the active company at the moment of append.
        dm.activeCompany.code = QStringLiteral("7654321BM000");
        ds.append();
        EXPECT_EQ(ds.value(QStringLiteral("NUMEROORDRE")).toInt(), 1);
        ds.cancel();
        dm.activeCompany.code = company;
        dm.activeCompany.exercice = QStringLiteral("2019");
        ds.append();
        EXPECT_EQ(ds.value(QStringLiteral("NUMEROORDRE")).toInt(), 1);
        ds.cancel();
        // Company and year are restored so the next annex of the loop starts from the same scope.
        dm.activeCompany.exercice = QStringLiteral("2018");
        ds.close();
    }
}

// Seeded: number 4 in 2018 and number 9 in 2017 for the same company. The append for 2018 must
// propose 4 + 1 = 5, and the 2017 row's 9 must be ignored.
TEST_F(DataModuleTest, HeadersAreNumberedWithinTheJournalsCompanyAndYear) {
    exec(QStringLiteral("insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE) values "
                        "('1234567AM000', '2018', 4, 1)"));
    exec(QStringLiteral("insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE) values "
                        "('1234567AM000', '2017', 9, 1)"));
    // iretenuerecap is the journal's header dataset; its scope comes from the parameters set
    // below.
    Dataset &ds = journalData(dm).iretenuerecap;
    ds.setParam(QStringLiteral("code"), QStringLiteral("1234567AM000"));
    ds.setParam(QStringLiteral("exercice"), QStringLiteral("2018"));
    ds.open();
    ds.append();
    EXPECT_EQ(ds.value(QStringLiteral("NUMERO")).toInt(), 5);
    // Dated within the journal's year: its last day, the year being over.
    EXPECT_EQ(ds.value(QStringLiteral("DATERETENUE")).toDateTime().date(), QDate(2018, 12, 31));
    ds.cancel();
}

// The dates proposed within the fiscal year being worked.
TEST(FiscalYearDates, TodayInsideTheYearElseItsLastDayOrItsBounds) {
    // Cases: a today inside the year is used for the entry date and both bounds. A year already
    // past or still to come gives its 31 December as entry and 1 January to 31 December as period.
    // An empty or non-numeric year falls back to today everywhere.
    struct Case {
        const char *exercice;
        QDate today, entry, from, to;
    } cases[] = {
        {"2024", QDate(2024, 5, 10), QDate(2024, 5, 10), QDate(2024, 5, 10), QDate(2024, 5, 10)},
        {"2024", QDate(2026, 2, 3), QDate(2024, 12, 31), QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {"2027", QDate(2026, 2, 3), QDate(2027, 12, 31), QDate(2027, 1, 1), QDate(2027, 12, 31)},
        {"", QDate(2026, 2, 3), QDate(2026, 2, 3), QDate(2026, 2, 3), QDate(2026, 2, 3)},
        {"ABCD", QDate(2026, 2, 3), QDate(2026, 2, 3), QDate(2026, 2, 3), QDate(2026, 2, 3)},
    };
    for (const Case &c : cases) {
        const QString year = QString::fromLatin1(c.exercice);
        // The year string is streamed on failure so the failing case is named.
        EXPECT_EQ(defaultEntryDate(year, c.today), c.entry) << c.exercice;
        const DatePeriod period = defaultPeriod(year, c.today);
        EXPECT_EQ(period.from, c.from) << c.exercice;
        EXPECT_EQ(period.to, c.to) << c.exercice;
    }
}

// The seeded rows belong to another company and year, with numbers 41 and 12. The active scope
// opens empty, yet append must propose 42 and 13: these two tables are numbered on their maximum
// over all rows.
TEST_F(DataModuleTest, ClientWithholdingsAndRebatesAreNumberedOverTheWholeTable) {
    exec(QStringLiteral("insert into RETENUECLIENT (NUMERO, CODE, CODESOCIETE, EXERCICE) values "
                        "(41, 1, '9999999ZZ999', '2015')"));
    exec(QStringLiteral("insert into RISTOURNE (NUMERO, CODE, CODESOCIETE, EXERCICE) values "
                        "(12, 1, '9999999ZZ999', '2016')"));
    // Both datasets are left in insertion by the loop; their proposals are checked after it.
    for (Dataset *ds : {&journalData(dm).iretenueclient, &journalData(dm).IRISTOURNE}) {
        ds->setParam(QStringLiteral("code"), dm.activeCompany.code);
        ds->setParam(QStringLiteral("exercice"), dm.activeCompany.exercice);
        ds->open();
        // isEmpty confirms the seeded rows lie outside the scope, so the number cannot come from
        // rows the dataset holds.
        EXPECT_TRUE(ds->isEmpty());
        ds->append();
    }
    EXPECT_EQ(journalData(dm).iretenueclient.value(QStringLiteral("NUMERO")).toInt(), 42);
    EXPECT_EQ(journalData(dm).IRISTOURNE.value(QStringLiteral("NUMERO")).toInt(), 13);
}

// Each case names fields that must start at a real 0 and fields that must start null right after
// append; cancel then leaves no row behind.
TEST_F(DataModuleTest, StartingValuesOfNewRows) {
    struct Case {
        Dataset *ds;
        std::vector<const char *> zero;
        std::vector<const char *> empty;
    } cases[] = {
        {&referenceData(dm).ityperetenue, {"TAUX"}, {"DESIGNATION"}},
        {&journalData(dm).iretenueclient, {"TAUX", "MONTANTBRUT", "MONTANTRETENUE"}, {"TYPERETENUE"}},
        {&journalData(dm).iretenuepersonnel,
         {"REVENUIMPOSABLE", "AVANTAGENATURE", "REVENUREINVESTI", "RETENUE", "RETENUE20",
          "CONTRIBUTIONSOCIALE"},
         {"REDEVANCECOMPENSATION"}},
        {&journalData(dm).IRISTOURNE,
         {"MONTANTRISTOURNE", "VENTEPERSONNEPHYSIQUE", "AVANCEIMPOTPP"},
         {"MONTANTESPECE"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ds->name().toStdString());
        c.ds->open();
        c.ds->append();
        for (const char *f : c.zero) {
            // A zero field must not be null, since number() alone could give 0.0 for a null too.
            EXPECT_FALSE(c.ds->isNull(QLatin1String(f))) << f;
            EXPECT_EQ(c.ds->number(QLatin1String(f)), 0.0) << f;
        }
        for (const char *f : c.empty)
            EXPECT_TRUE(c.ds->isNull(QLatin1String(f))) << f;
        c.ds->cancel();
    }
}

// Posting the header computes MONTANTNET as MONTANTBRUT − MONTANTRETENUE: 1000 − 15 = 985.
TEST_F(DataModuleTest, WithholdingLineTakesItsHeaderAndComputesTheWithheldAmount) {
    const QString journalCode = dm.activeCompany.code;
    const QString journalExercice = dm.activeCompany.exercice;
    Dataset &header = journalData(dm).iretenuerecap;
    header.setParam(QStringLiteral("code"), journalCode);
    header.setParam(QStringLiteral("exercice"), journalExercice);
    header.open();
    header.append();
    header.setValue(QStringLiteral("CODESOCIETE"), journalCode);
    header.setValue(QStringLiteral("EXERCICE"), journalExercice);
    header.setValue(QStringLiteral("CODE"), 17);
    header.setValue(QStringLiteral("DATEDECLARATION"), QDate(2018, 3, 31));
    header.setValue(QStringLiteral("MONTANTBRUT"), 1000.0);
    header.setValue(QStringLiteral("MONTANTRETENUE"), 15.0);
    header.post();
    EXPECT_DOUBLE_EQ(header.number(QStringLiteral("MONTANTNET")), 985.0);

    Dataset &line = journalData(dm).iretenuequotidien;
    line.setParam(QStringLiteral("code"), journalCode);
    line.setParam(QStringLiteral("exercice"), journalExercice);
    // The line's "numero" parameter takes the NUMERO the header received at its append, which ties
    // the lines to that header.
    line.setParam(QStringLiteral("numero"), header.value(QStringLiteral("NUMERO")));
    line.open();
    // A new line copies the header's company, CODE and DATEDECLARATION, and the first line of a
    // header is numbered 1.
    line.append();
    EXPECT_EQ(line.text(QStringLiteral("CODESOCIETE")), journalCode);
    EXPECT_EQ(line.value(QStringLiteral("NUMERO")).toInt(), 1);
    EXPECT_EQ(line.value(QStringLiteral("CODE")).toInt(), 17);
    EXPECT_EQ(line.value(QStringLiteral("DATEDECLARATION")).toDateTime().date(), QDate(2018, 3, 31));
    line.setValue(QStringLiteral("TYPERETENUE"), 4);
    line.setValue(QStringLiteral("MONTANTBRUT"), 1000.0);
    line.setValue(QStringLiteral("TAUX"), 1.5);
    // At post, MONTANTRETENUE is rebuilt from the gross amount and the rate: 1000 × 1.5 / 100 =
    // 15, giving a net of 1000 − 15 = 985.
    line.setValue(QStringLiteral("MONTANTRETENUE"), 99.0); // recomputed whatever is typed
    line.post();
    EXPECT_DOUBLE_EQ(scalar(QStringLiteral("select montantretenue from rtenuealasource")).toDouble(), 15.0);
    EXPECT_DOUBLE_EQ(line.number(QStringLiteral("MONTANTNET")), 985.0);

    line.append();
    line.setValue(QStringLiteral("TYPERETENUE"), 9);
    line.post(); // empty amounts become 0
    // Only TYPERETENUE was given, yet the stored row must hold 0 in TAUX, MONTANTBRUT and
    // MONTANTRETENUE, not null.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from rtenuealasource where typeretenue=9 and taux=0 and "
                                    "montantbrut=0 and montantretenue=0"))
                  .toInt(),
              1);
}

// NETSERVIS is checked as REVENUIMPOSABLE + AVANTAGENATURE − RETENUE − CONTRIBUTIONSOCIALE: 1500 +
// 100 − 200 − 15 = 1385.
TEST_F(DataModuleTest, SalaryWithholdingsCompleteTheirAmountsAndComputeTheNet) {
    Dataset &ds = journalData(dm).iretenuepersonnel;
    ds.setParam(QStringLiteral("code"), dm.activeCompany.code);
    ds.setParam(QStringLiteral("exercice"), dm.activeCompany.exercice);
    ds.open();
    ds.append();
    ds.setValue(QStringLiteral("CODESOCIETE"), dm.activeCompany.code);
    ds.setValue(QStringLiteral("EXERCICE"), dm.activeCompany.exercice);
    ds.setValue(QStringLiteral("MATRICULE"), QStringLiteral("M1"));
    ds.setValue(QStringLiteral("MOIS"), 1);
    ds.setValue(QStringLiteral("REVENUIMPOSABLE"), 1500.0);
    ds.setValue(QStringLiteral("AVANTAGENATURE"), 100.0);
    ds.setValue(QStringLiteral("RETENUE"), 200.0);
    ds.setValue(QStringLiteral("CONTRIBUTIONSOCIALE"), 15.0);
    ds.setValue(QStringLiteral("RETENUE20"), QVariant()); // emptied by the user
    ds.post();
    EXPECT_DOUBLE_EQ(ds.number(QStringLiteral("NETSERVIS")), 1385.0);
    EXPECT_EQ(scalar(QStringLiteral("select retenue20 from retenuepersonnel")).toDouble(), 0.0);
    EXPECT_FALSE(scalar(QStringLiteral("select retenue20 from retenuepersonnel")).isNull());
}

// The label of a recap line reads the types on its own: the types' dataset, as a window holds it with an
// entry pending on another row, is neither moved nor saved; a type saved later shows in the label.
TEST_F(DataModuleTest, TheRecapLabelLeavesTheTypesAsAWindowHoldsThemAndFollowsASavedType) {
    // The recap row refers to type 4; stored holds that type's designation as saved in the table.
    exec(QStringLiteral("insert into TABLEAURECAPITULATIF values (4, '021', '000000001234567', '01500', "
                        "'000000000185185', '1234567AM000', '2018')"));
    const QString stored =
        scalar(QStringLiteral("select designation from typeretenue where numerotype=4")).toString();
    Dataset &types = referenceData(dm).ityperetenue;
    types.open();
    // The rest of the test needs the types' cursor on type 4, so it stops here if that row is
    // missing.
    ASSERT_TRUE(types.locate(QStringLiteral("NUMEROTYPE"), 4));
    const int typeRow = types.currentRow();
    // The type stays in Edit with an unsaved designation, which is the state a window would leave
    // it in.
    types.edit();
    types.setValue(QStringLiteral("DESIGNATION"), QStringLiteral("EN COURS DE SAISIE"));

    Dataset &recap = recapData(dm).Itableaurecap;
    recap.setScope({QStringLiteral("1234567AM000"), QStringLiteral("2018")});
    recap.open();
    // The label shows the saved designation, not the pending one.
    EXPECT_EQ(recap.text(QStringLiteral("libelleretenue")), stored);
    // Opening the recap must neither move the types' cursor, nor end their editing, nor write
    // their pending value.
    EXPECT_EQ(types.currentRow(), typeRow);
    EXPECT_EQ(types.state(), Dataset::State::Edit);
    EXPECT_EQ(types.text(QStringLiteral("DESIGNATION")), QStringLiteral("EN COURS DE SAISIE"));
    EXPECT_EQ(scalar(QStringLiteral("select designation from typeretenue where numerotype=4")).toString(),
              stored);

    types.post();
    // The recap shows the newly saved designation without being reopened.
    EXPECT_EQ(recap.text(QStringLiteral("libelleretenue")), QStringLiteral("EN COURS DE SAISIE"));
    types.close();
    recap.reopen(); // the types closed: the label reads them itself
    EXPECT_EQ(recap.text(QStringLiteral("libelleretenue")), QStringLiteral("EN COURS DE SAISIE"));
    EXPECT_FALSE(types.isOpen());
}

TEST_F(DataModuleTest, RecapRowsShowTheirLabelAndAmounts) {
    exec(QStringLiteral("insert into TABLEAURECAPITULATIF values (4, '021', '000000001234567', '01500', "
                        "'000000000185185', '1234567AM000', '2018')"));
    // Order 38 has blank zones for gross and rate; those must read as null, not 0, while its
    // withheld amount still holds digits.
    exec(QStringLiteral("insert into TABLEAURECAPITULATIF values (38, '999', '               ', '     ', "
                        "'000000000185185', '1234567AM000', '2018')"));
    // Another company's table of the same year is not shown, nor touched by a correction.
    exec(QStringLiteral("insert into TABLEAURECAPITULATIF values (4, '021', '000000001234567', '01500', "
                        "'000000000185185', '7654321BM000', '2018')"));
    Dataset &ds = recapData(dm).Itableaurecap;
    ds.setScope({QStringLiteral("1234567AM000"), QStringLiteral("2018")});
    ds.open();
    // Two rows only: the other company's row of the same year is left out by the scope.
    ASSERT_EQ(ds.rowCount(), 2);
    EXPECT_DOUBLE_EQ(ds.number(QStringLiteral("montantsbrut")), 1234.567);
    EXPECT_DOUBLE_EQ(ds.number(QStringLiteral("taux")), 15.0);
    EXPECT_DOUBLE_EQ(ds.number(QStringLiteral("retenues")), 185.185);
    EXPECT_EQ(ds.text(QStringLiteral("libelleretenue")),
              scalar(QStringLiteral("select designation from typeretenue where numerotype=4")).toString());
    EXPECT_EQ(ds.displayFormat(QStringLiteral("MONTANTSBRUT")), QStringLiteral("# ##0.000"));
    ds.next();
    EXPECT_TRUE(ds.isNull(QStringLiteral("montantsbrut")));
    EXPECT_TRUE(ds.isNull(QStringLiteral("taux")));
    EXPECT_FALSE(ds.isNull(QStringLiteral("retenues")));

    // A correction of a line is written back by its company, year and line.
    ds.first();
    ds.edit();
    ds.setValue(QStringLiteral("ZONE4"), QStringLiteral("000000000185000"));
    ds.post();
    // The write reaches only the row of this company with ORDRE 4; the other company's row with
    // the same ORDRE keeps its old zone.
    EXPECT_EQ(scalar(QStringLiteral("select zone4 from TABLEAURECAPITULATIF where ordre=4 and "
                                    "codesociete='1234567AM000'"))
                  .toString(),
              QStringLiteral("000000000185000"));
    EXPECT_EQ(scalar(QStringLiteral("select zone4 from TABLEAURECAPITULATIF where ordre=4 and "
                                    "codesociete='7654321BM000'"))
                  .toString(),
              QStringLiteral("000000000185185"));
}

// "20188" is one character too long for EXERCICE, so numbering the new row fails. append must
// throw DbError and leave no row, with the dataset back in Browse.
TEST_F(DataModuleTest, FailingNumberingAddsNoRow) {
    Dataset &ds = annexData(dm).iannexeii;
    ds.setParam(QStringLiteral("code"), dm.activeCompany.code);
    ds.setParam(QStringLiteral("exercice"), dm.activeCompany.exercice);
    ds.open();
    dm.activeCompany.exercice = QStringLiteral("20188"); // does not fit EXERCICE
    EXPECT_THROW(ds.append(), DbError);
    EXPECT_EQ(ds.rowCount(), 0);
    EXPECT_EQ(ds.state(), Dataset::State::Browse);
}

// A saved row is committed at once and survives a killed process; a deletion on a dataset that does not
// commit after deleting waits in the transaction and is lost with it.
TEST_F(DataModuleTest, SavesAreDurableAndPendingDeletionsAreNot) {
    // The helper started below is expected to save a NEW employee and then die with work pending.
    // The checks afterwards read one NEW row, OLD still there, and no TIERS row.
    exec(QStringLiteral("insert into PERSONNEL (MATRICULE) values ('OLD')"));
    exec(QStringLiteral("insert into TIERS (CODE) values (1)"));
    dm.italvane.close();
    QProcess helper;
    // SESSION_HELPER receives the database path and the mode "kill".
    helper.start(QStringLiteral(SESSION_HELPER), {db.path(), QStringLiteral("kill")});
    // 60 seconds at most, so a hung helper fails the test instead of blocking it.
    ASSERT_TRUE(helper.waitForFinished(60000));
    // Any end other than a normal exit with code 0 counts as the expected death.
    EXPECT_NE(helper.exitStatus() == QProcess::NormalExit && helper.exitCode() == 0, true)
        << "the helper was expected to die";
    // "saved" on its output tells that the helper got past its save before dying.
    EXPECT_TRUE(helper.readAllStandardOutput().contains("saved"));
    dm.connectDatabase(db.path());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PERSONNEL where matricule='NEW'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PERSONNEL where matricule='OLD'")).toInt(), 1);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from TIERS")).toInt(), 0); // committed after deleting
}

// A second module in its own block removes the only employee and starts a DRAFT row it never
// posts. Leaving the block ends that module, and afterwards the table must be empty: the deletion
// is kept and the draft is not.
TEST_F(DataModuleTest, NormalEndCommitsPendingWork) {
    exec(QStringLiteral("insert into PERSONNEL (MATRICULE) values ('OLD')"));
    {
        TDatadeclaration other{subsystemInstallers()};
        // The fixture's connection is closed before the second module connects to the same file.
        dm.italvane.close();
        other.connectDatabase(db.path());
        referenceData(other).ipersonnel.open();
        referenceData(other).ipersonnel.remove(); // pending until the end of the run
        referenceData(other).ipersonnel.append();
        referenceData(other).ipersonnel.setValue(QStringLiteral("MATRICULE"),
                                                 QStringLiteral("DRAFT")); // discarded
    }
    dm.connectDatabase(db.path());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PERSONNEL")).toInt(), 0);
}

// SIGTERM ends the program as a normal end does: the pending work is committed and the database closed.
TEST_F(DataModuleTest, TerminationSignalEndsTheRunNormally) {
    // Mode "term" makes the helper print "ready" once it is waiting. terminate() then sends it
    // SIGTERM, after which it must exit normally with code 0 and leave PERSONNEL empty.
    exec(QStringLiteral("insert into PERSONNEL (MATRICULE) values ('OLD')"));
    dm.italvane.close();
    QProcess helper;
    helper.start(QStringLiteral(SESSION_HELPER), {db.path(), QStringLiteral("term")});
    ASSERT_TRUE(helper.waitForReadyRead(60000));
    // The signal is only sent once the helper says it is ready, so it cannot arrive before the
    // helper's work is under way.
    ASSERT_TRUE(helper.readAllStandardOutput().contains("ready"));
    helper.terminate();
    ASSERT_TRUE(helper.waitForFinished(60000)) << "the program did not end";
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), 0);
    dm.connectDatabase(db.path());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from PERSONNEL")).toInt(), 0);
}

// The payroll database belongs to another application: its connection reads, and the server refuses any
// change made through it; reading it leaves the main database's work alone.
TEST_F(DataModuleTest, PayrollConnectionRefusesToWrite) {
    // The payroll database is a separate TestDatabase, seeded with one employee.
    TestDatabase payroll;
    execIn(payroll, QStringLiteral("insert into PERSONNEL (MATRICULE, NOMPRENOM) values ('P1', 'SALAH')"));
    dm.openPayroll(payroll.path());
    auto read = dm.newPayrollQuery(QStringLiteral("lecture"));
    read->setSql(QStringLiteral("select NOMPRENOM from PERSONNEL"));
    read->open();
    // trimmed() sets aside any blank padding of the stored name.
    EXPECT_EQ(read->valueAt(0, 0).toString().trimmed(), QStringLiteral("SALAH"));

    // An insert, a delete and an update each go through a fresh payroll query, and each must be
    // refused with DbError at open.
    for (const char *sql : {"insert into PERSONNEL (MATRICULE) values ('P2')", "delete from PERSONNEL",
                            "update PERSONNEL set NOMPRENOM = 'X'"}) {
        SCOPED_TRACE(sql);
        auto write = dm.newPayrollQuery(QStringLiteral("ecriture"));
        write->setSql(QLatin1String(sql));
        EXPECT_THROW(write->open(), DbError);
    }
    // The payroll connection is closed, then a separate module opens the payroll file as its main
    // database. One row and an unchanged name must remain.
    dm.ipaie.close();
    TDatadeclaration check{subsystemInstallers()};
    check.connectDatabase(payroll.path());
    auto count = check.newQuery(QStringLiteral("compte"));
    count->setSql(QStringLiteral("select count(*), max(NOMPRENOM) from PERSONNEL"));
    count->open();
    EXPECT_EQ(count->valueAt(0, 0).toInt(), 1);
    EXPECT_EQ(count->valueAt(0, 1).toString().trimmed(), QStringLiteral("SALAH"));
}
