// The life of a month's certificates: the payment's key as their identity, one declarant for the
// establishments of a tax number, the deposit of each file, and the runs that stop half-way.
#include "app/Subsystems.h"
#include "data/DbError.h"
#include "db/DatabaseCreation.h"
#include "tej/TejError.h"
#include "tej/TejFileCheck.h"
#include "tests/support/PrivateServer.h"
#include "tests/tej/TejFixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// Runs the query on dm and turns each row into one string: every field as text, trimmed, joined by
// '|'. Rows keep the order the query gives. For example, the row ('E', '/t/a.xml') becomes
// "E|/t/a.xml". Trimming drops blanks that a column's value may carry, so results compare exactly
// with plain literals.
QStringList column(TDatadeclaration &dm, const QString &sql) {
    auto q = dm.newQuery(QStringLiteral("t"));
    q->setSql(sql);
    q->open();
    QStringList out;
    // An empty result gives an empty list, which the tests compare with QStringList().
    for (int r = 0; r < q->rowCount(); ++r) {
        QStringList row;
        for (int c = 0; c < q->fieldCount(); ++c)
            row << q->valueAt(r, c).toString().trimmed();
        out << row.join(QLatin1Char('|'));
    }
    return out;
}

// Every certificates file under a folder, its sub-folders included, sorted.
QStringList filesUnder(const QString &folder) {
    QStringList out;
    // QDir::Files walks only files, and Subdirectories descends into every sub-folder, so a file
    // written anywhere below the folder is counted.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    // QDirIterator gives no fixed order, so sorting lets two listings be compared as they stand.
    out.sort();
    return out;
}

// The part of a file between an element and its end, "" when it is absent.
QString list(const QByteArray &xml, const QString &name) {
    // Takes the first opening tag and the first closing tag of the name. The result runs from the
    // opening tag up to, but not including, the closing one. For example, "<A><B>1</B></A>" with
    // name "A" gives "<A><B>1</B>". If either tag is missing, the result is empty, which the tests
    // read as the element being absent.
    const QString text = QString::fromUtf8(xml);
    const qsizetype from = text.indexOf(QLatin1Char('<') + name + QLatin1Char('>'));
    const qsizetype to = text.indexOf(QStringLiteral("</") + name + QLatin1Char('>'));
    return from < 0 || to < 0 ? QString() : text.mid(from, to - from);
}

// The outcome of one child process. crashed tells a killed or crashed process from one that exited
// normally.
struct CliRun {
    bool crashed = false;
    int exitCode = -1;
    QString out, err;
};

// Starts the program with the system environment plus env's entries, optionally in workingFolder,
// and waits for it. It then collects the exit status, the code and both outputs.
CliRun runCli(const QString &program, const QStringList &arguments, const QProcessEnvironment &env = {},
              const QString &workingFolder = {}) {
    QProcess cli;
    // The child starts from the test's own environment. A key given in env replaces the inherited
    // value of the same name.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &key : env.keys())
        environment.insert(key, env.value(key));
    cli.setProcessEnvironment(environment);
    // With no working folder given, the child inherits the test's current directory.
    if (!workingFolder.isEmpty())
        cli.setWorkingDirectory(workingFolder);
    cli.start(program, arguments);
    // 180000 ms, so a run gets at most three minutes.
    cli.waitForFinished(180000);
    CliRun run;
    // QProcess reports CrashExit when the child dies abnormally. The tests that kill a run expect
    // exactly this.
    run.crashed = cli.exitStatus() == QProcess::CrashExit;
    run.exitCode = cli.exitCode();
    // Both streams are read only after the process ends, and each is decoded as UTF-8.
    run.out = QString::fromUtf8(cli.readAllStandardOutput());
    run.err = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

} // namespace

