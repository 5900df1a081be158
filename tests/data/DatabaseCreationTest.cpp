/*
 * Tests creating and reaching a database: splitting an SQL script into statements, the
 * command-line tool's create-db command, the French messages for failed creations, bad paths and
 * usage errors, and the schema a new database holds. Tests that need a server build paths from
 * TestDatabase::serverPrefix() and call openToServer on their folder. When that prefix is set they
 * skip local-only cases or add server cases. Each external program is started through QProcess and
 * given at most 60 seconds.
 */
#include "db/DatabaseCreation.h"
#include "app/Subsystems.h"
#include "data/DbError.h"
#include "data/TDatadeclaration.h"
#include "reference/ReferenceData.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

// Traced: the ';' inside the comment does not split, and neither does the quoted ';'. COMMIT and
// both SET TERM lines yield no statement. While the terminator is '^', the ';' inside the
// procedure body is kept and '^' ends it. After that ';' ends statements again. Four statements
// remain, each without its terminator.
TEST(SqlScript, SplitsOnTheTerminatorOutsideQuotesAndComments) {
    const QStringList s = splitSqlScript(QStringLiteral(
        "-- a comment; with a semicolon\ncreate table A (X integer);\ninsert into A values (';');\nCOMMIT;\n"
        "SET TERM ^ ;\ncreate procedure P as begin delete from A; end^\nSET TERM ; ^\nselect 1 from A;"));
    ASSERT_EQ(s.size(), 4);
    EXPECT_EQ(s[0], QStringLiteral("create table A (X integer)"));
    EXPECT_EQ(s[1], QStringLiteral("insert into A values (';')"));
    EXPECT_EQ(s[2], QStringLiteral("create procedure P as begin delete from A; end"));
    EXPECT_EQ(s[3], QStringLiteral("select 1 from A"));
}

namespace {

// The number of third parties in a database, read through a connection of its own.
int countTiers(const QString &path) {
    // A module of its own reads the count, apart from any connection the caller still holds.
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(path);
    referenceData(dm).Itiers.open();
    return referenceData(dm).Itiers.rowCount();
}

} // namespace

// The first run must succeed and a TIERS row is then saved in the new database. The second run
// must fail with code 1 and the exact French message, and leave that row in place.
TEST(DatabaseCreation, CliCreatesOnceAndRefusesToOverwrite) {
    QTemporaryDir dir;
    TestDatabase::openToServer(dir.path());
    const QString file = dir.path() + QStringLiteral("/TALVANE.gdb");
    const QString path = TestDatabase::serverPrefix() + file;
    QProcess cli;
    cli.start(QStringLiteral(TALVANE_CLI), {QStringLiteral("create-db"), path});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 0) << cli.readAllStandardError().toStdString();
    {
        TDatadeclaration dm{subsystemInstallers()};
        dm.connectDatabase(path);
        referenceData(dm).Itiers.open();
        referenceData(dm).Itiers.append();
        referenceData(dm).Itiers.setValue(QStringLiteral("CODE"), 1);
        referenceData(dm).Itiers.post();
    }

    cli.start(QStringLiteral(TALVANE_CLI), {QStringLiteral("create-db"), path});
    ASSERT_TRUE(cli.waitForFinished(60000));
    EXPECT_EQ(cli.exitCode(), 1);
    const QString error = QString::fromUtf8(cli.readAllStandardError()).trimmed();
    // The whole message is compared, with the path quoted as it was given.
    EXPECT_EQ(error, QStringLiteral("Le fichier \"%1\" existe déjà : la base n'a pas été créée.").arg(path));
    EXPECT_EQ(countTiers(path), 1) << "the existing database was kept";
}

