/*
 * Tests that database faults reach the user as a DbError whose first line says what the fault
 * means. The faults are damaged, non-database, absent or overlong database files, and a private
 * Firebird server that is frozen by SIGSTOP or killed. firstErrorLine opens and reads through a
 * data module and keeps only the first line of the message. runCliIn runs the command-line tool in
 * a chosen folder and keeps its exit code and error output. The server test runs its steps in
 * order: freeze, time out a data module, time out the tool, thaw, then kill.
 */
#include "data/DbError.h"
#include "data/TDatadeclaration.h"
#include "db/DatabaseCreation.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The first line of the error of opening a database and reading from it, empty when both work.
QString firstErrorLine(const QString &path) {
    // Connecting and reading share one try, so a failure at either point gives its message;
    // section with 0, 0 keeps the text before the first newline.
    try {
        TDatadeclaration dm;
        dm.connectDatabase(path);
        dm.Itiers.open();
    } catch (const DbError &e) {
        return e.message().section(QLatin1Char('\n'), 0, 0);
    }
    return {};
}

void writeFile(const QString &path, const QByteArray &content) {
    QFile f(path);
    // A failed ASSERT here returns from writeFile only, so the test goes on without that file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(content);
}

struct CliRun {
    bool ended;
    int exitCode;
    QString err;
};

CliRun runCliIn(const QString &folder, const QStringList &arguments) {
    QProcess cli;
    cli.setWorkingDirectory(folder);
    cli.start(QStringLiteral(TALVANE_CLI), arguments);
    // The wait is 120000 ms, two minutes. The exit code is read whether or not the tool ended,
    // which is why ended is kept.
    const bool ended = cli.waitForFinished(120000);
    return {ended, cli.exitCode(), QString::fromUtf8(cli.readAllStandardError())};
}

} // namespace

// Files that are no usable database: the first line of the message says what it means for the user,
// Firebird's own text follows.
TEST(DatabaseFaults, OpeningADamagedOrForeignFileSaysWhatItMeansFirst) {
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("TALVANE.gdb"));
    createDatabase(good);
    const QString truncated = dir.filePath(QStringLiteral("truncated.gdb"));
    ASSERT_TRUE(QFile::copy(good, truncated));
    // The copy is cut to 100000 bytes, so its start is genuine but the rest is missing.
    ASSERT_TRUE(QFile::resize(truncated, 100000));
    const QString text = dir.filePath(QStringLiteral("text.gdb"));
    // 25 bytes repeated 2000 times gives a 50000-byte file of text.
    writeFile(text, QByteArray("Ceci n'est pas une base.\n").repeated(2000));
    // The name length is chosen so that folder, slash and name total 300 characters. For example,
    // a folder of 20 characters gives 279 x's, and 20 + 1 + 279 = 300.
    const QString longPath = dir.filePath(QString(300 - dir.path().size() - 1, QLatin1Char('x')));

    const struct {
        const char *what;
        QString path;
        QString firstLine;
    } cases[] = {
        {"truncated copy", truncated,
         QStringLiteral("Le fichier de la base est endommagé ou incomplet : Firebird n'a pas pu le lire. "
                        "Restaurez-le depuis une sauvegarde.")},
        {"text file", text, QStringLiteral("Le fichier indiqué n'est pas une base de données Firebird.")},
        {"missing file", dir.filePath(QStringLiteral("absent.gdb")),
         QStringLiteral("Le fichier de la base ne peut pas être ouvert : il est absent ou le programme n'a "
                        "pas le droit de le lire.")},
        {"path of 300 bytes", longPath,
         QStringLiteral("Le chemin de la base est trop long : 300 octets, Firebird n'en accepte que 255. "
                        "Placez la base dans un dossier au chemin plus court.")},
        {"the good one", good, QString()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(firstErrorLine(c.path), c.firstLine) << c.what;
    // The refused open must not leave a file at the long path.
    EXPECT_FALSE(QFile::exists(longPath));
}

// A frozen server (SIGSTOP) answers nothing and keeps its connections open: a call on it and the command
// line tool both end with the time-out of CheminBase.ini. A killed one ends the connection: its error says
// so first.
TEST(ServerFaults, AFrozenServerEndsCallsAfterTheLimitAndAKilledOneIsReportedLost) {
    if (!TestDatabase::serverPrefix().isEmpty())
        GTEST_SKIP() << "starts a server of its own; once is enough";
    PrivateServer server;
    ASSERT_TRUE(server.started());
    QTemporaryDir dir;
    TestDatabase::openToServer(dir.path());
    const QString folder = server.prefix() + dir.filePath(QStringLiteral("base"));
    QDir(dir.path()).mkpath(QStringLiteral("base"));
    TestDatabase::openToServer(dir.filePath(QStringLiteral("base")));
    createDatabase(folder + QStringLiteral("/TALVANE.gdb"));

    TDatadeclaration dm;
    // The 2-second limit is set before connecting, and the frozen-server message must quote those
    // 2 seconds.
    dm.italvane.setTimeLimit(2);
    dm.connectDatabase(folder + QStringLiteral("/TALVANE.gdb"));
    // The first read succeeds while the server runs, so the reopen after the freeze meets a
    // stopped server on an established connection.
    dm.Itiers.open();
    server.freeze();
    try {
        dm.Itiers.reopen();
        ADD_FAILURE() << "a frozen server answered";
    } catch (const DbError &e) {
        // The expected message names the server by its prefix less its last character.
        EXPECT_TRUE(e.message().startsWith(
            QStringLiteral("Le serveur Firebird %1 ne répond plus depuis 2 secondes (DelaiServeur de "
                           "CheminBase.ini)")
                .arg(server.prefix().chopped(1))))
            << e.message().toStdString();
    }

    // CheminBase.ini points Rep at the database folder and sets DelaiServeur to 3; the tool, run
    // in the travail subfolder, must report 3 seconds, not 2.
    writeFile(
        dir.filePath(QStringLiteral("CheminBase.ini")),
        (QStringLiteral("[CheminBase]\nRep=") + folder + QStringLiteral("\nDelaiServeur=3\n")).toUtf8());
    QDir(dir.path()).mkpath(QStringLiteral("travail"));
    const CliRun recap = runCliIn(dir.filePath(QStringLiteral("travail")),
                                  {QStringLiteral("recap"), QStringLiteral("--company"), QStringLiteral("X"),
                                   QStringLiteral("--year"), QStringLiteral("2018")});
    // ended shows the tool stopped within two minutes despite the frozen server, with exit code 1.
    EXPECT_TRUE(recap.ended);
    EXPECT_EQ(recap.exitCode, 1);
    EXPECT_TRUE(recap.err.contains(QStringLiteral("ne répond plus depuis 3 secondes")))
        << recap.err.toStdString();

    // Thawed, the server serves again; killed, it ends the connection of a data module in use.
    server.thaw();
    // A new data module is connected after the thaw; dm's connection is left as the time-out left
    // it.
    TDatadeclaration other;
    other.connectDatabase(folder + QStringLiteral("/TALVANE.gdb"));
    other.Itiers.open();
    // The server is killed while other's connection is in use, so the reopen must report a lost
    // connection first.
    server.kill();
    try {
        other.Itiers.reopen();
        ADD_FAILURE() << "a killed server answered";
    } catch (const DbError &e) {
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("La connexion au serveur Firebird a été perdue")))
            << e.message().toStdString();
    }
}