// Adds to the fixture a standard set of three March payments and a listing of the file records.
class TejLifecycleTest : public TejFixture {
protected:
    // Three payments of March, to three third parties.
    void threePayments() {
        // Payment n goes to third party n. It is dated 2026-03-1n (the 11th, 12th and 13th), with
        // identifier 123456nX and gross 1000·n at 15 %. line() therefore records withholdings of
        // 150, 300 and 450.
        const char *names[] = {"SOCIETE UNE SA", "SOCIETE DEUX SA", "SOCIETE TROIS SA"};
        for (int n = 1; n <= 3; ++n) {
            thirdParty(n, QStringLiteral("t%1@exemple.tn").arg(n));
            header(n, n, QStringLiteral("2026-03-1%1").arg(n), QStringLiteral("1"),
                   QStringLiteral("123456%1X").arg(n), QStringLiteral("2"), QString::fromUtf8(names[n - 1]));
            line(n, 4, 1000 * n, 15);
        }
    }
    // Each file record appears as its name and state letter, in file-number order, for example
    // "0001238L-2026-03-0.xml E".
    QStringList states() {
        return column(dm, QStringLiteral("select NOM || ' ' || ETAT from TEJFICHIER order by NUMEROFICHIER"));
    }
};

// The payment key comes from the database, for rows written by any program, and is never given again.
TEST_F(TejLifecycleTest, EveryHeaderTakesAPaymentKeyThatIsNeverGivenAgain) {
    threePayments();
    // The keys the database gave the three headers, in NUMERO order.
    const QStringList keys = column(dm, QStringLiteral("select CLEPAIEMENT from RTENUEALASOURCERECAP "
                                                       "order by NUMERO"));
    ASSERT_EQ(keys.size(), 3);
    // A null key would read as an empty string, so this checks that every header received one.
    EXPECT_FALSE(keys.contains(QString()));
    // Header 3 is deleted and then inserted again under its old key, to see whether a written key
    // is kept.
    exec(QStringLiteral("delete from RTENUEALASOURCERECAP where NUMERO = 3"));
    // A script that names a key of its own, or changes one, is not heard.
    exec(QStringLiteral(
             "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, CLEPAIEMENT) values "
             "('0001238LM000', '2026', 3, 3, %1)")
             .arg(keys[2]));
    // A second attempt changes an existing key to 1 and renumbers the row at the same time.
    exec(QStringLiteral("update RTENUEALASOURCERECAP set CLEPAIEMENT = 1, NUMERO = 30 where NUMERO = 2"));
    const QStringList after =
        column(dm, QStringLiteral("select CLEPAIEMENT from RTENUEALASOURCERECAP order by CLEPAIEMENT"));
    // Sorted by key, the first two must be the original keys. The re-inserted row must carry a new
    // key larger than the old third one.
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[0], keys[0]);
    EXPECT_EQ(after[1], keys[1]);
    // The keys are compared as numbers, because text order would misplace keys of different
    // lengths.
    EXPECT_GT(after[2].toInt(), keys[2].toInt());
}