// A creation that fails (a path longer than Firebird takes, a full disk, a folder that does not exist)
// says why in French and leaves no file behind: the next try, once the cause is mended, creates the base.
TEST(DatabaseCreation, AFailedCreationLeavesNothingAndTheRetryWorks) {
    // These cases use this machine's file system, so the test is skipped when paths go through a
    // server.
    if (!TestDatabase::serverPrefix().isEmpty())
        GTEST_SKIP() << "files of this machine";
    QTemporaryDir dir;
    // The name is sized so the full path is 258 bytes: a folder of 20 characters gets 258 − 20 − 1
    // = 237 'x', and 20 + 1 + 237 = 258.
    const QString longPath = dir.filePath(QString(258 - dir.path().size() - 1, QLatin1Char('x')));
    const QString full = dir.filePath(QStringLiteral("plein"));
    QDir(dir.path()).mkpath(QStringLiteral("plein"));
    // A file system of 64 kB where the test may mount one: the base needs more.
    const bool mounted =
        ::geteuid() == 0 &&
        QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=64k"), QStringLiteral("tmpfs"), full}) == 0;
    // Each case gives the expected first line of the error message.
    const struct {
        const char *what;
        QString path;
        QString firstLine;
    } cases[] = {
        {"a path of 258 bytes", longPath,
         QStringLiteral(
             "Le chemin de la base est trop long : 258 octets, Firebird n'en accepte que 255. Placez la "
             "base dans un dossier au chemin plus court ; elle n'a pas été créée.")},
        {"a full disk", full + QStringLiteral("/TALVANE.gdb"),
         QStringLiteral(
             "Le disque qui porte la base est plein : Firebird n'a pas pu y écrire. Libérez de la "
             "place sur ce disque puis recommencez ; ce qui n'était pas validé n'est pas enregistré.")},
        {"a folder that does not exist", dir.filePath(QStringLiteral("absent/TALVANE.gdb")),
         QStringLiteral(
             "Le dossier où créer la base n'existe pas : créez-le ou indiquez un dossier existant.")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The full-disk case runs only when the tmpfs could be mounted, which needs root.
        if (QString::fromUtf8(c.what) == QLatin1String("a full disk") && !mounted)
            continue;
        try {
            createDatabase(c.path);
            ADD_FAILURE() << "created";
        } catch (const DbError &e) {
            // Only the message's first line is compared; what follows it is not checked here.
            EXPECT_EQ(e.message().section(QLatin1Char('\n'), 0, 0), c.firstLine) << e.message().toStdString();
        }
        // A failed creation must leave no file at the requested path.
        EXPECT_FALSE(QFileInfo::exists(c.path));
    }
    if (mounted) {
        // The tiny file system must hold no file at all, hidden ones included, after the failed
        // creation.
        EXPECT_TRUE(QDir(full).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // Once unmounted, the folder sits on the disk again, where there is room.
        QProcess::execute(QStringLiteral("umount"), {full});
        // The disk has room again: the same creation goes through.
        createDatabase(full + QStringLiteral("/TALVANE.gdb"));
        EXPECT_TRUE(QFileInfo::exists(full + QStringLiteral("/TALVANE.gdb")));
    }
}

// Every dataset that has SQL is opened with each of its parameters set to "2018", and none may
// throw. The types table must then hold 38 rows numbered 1 to 38 in order, each with the expected
// rate and a designation.
TEST(DatabaseCreation, CreatedDatabaseHoldsTheSchema) {
    TestDatabase db;
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(db.path());
    for (Dataset *ds : dm.datasets()) {
        if (ds->sql().isEmpty())
            continue;
        for (const QString &p : ds->paramNames())
            ds->setParam(p, QStringLiteral("2018"));
        EXPECT_NO_THROW(ds->open()) << ds->name().toStdString();
    }
    // ASSERT because the loop below reads 38 rows by index.
    ASSERT_EQ(referenceData(dm).ityperetenue.rowCount(), 38);
    // Types 31, 33 and 34 at the rates of the recap lines they are declared on (023/051/270, 220, 021).
    const double rates[] = {0,  0,   0,   15, 15,  2.5, 5,  2.5, 5, 15, 20, 20, 20, 15, 10, 10,  20, 20, 15,
                            10, 2.5, 2.5, 15, 0.5, 1.5, 25, 100, 0, 15, 1,  15, 25, 25, 15, 1.5, 25, 3,  0};
    for (int i = 0; i < 38; ++i) {
        EXPECT_EQ(referenceData(dm).ityperetenue.valueAt(i, QStringLiteral("NUMEROTYPE")).toInt(), i + 1);
        EXPECT_DOUBLE_EQ(referenceData(dm).ityperetenue.valueAt(i, QStringLiteral("TAUX")).toDouble(),
                         rates[i])
            << i + 1;
        EXPECT_FALSE(
            referenceData(dm).ityperetenue.valueAt(i, QStringLiteral("DESIGNATION")).toString().isEmpty());
    }
}

// Each bad path must make connectDatabase throw: a missing folder, a file that is not a database,
// a port where nothing answers, and a name that is no path. With a server prefix, a missing folder
// and the fake file are also tried through the server.
TEST(DatabaseCreation, BadDatabasesGiveAClearMessage) {
    QTemporaryDir dir;
    const QString notADatabase = dir.path() + QStringLiteral("/TALVANE.gdb");
    QFile f(notADatabase);
    f.open(QIODevice::WriteOnly);
    f.write("Ceci n'est pas une base de données.\n");
    f.close();
    QStringList cases = {
        dir.path() + QStringLiteral("/absent/TALVANE.gdb"),
        notADatabase,
        QStringLiteral("127.0.0.1/1:/tmp/TALVANE.gdb"), // no server answers on port 1
        QStringLiteral("Vérifier le chemin de la base!/TALVANE.gdb"),
    };
    if (!TestDatabase::serverPrefix().isEmpty()) {
        TestDatabase::openToServer(dir.path());
        // The fake file is opened for reading and writing by others before it is reached through
        // the server.
        f.setPermissions(f.permissions() | QFileDevice::ReadOther | QFileDevice::WriteOther);
        cases << TestDatabase::serverPrefix() + dir.path() + QStringLiteral("/absent/TALVANE.gdb")
              << TestDatabase::serverPrefix() + notADatabase;
    }
    for (const QString &path : cases) {
        TDatadeclaration dm{subsystemInstallers()};
        try {
            dm.connectDatabase(path);
            FAIL() << path.toStdString();
        } catch (const DbError &e) {
            // What the error means comes first, then what failed, then Firebird's words.
            const qsizetype context =
                e.message()
                    .split(QLatin1Char('\n'))
                    .indexOf(QStringLiteral("Connexion impossible à la base \"%1\".").arg(path));
            // The connection line must be the first line or the second one, after a line saying
            // what the error means.
            EXPECT_TRUE(context == 0 || context == 1) << e.message().toStdString();
            // 40 characters beyond the path is the least room left for the server's own message.
            EXPECT_GT(e.message().size(), path.size() + 40) << "Firebird's own message follows";
            // An 'Ã' would show that UTF-8 text was decoded as Latin-1.
            EXPECT_FALSE(e.message().contains(QStringLiteral("Ã"))) << e.message().toStdString();
        }
        // Every later use of data tries again and fails the same way, without a crash.
        EXPECT_THROW(referenceData(dm).Isociete.open(), DbError);
        EXPECT_FALSE(referenceData(dm).Isociete.isOpen());
    }
}

// Usage errors must exit with 2 and a failed creation with 1; each must print a French phrase on
// standard error.
TEST(Cli, UsageErrorsAreExplainedInFrench) {
    struct Case {
        QStringList arguments;
        int exitCode;
        const char *says;
    } cases[] = {
        {{}, 2, "Usage : talvane-cli"},
        {{QStringLiteral("inconnue")}, 2, "Commande inconnue : inconnue"},
        {{QStringLiteral("create-db")}, 2, "Usage : talvane-cli create-db CHEMIN"},
        {{QStringLiteral("create-db"), QStringLiteral("/nulle/part/TALVANE.gdb")},
         1,
         "/nulle/part/TALVANE.gdb"},
        {{QStringLiteral("create-db"), QStringLiteral("--database")}, 2, "L'option --database attend"},
    };
    for (const Case &c : cases) {
        QProcess cli;
        cli.start(QStringLiteral(TALVANE_CLI), c.arguments);
        ASSERT_TRUE(cli.waitForFinished(60000));
        const QString err = QString::fromUtf8(cli.readAllStandardError());
        EXPECT_EQ(cli.exitCode(), c.exitCode) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(err.contains(QString::fromUtf8(c.says))) << err.toStdString();
    }
}
