/*
 * Starts the real GUI program as a child process, offscreen, and reads back the start-up report it
 * writes to a file. The report has a "window=" line with the main window's title, an "error=" line
 * with the connection error, if any, and sometimes a "notice=" line. Each case gets a fresh
 * temporary root with a work folder, so the CheminBase.ini written in the root, or left out, is
 * the one the program finds. Databases are created and upgraded with the command-line tool. One
 * test drops an index directly so that the database looks like one made before the search indexes.
 */
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// The program started from <root>/work, so that its CheminBase.ini is looked up in <root>. It reports its
// start-up into a file instead of a message box and ends once the main window is shown.
struct ProgramRun {
    // This keeps -1, with an empty report, when the program did not finish normally, so such a run
    // fails the exit-code checks.
    int exitCode = -1;
    QString report;
};

ProgramRun startProgram(const QString &root, const QStringList &arguments) {
    const QString work = root + QStringLiteral("/work");
    QDir().mkpath(work);
    const QString reportPath = root + QStringLiteral("/startup-report.txt");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TALVANE_STARTUP_REPORT"), reportPath);
    // The variable is removed so that the child does not inherit it from the test runner's
    // environment.
    env.remove(QStringLiteral("TALVANE_TEST_SERVER"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setWorkingDirectory(work);
    program.start(QStringLiteral(TALVANE_GUI), arguments);
    ProgramRun run;
    // The wait is 120000 ms, two minutes. A program that hangs or crashes is killed and returns
    // the run as it was made, exit code -1.
    if (!program.waitForFinished(120000) || program.exitStatus() != QProcess::NormalExit) {
        program.kill();
        program.waitForFinished();
        return run;
    }
    run.exitCode = program.exitCode();
    QFile report(reportPath);
    // A report that cannot be read stays empty, which fails every startsWith and equality check on
    // it.
    if (report.open(QIODevice::ReadOnly))
        run.report = QString::fromUtf8(report.readAll());
    return run;
}

void writeIni(const QString &root, const QString &rep) {
    QFile ini(root + QStringLiteral("/CheminBase.ini"));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    // Rep is written without a final separator; the program adds "/TALVANE.gdb" itself, which is
    // the "/vide/TALVANE.gdb" expected below.
    ini.write(QStringLiteral("[CheminBase]\nRep=%1\n").arg(rep).toUtf8());
}

} // namespace

TEST(Startup, ConnectionErrorDoesNotStopTheStart) {
    struct Case {
        const char *what;
        bool ini;            // a CheminBase.ini naming a folder without a database
        QString errorNaming; // the database path the error names
    } cases[] = {
        {"no CheminBase.ini", false, QStringLiteral("Vérifier le chemin de la base!/TALVANE.gdb")},
        {"Rep naming an empty folder", true, QStringLiteral("/vide/TALVANE.gdb")},
    };
    for (const Case &c : cases) {
        QTemporaryDir root;
        if (c.ini)
            writeIni(root.path(), root.path() + QStringLiteral("/vide"));
        const ProgramRun run = startProgram(root.path(), {});
        // Exit code 0 even though the connection failed: the error is reported and the start goes
        // on to the main window.
        EXPECT_EQ(run.exitCode, 0) << c.what;
        EXPECT_TRUE(run.report.startsWith(QStringLiteral("window=Talvane 2018\nerror="))) << c.what;
        // section(..., 1) takes everything after the first "error=", so a message spanning several
        // lines is searched whole.
        const QString error = run.report.section(QStringLiteral("error="), 1);
        EXPECT_TRUE(error.contains(c.errorNaming)) << c.what << ": " << error.toStdString();
    }
}

TEST(Startup, ConnectsToTheDatabaseOfCheminBaseOrOfTheOption) {
    QTemporaryDir root;
    const QString folder = root.path() + QStringLiteral("/base");
    QDir().mkpath(folder);
    const QString database = folder + QStringLiteral("/TALVANE.gdb");
    QProcess cli;
    // create-db makes a current database, which the program opens with no error and no notice.
    cli.start(QStringLiteral(TALVANE_CLI), {QStringLiteral("create-db"), database});
    ASSERT_TRUE(cli.waitForFinished(120000));
    ASSERT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();

    struct Case {
        const char *what;
        QString rep; // empty: no CheminBase.ini
        QStringList arguments;
    } cases[] = {
        {"Rep naming the folder", folder, {}},
        {"--database over a missing CheminBase.ini", QString(), {QStringLiteral("--database"), database}},
        {"--database over a wrong Rep", root.path() + QStringLiteral("/vide"), {"--database=" + database}},
    };
    for (const Case &c : cases) {
        // The previous case's ini is removed first, so a case with an empty rep really runs
        // without one.
        QFile::remove(root.path() + QStringLiteral("/CheminBase.ini"));
        if (!c.rep.isEmpty())
            writeIni(root.path(), c.rep);
        const ProgramRun run = startProgram(root.path(), c.arguments);
        EXPECT_EQ(run.exitCode, 0) << c.what;
        // An empty error line with nothing after it means the connection succeeded and no notice
        // was given.
        EXPECT_EQ(run.report, QStringLiteral("window=Talvane 2018\nerror=")) << c.what;
    }
}

TEST(Startup, DatabaseOfAnEarlierVersionIsToldToRunUpgradeDbOnce) {
    QTemporaryDir root;
    const QString database = root.path() + QStringLiteral("/TALVANE.gdb");
    const auto runCli = [&](const QStringList &arguments) {
        QProcess cli;
        cli.start(QStringLiteral(TALVANE_CLI), arguments);
        // The tool gets up to 300000 ms, five minutes, for creating or upgrading a database.
        EXPECT_TRUE(cli.waitForFinished(300000));
        EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    };
    runCli({QStringLiteral("create-db"), database});
    {
        // A database made before the search indexes: one of them missing.
        FbConnection connection;
        connection.setDatabaseName(database);
        connection.setCredentials(QLatin1String(TDatadeclaration::kUser),
                                  QLatin1String(TDatadeclaration::kPassword));
        connection.open();
        FbTransaction transaction(connection);
        FbStatement drop(transaction);
        drop.prepare(QStringLiteral("DROP INDEX TIERS_NOMBENEFICIAIRE"), false);
        drop.execute();
        // The drop is committed so that the program's own connection sees the database without the
        // index.
        transaction.commit();
        connection.close();
    }
    const QStringList arguments = {QStringLiteral("--database"), database};
    const ProgramRun older = startProgram(root.path(), arguments);
    EXPECT_EQ(older.exitCode, 0);
    EXPECT_TRUE(older.report.startsWith(QStringLiteral("window=Talvane 2018\nerror=\nnotice=")))
        << older.report.toStdString();
    EXPECT_TRUE(older.report.contains(QStringLiteral("index TIERS_NOMBENEFICIAIRE de la table TIERS")));
    EXPECT_TRUE(older.report.contains(QStringLiteral("lancez « talvane-cli upgrade-db »")));

    // After one upgrade-db the report is exactly the no-notice form, with no "notice=" line left.
    runCli({QStringLiteral("upgrade-db"), QStringLiteral("--database"), database});
    const ProgramRun upgraded = startProgram(root.path(), arguments);
    EXPECT_EQ(upgraded.report, QStringLiteral("window=Talvane 2018\nerror="));
}