// Two establishments of one tax number are one declarant: one file for the month, references given once.
TEST_F(TejLifecycleTest, TwoEstablishmentsOfOneTaxNumberMakeOneFileOfTheMonth) {
    // A second establishment '001' under the same identifier and key, left unmarked ('N') so '000'
    // stays the marked company.
    exec(QStringLiteral(
        "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, EXERCICE, "
        "ACTIVEON) values ('0001238', 'L', 'M', '001', 'SOCIETE TEJ SFAX', 2026, 'N')"));
    const QString second = QStringLiteral("0001238LM001");
    // Four third parties. The fourth serves the payment added after the deposit.
    for (int n = 1; n <= 4; ++n)
        thirdParty(n, QStringLiteral("t%1@exemple.tn").arg(n));
    // Each NUMERO 1 to 3 exists once per establishment: Tunis payments on the 1st to 3rd and Sfax
    // payments on the 11th to 13th of September.
    for (int n = 1; n <= 3; ++n) {
        header(n, n, QStringLiteral("2026-09-0%1").arg(n), QStringLiteral("1"), QStringLiteral("1234567A"),
               QStringLiteral("2"), QStringLiteral("TUNIS %1").arg(n));
        line(n, 4, 1000, 15);
        header(n, n, QStringLiteral("2026-09-1%1").arg(n), QStringLiteral("1"), QStringLiteral("7654321B"),
               QStringLiteral("2"), QStringLiteral("SFAX %1").arg(n), second);
        line(n, 4, 2000, 15, second);
    }
    // One run from the marked establishment covers both, so all six certificates go into a single
    // initial file.
    const TejResult first = generateTejFile(dm, {2026, 9, folder.path()});
    ASSERT_EQ(first.added, 6) << first.message.toStdString();
    const QByteArray xml = readBytes(first.file);
    EXPECT_EQ(checkTejFile(xml, QStringLiteral("0001238L-2026-09-0.xml")), QStringList());
    // arg(n, 6, 10, '0') pads n to six digits, so 3 gives "2026-000003". Each of the six
    // references must appear exactly once.
    for (int n = 1; n <= 6; ++n)
        EXPECT_EQ(xml.count(QStringLiteral("<Ref_certif_chez_declarant>2026-%1<")
                                .arg(n, 6, 10, QLatin1Char('0'))
                                .toUtf8()),
                  1)
            << n;
    EXPECT_TRUE(xml.contains("SFAX 3") && xml.contains("TUNIS 3"));

    // The other establishment marked: its month is the same file, which awaits its deposit.
    exec(QStringLiteral("update SOCIETE set ACTIVEON = case when ETABSECONDAIRE = '001' then 'O' else 'N' "
                        "end"));
    // That run finds the file already awaiting deposit. It writes nothing, names the existing file
    // in its message, and leaves that file byte for byte as it was.
    const TejResult again = generateTejFile(dm, {2026, 9, folder.path()});
    EXPECT_TRUE(again.file.isEmpty());
    EXPECT_TRUE(again.message.contains(QStringLiteral("0001238L-2026-09-0.xml")))
        << again.message.toStdString();
    EXPECT_EQ(readBytes(first.file), xml);
    EXPECT_EQ(filesUnder(folder.path()).size(), 1);

    // Once September is deposited, a new Sfax payment gives a second file (acte 1). Its reference,
    // 2026-000007, follows the six already given across both establishments.
    deposit(true, QStringLiteral("2026-09"));
    header(4, 4, QStringLiteral("2026-09-28"), QStringLiteral("1"), QStringLiteral("7654321B"),
           QStringLiteral("2"), QStringLiteral("SFAX 4"), second);
    line(4, 4, 500, 15, second);
    const TejResult added = generateTejFile(dm, {2026, 9, folder.path()});
    EXPECT_EQ(added.acte, 1);
    EXPECT_EQ(added.added, 1);
    EXPECT_TRUE(readBytes(added.file).contains("<Ref_certif_chez_declarant>2026-000007<"));
    EXPECT_EQ(filesUnder(folder.path()).size(), 2);
}

// The newest header deleted and its number taken by a new payment: the one certificate is cancelled, the
// other added under a new reference; never the one made into the other.
TEST_F(TejLifecycleTest, ADeletedNewestHeaderReplacedByANewPaymentIsCancelledAndTheNewOneAdded) {
    threePayments();
    ASSERT_EQ(generate().added, 3);
    deposit();
    // The lines of header 3 are deleted first, then the header, so no lines remain under NUMERO 3.
    exec(QStringLiteral("delete from RTENUEALASOURCE where NUMERO = 3"));
    exec(QStringLiteral("delete from RTENUEALASOURCERECAP where NUMERO = 3"));
    // A different third party's payment takes the freed NUMERO 3.
    thirdParty(5, QStringLiteral("cinq@exemple.tn"));
    header(3, 5, QStringLiteral("2026-03-25"), QStringLiteral("1"), QStringLiteral("5555555C"),
           QStringLiteral("2"), QStringLiteral("CINQ CONSEIL SARL"));
    line(3, 4, 700, 15);

    // Before any run, the month view lists the deposited reference no longer backed by a header in
    // gone. It shows the new payment as ready ("Prêt").
    const TejMonthView view = tejMonthOfMarkedCompany(dm, 2026, 3);
    EXPECT_EQ(view.gone, QStringList{QStringLiteral("2026-000003")});
    ASSERT_EQ(view.states.size(), 3);
    EXPECT_EQ(view.states[2], QStringLiteral("Prêt"));

    // The new payment is added under a fresh reference, and the old one is cancelled. Nothing
    // counts as modified, even though NUMERO 3 was reused.
    const TejResult result = generate();
    EXPECT_EQ(result.acte, 1);
    EXPECT_EQ(result.added, 1);
    EXPECT_EQ(result.modified, 0);
    EXPECT_EQ(result.cancelled, 1);
    const QByteArray xml = readBytes(result.file);
    // This is March's second file, so its name ends in 1, not 0.
    EXPECT_EQ(checkTejFile(xml, QStringLiteral("0001238L-2026-03-1.xml")), QStringList());
    const QString added = list(xml, QStringLiteral("AjouterCertificats"));
    EXPECT_TRUE(added.contains(QStringLiteral("CINQ CONSEIL SARL")));
    EXPECT_TRUE(added.contains(QStringLiteral(">2026-000004<")));
    EXPECT_TRUE(list(xml, QStringLiteral("AnnulerCertificats")).contains(QStringLiteral(">2026-000003<")));
    EXPECT_TRUE(list(xml, QStringLiteral("ModifierCertificats")).isEmpty());
}

// A payment redated into the next month: cancelled where it was, added where it is, and both windows say so.
TEST_F(TejLifecycleTest, APaymentRedatedIntoTheNextMonthIsCancelledThereAndAddedHere) {
    threePayments();
    ASSERT_EQ(generate().added, 3);
    deposit();
    // Moves payment 2 from March into April after March was deposited.
    exec(QStringLiteral("update RTENUEALASOURCERECAP set DATERETENUE = '2026-04-02' where NUMERO = 2"));

    // The April view holds only the moved payment and says it came from 03/2026. Meanwhile March
    // lists its reference as gone.
    const TejMonthView april = tejMonthOfMarkedCompany(dm, 2026, 4);
    ASSERT_EQ(april.states.size(), 1);
    EXPECT_TRUE(april.states[0].contains(QStringLiteral("déplacé depuis 03/2026")))
        << april.states[0].toStdString();
    EXPECT_EQ(tejMonthOfMarkedCompany(dm, 2026, 3).gone, QStringList{QStringLiteral("2026-000002")});

    // April's first file (acte 0) adds the payment under 2026-000004. References continue after
    // March's three.
    const TejResult there = generateTejFile(dm, {2026, 4, folder.path()});
    EXPECT_EQ(there.acte, 0);
    EXPECT_EQ(there.added, 1);
    EXPECT_TRUE(readBytes(there.file).contains("<Ref_certif_chez_declarant>2026-000004<"));
    // March's rectificative run only cancels 2026-000002, with nothing added or modified.
    const TejResult here = generate();
    EXPECT_EQ(here.acte, 1);
    EXPECT_EQ(here.cancelled, 1);
    EXPECT_EQ(here.added + here.modified, 0);
    EXPECT_TRUE(list(readBytes(here.file), QStringLiteral("AnnulerCertificats"))
                    .contains(QStringLiteral(">2026-000002<")));
}

// Two corrections, each followed by a run, before any deposit: the second file replaces the first and
// carries both; neither file takes the other's place on the disk.
TEST_F(TejLifecycleTest, TwoRectificativeRunsBeforeADepositMakeOneFileWithBothCorrections) {
    threePayments();
    ASSERT_EQ(generate().added, 3);
    deposit();
    // Payment 1 becomes gross 1100 with withholding 165, still 15 %.
    exec(QStringLiteral(
        "update RTENUEALASOURCE set MONTANTBRUT = 1100, MONTANTRETENUE = 165 where NUMERO = 1"));
    const TejResult first = generate();
    ASSERT_EQ(first.modified, 1) << first.message.toStdString();
    const QByteArray firstBytes = readBytes(first.file);
    exec(QStringLiteral(
        "update RTENUEALASOURCE set MONTANTBRUT = 2200, MONTANTRETENUE = 330 where NUMERO = 2"));
    // A second correction before any deposit. The new file must carry both modifications, so
    // modified is 2.
    const TejResult second = generate();
    ASSERT_EQ(second.modified, 2) << second.message.toStdString();
    // It has the same file name as the first correction but a different path. The first file is
    // left unchanged on disk, and the result says which file it replaces.
    EXPECT_EQ(QFileInfo(second.file).fileName(), QFileInfo(first.file).fileName());
    EXPECT_NE(second.file, first.file);
    EXPECT_EQ(readBytes(first.file), firstBytes);
    EXPECT_FALSE(second.replaced.isEmpty());
    EXPECT_TRUE(second.message.contains(QStringLiteral("Il remplace"))) << second.message.toStdString();
    const QString modified = list(readBytes(second.file), QStringLiteral("ModifierCertificats"));
    // Amounts appear multiplied by 1000: 1100 is written as 1100000.
    EXPECT_TRUE(modified.contains(QStringLiteral("<MontantTTC>1100000<")));
    EXPECT_TRUE(modified.contains(QStringLiteral("<MontantTTC>2200000<")));
    // The deposited initial file shows D, the replaced first correction S, and the second
    // correction E.
    EXPECT_EQ(states(), (QStringList{QStringLiteral("0001238L-2026-03-0.xml D"),
                                     QStringLiteral("0001238L-2026-03-1.xml S"),
                                     QStringLiteral("0001238L-2026-03-1.xml E")}));
    deposit();
    // After the deposit there is nothing left to produce, and each certificate reads as deposited
    // with its reference.
    EXPECT_TRUE(generate().file.isEmpty());
    EXPECT_EQ(tejMonthOfMarkedCompany(dm, 2026, 3).states,
              (QStringList{QStringLiteral("Déposé (2026-000001)"), QStringLiteral("Déposé (2026-000002)"),
                           QStringLiteral("Déposé (2026-000003)")}));
}

// A rejected file: its certificates are produced again, in a new initial file, under the references the
// platform never took.
TEST_F(TejLifecycleTest, ARejectedDepositIsProducedAgain) {
    threePayments();
    const TejResult first = generate();
    ASSERT_EQ(first.added, 3);
    // Marking the file not deposited reports it as rejected ("rejeté").
    EXPECT_TRUE(deposit(false).contains(QStringLiteral("rejeté")));
    // The next run writes a new initial file (acte 0) whose certificates match the first file's
    // text exactly, references included.
    const TejResult again = generate();
    EXPECT_EQ(again.acte, 0);
    EXPECT_EQ(again.added, 3);
    EXPECT_NE(again.file, first.file);
    EXPECT_EQ(certificatesOf(readBytes(again.file)), certificatesOf(readBytes(first.file)));
    EXPECT_EQ(states(), (QStringList{QStringLiteral("0001238L-2026-03-0.xml R"),
                                     QStringLiteral("0001238L-2026-03-0.xml E")}));
    // April has no file awaiting deposit, so marking it throws TejError.
    EXPECT_THROW(deposit(false, QStringLiteral("2026-04")), TejError);
}

// A run killed before its record is committed leaves no file in place; one killed once its file is in
// place leaves the record running: the next run settles both, and no reference is given twice.
TEST_F(TejLifecycleTest, RunsKilledAtTheirCommitsAreSettledByTheNextRun) {
    threePayments();
    // The fixture's connection is closed before the command-line runs open the same database.
    dm.italvane.close();
    const QStringList args = {QStringLiteral("--database"),
                              db.path(),
                              QStringLiteral("tej"),
                              QStringLiteral("--month"),
                              QStringLiteral("2026-03"),
                              QStringLiteral("--folder"),
                              folder.path()};
    // Runs the test build of the command line with TALVANE_TEST_KILL_AT_TEJ_COMMIT set to the
    // given stage.
    auto killedAt = [&](int stage) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("TALVANE_TEST_KILL_AT_TEJ_COMMIT"), QString::number(stage));
        return runCli(QStringLiteral(TALVANE_CLI_TEST), args, env);
    };
    const CliRun before = killedAt(1);
    EXPECT_TRUE(before.crashed) << before.err.toStdString();
    // Only names ending in ".xml" count. Whatever else the killed run left in the folder is
    // ignored.
    EXPECT_EQ(filesUnder(folder.path())
                  .filter(QStringLiteral(".xml"))
                  .filter(QRegularExpression(QStringLiteral("\\.xml$"))),
              QStringList());

    // Killed at stage 2, the run leaves exactly one file in place.
    const CliRun after = killedAt(2);
    EXPECT_TRUE(after.crashed) << after.err.toStdString();
    const QStringList inPlace =
        filesUnder(folder.path()).filter(QRegularExpression(QStringLiteral("\\.xml$")));
    ASSERT_EQ(inPlace.size(), 1);

    // A normal run reports both interrupted runs and exits 0. It adds no file: the set of .xml
    // files is the same as before.
    const CliRun settled = runCli(QStringLiteral(TALVANE_CLI), args);
    EXPECT_EQ(settled.exitCode, 0) << settled.err.toStdString();
    EXPECT_TRUE(settled.err.contains(QStringLiteral("était écrit sans que son enregistrement soit confirmé")))
        << settled.err.toStdString();
    EXPECT_TRUE(settled.err.contains(QStringLiteral("attend son dépôt et porte déjà ces certificats")))
        << settled.err.toStdString();
    EXPECT_EQ(filesUnder(folder.path()).filter(QRegularExpression(QStringLiteral("\\.xml$"))), inPlace);

    {
        // A separate connection, in its own scope, reads what the command-line runs committed.
        TDatadeclaration other{subsystemInstallers()};
        other.connectDatabase(db.path());
        // Apart from records in state X, a single record remains: the file in place, in state E.
        // The three references appear once each across all three runs.
        EXPECT_EQ(
            column(other, QStringLiteral("select NOM || ' ' || ETAT from TEJFICHIER where ETAT <> 'X'")),
            QStringList{QStringLiteral("0001238L-2026-03-0.xml E")});
        EXPECT_EQ(column(other, QStringLiteral("select REFERENCE from TEJCERTIFICAT order by SEQUENCE")),
                  (QStringList{QStringLiteral("2026-000001"), QStringLiteral("2026-000002"),
                               QStringLiteral("2026-000003")}));
    }
    const QByteArray xml = readBytes(QDir(folder.path()).filePath(inPlace.first()));
    EXPECT_EQ(certificatesOf(xml).size(), 3);

    // Marked deposited from the command line.
    const CliRun deposited =
        runCli(QStringLiteral(TALVANE_CLI),
               {QStringLiteral("--database"), db.path(), QStringLiteral("tej"), QStringLiteral("--month"),
                QStringLiteral("2026-03"), QStringLiteral("--deposited")});
    EXPECT_EQ(deposited.exitCode, 0) << deposited.err.toStdString();
    EXPECT_TRUE(deposited.out.contains(QStringLiteral("marqué déposé"))) << deposited.out.toStdString();
}

// The server frozen at the last commit of a run: the run says the outcome is unknown; the next run, the
// server thawed, finds the file in place and settles its record.
TEST(TejServerFaults, AServerFrozenAtTheLastCommitLeavesAnUnknownOutcomeThatTheNextRunSettles) {
    // When the suite already uses a server prefix, the test is skipped, because it starts and
    // freezes a server of its own.
    if (!TestDatabase::serverPrefix().isEmpty())
        GTEST_SKIP() << "starts a server of its own";
    PrivateServer server;
    ASSERT_TRUE(server.started());
    // The temporary folder holds the database (base), the runs' working folder (travail) and the
    // output folder (tej).
    QTemporaryDir dir;
    QDir(dir.path()).mkpath(QStringLiteral("base"));
    QDir(dir.path()).mkpath(QStringLiteral("travail"));
    QDir(dir.path()).mkpath(QStringLiteral("tej"));
    TestDatabase::openToServer(dir.path());
    TestDatabase::openToServer(dir.filePath(QStringLiteral("base")));
    // The database is reached through the private server's prefix.
    const QString database = server.prefix() + dir.filePath(QStringLiteral("base/TALVANE.gdb"));
    createDatabase(database);
    {
        // Setup happens in its own scope and is committed, so the command-line runs see the rows.
        TDatadeclaration dm{subsystemInstallers()};
        dm.connectDatabase(database);
        auto exec = dm.newQuery(QStringLiteral("exec"));
        for (const char *sql :
             {"insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, EXERCICE, "
              "ACTIVEON) values ('0001238', 'L', 'M', '000', 'SOCIETE TEJ', 2026, 'O')",
              "insert into TIERS (CODE) values (1)",
              "insert into TEJTIERS (CODE, EMAIL, TELEPHONE) values (1, 'a@b.tn', '71000000')",
              "insert into RTENUEALASOURCERECAP (CODESOCIETE, EXERCICE, NUMERO, CODE, DATERETENUE, "
              "TYPEIDENTIFIANT, IDENTIFIANT, PHYSIQUEMORALE, NOMBENEFICIARE, ADRESSE) values "
              "('0001238LM000', "
              "'2026', 1, 1, '2026-03-05', '1', '1234567A', '2', 'ALPHA', 'SFAX')",
              "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, CODE, MONTANTBRUT, "
              "TAUX, MONTANTRETENUE) values ('0001238LM000', '2026', 1, 4, 1, 1000, 15, 150)"}) {
            exec->setSql(QString::fromUtf8(sql));
            exec->open();
        }
        dm.commit();
    }
    QFile ini(dir.filePath(QStringLiteral("CheminBase.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[CheminBase]\nDelaiServeur=3\n");
    ini.close();
    const QStringList args = {QStringLiteral("--database"),
                              database,
                              QStringLiteral("tej"),
                              QStringLiteral("--month"),
                              QStringLiteral("2026-03"),
                              QStringLiteral("--folder"),
                              dir.filePath(QStringLiteral("tej"))};
    QProcessEnvironment env;
    // The freeze variable pairs stage 2 with the private server's process id.
    env.insert(QStringLiteral("TALVANE_TEST_FREEZE_AT_TEJ_COMMIT"), QStringLiteral("2:%1").arg(server.pid()));
    const CliRun frozen =
        runCli(QStringLiteral(TALVANE_CLI_TEST), args, env, dir.filePath(QStringLiteral("travail")));
    // The frozen run exits with code 1 and says the outcome of its record is unknown. The server
    // is thawed before the next run.
    EXPECT_EQ(frozen.exitCode, 1) << frozen.out.toStdString() << frozen.err.toStdString();
    EXPECT_TRUE(frozen.err.contains(QStringLiteral("l'issue de l'enregistrement est inconnue")))
        << frozen.err.toStdString();
    server.thaw();

    const CliRun next =
        runCli(QStringLiteral(TALVANE_CLI), args, {}, dir.filePath(QStringLiteral("travail")));
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(database);
    // After the next run, exactly one record is in state E or P, and it must be E.
    const QStringList files = column(dm, QStringLiteral("select ETAT || '|' || CHEMIN from TEJFICHIER where "
                                                        "ETAT in ('E', 'P')"));
    ASSERT_EQ(files.size(), 1) << files.join(' ').toStdString();
    EXPECT_TRUE(files[0].startsWith(QStringLiteral("E|")));
    // mid(2) drops "E|", leaving the recorded path, which must be an existing file. The tej folder
    // must hold just that one .xml file.
    EXPECT_TRUE(QFileInfo(files[0].mid(2)).isFile());
    EXPECT_EQ(filesUnder(dir.filePath(QStringLiteral("tej")))
                  .filter(QRegularExpression(QStringLiteral("\\.xml$")))
                  .size(),
              1);
}
