#include "data/TDatadeclaration.h"
#include "declaration/DeclarationCheck.h"
#include "declaration/DeclarationFiles.h"
#include "declaration/Generation.h"
#include "declaration/RecapComputation.h"
#include "declaration/RecordFormats.h"
#include "tests/declaration/DeclarationFixture.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString kExpected = QStringLiteral(DECLARATION_EXPECTED);

struct CliRun {
    int exitCode;
    QString out, err;
};

// killAfterRenames runs the test variant of the tool with the hook that ends a generation by SIGKILL after
// that many renames; a run ended by a signal gives the exit code -1.
CliRun runCli(const QStringList &arguments, int killAfterRenames = 0) {
    QProcess cli;
    if (killAfterRenames > 0) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALVANE_TEST_KILL_AFTER_RENAMES"), QString::number(killAfterRenames));
        cli.setProcessEnvironment(env);
    }
    cli.start(killAfterRenames > 0 ? QStringLiteral(TALVANE_CLI_TEST) : QStringLiteral(TALVANE_CLI),
              arguments);
    cli.waitForFinished(120000);
    return {cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1,
            QString::fromUtf8(cli.readAllStandardOutput()), QString::fromUtf8(cli.readAllStandardError())};
}

// A copy of the hand-written files of the fixture, to spoil.
struct FolderCopy {
    // The copies share one modification time, as the files of one generation do.
    FolderCopy() {
        for (const QString &name : QDir(kExpected).entryList(QDir::Files))
            QFile::copy(kExpected + QLatin1Char('/') + name, dir.filePath(name));
        setTimes(QDateTime::currentDateTime());
    }
    // Replaces the characters of a record from a position (both counted from 1), as many as `with` holds
    // unless `replaced` says otherwise. The file keeps its modification time.
    void spoil(const QString &file, int record, int position, const QByteArray &with, int replaced = -1) {
        QList<QByteArray> records = readFile(dir.filePath(file)).split('\n');
        records[record - 1].replace(position - 1, replaced < 0 ? with.size() : replaced, with);
        const QDateTime modified = QFileInfo(dir.filePath(file)).lastModified();
        QFile f(dir.filePath(file));
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(records.join('\n'));
            f.flush();
            f.setFileTime(modified, QFileDevice::FileModificationTime);
        }
    }
    // Sets the modification time of every file to `when`.
    void setTimes(const QDateTime &when) {
        for (const QString &name : QDir(dir.path()).entryList(QDir::Files))
            setTime(name, when);
    }
    void setTime(const QString &name, const QDateTime &when) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.setFileTime(when, QFileDevice::FileModificationTime));
    }
    QTemporaryDir dir;
};

// A thousand records of one character.
void writeJunk(const QString &path) {
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(QByteArray("x\r\n").repeated(1000));
}

QString modifiedAfter(const QString &annexFile, const QString &annexTime, const QString &declarationTime) {
    return QStringLiteral("%1 : modifié le %2, après DECEMP_18 (%3) : il vient d'une génération plus récente "
                          "que DECEMP_18, qui n'a pas été menée à son terme ; générez de nouveau les "
                          "fichiers.")
        .arg(annexFile, annexTime, declarationTime);
}

} // namespace

// Folders that cannot be checked say why instead of passing for empty: no name (which QDir takes for the
// current folder), a folder that cannot be listed, a missing one, a file. Root reads any folder, so the
// tool runs without the capabilities that let it.
TEST(CheckTest, NamesWhyAFolderCannotBeChecked) {
    QTemporaryDir dir;
    const QString locked = dir.filePath(QStringLiteral("verrouille"));
    QDir(dir.path()).mkpath(QStringLiteral("verrouille"));
    QFile::copy(kExpected + QStringLiteral("/DECEMP_18"), locked + QStringLiteral("/DECEMP_18"));
    QFile::setPermissions(locked, QFileDevice::Permissions());
    const QString file = kExpected + QStringLiteral("/DECEMP_18");
    const struct {
        QString folder;
        int exitCode;
        QString message;
    } cases[] = {
        {QString(), 2,
         QStringLiteral("Le dossier à contrôler est vide : indiquez un dossier (« . » pour le "
                        "dossier courant).\n")},
        {locked, 1, locked + QStringLiteral(" : le dossier ne peut pas être lu (droits insuffisants).\n")},
        {dir.filePath(QStringLiteral("absent")), 1,
         dir.filePath(QStringLiteral("absent")) + QStringLiteral(" : le dossier n'existe pas.\n")},
        {file, 1, file + QStringLiteral(" : ce n'est pas un dossier.\n")},
    };
    for (const auto &c : cases) {
        QProcess cli;
        if (geteuid() == 0)
            cli.start(QStringLiteral("setpriv"),
                      {QStringLiteral("--inh-caps=-dac_override,-dac_read_search"),
                       QStringLiteral("--bounding-set=-dac_override,-dac_read_search"),
                       QStringLiteral(TALVANE_CLI), QStringLiteral("check"), c.folder});
        else
            cli.start(QStringLiteral(TALVANE_CLI), {QStringLiteral("check"), c.folder});
        ASSERT_TRUE(cli.waitForFinished(120000)) << c.folder.toStdString();
        EXPECT_EQ(cli.exitCode(), c.exitCode) << c.folder.toStdString();
        const QString said = QString::fromUtf8(cli.readAllStandardOutput() + cli.readAllStandardError());
        EXPECT_TRUE(said.startsWith(c.message)) << said.toStdString();
    }
    QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(CheckTest, FindsAShortRecordAWrongCountAndAWrongTotal) {
    FolderCopy copy;
    auto &dir = copy.dir;
    auto spoil = [&](const char *file, int record, int position, const QByteArray &with, int replaced = -1) {
        copy.spoil(QLatin1String(file), record, position, with, replaced);
    };
    EXPECT_EQ(runCli({QStringLiteral("check"), dir.path()}).exitCode, 0);

    spoil("ANXEMP_2_18_1", 2, 405, "", 1); // one character less
    spoil("ANXEMP_1_18_1", 1, 23, "000003");
    spoil("ANXEMP_3_18_1", 3, 284, "000000000300001");
    const CliRun run = runCli({QStringLiteral("check"), dir.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(
        run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
        QStringList({"ANXEMP_1_18_1, enregistrement 1, positions 23-28 : 3 enregistrements L annoncés, le "
                     "fichier en a 2.",
                     "ANXEMP_2_18_1, enregistrement 2 : 404 caractères au lieu de 405.",
                     "ANXEMP_3_18_1, enregistrement 3, positions 284-298 : total « 000000000300001 » de "
                     "MONTANTRETENUES, la somme des enregistrements L est 000000000300000."}));
    EXPECT_EQ(run.err, QStringLiteral("3 anomalies.\n"));
}

TEST(CheckTest, FindsWhatThePreCheckRefuses) {
    struct Case {
        const char *what;
        std::function<void(FolderCopy &)> spoil;
        const char *problem;
    } cases[] = {
        {"an annex declared present without its file",
         [](FolderCopy &t) { QFile::remove(t.dir.filePath(QStringLiteral("ANXEMP_5_18_1"))); },
         "DECEMP_18, enregistrement 1, position 24 : l'annexe 5 est déclarée présente mais le fichier "
         "ANXEMP_5_18_1 est absent."},
        {"a 999 total that is not the sum of the lines",
         [](FolderCopy &t) { t.spoil(QStringLiteral("DECEMP_18"), 39, 38, "1"); },
         "DECEMP_18, enregistrement 39, positions 24-38 : le total « 000000002862751 » n'est pas la somme "
         "des "
         "retenues des lignes, 000000002862750."},
        {"a letter in an amount",
         [](FolderCopy &t) { t.spoil(QStringLiteral("ANXEMP_5_18_1"), 2, 270, "A"); },
         "ANXEMP_5_18_1, enregistrement 2, positions 269-283 : « 0A0000005000000 » n'est pas un nombre."},
        {"another company in an annex",
         [](FolderCopy &t) { t.spoil(QStringLiteral("ANXEMP_7_18_1"), 3, 3, "7654321"); },
         "ANXEMP_7_18_1, enregistrement 3, positions 3-14 : code déclarant « 7654321AM000 » au lieu de « "
         "1234567AM000 »."},
        {"records out of order", [](FolderCopy &t) { t.spoil(QStringLiteral("ANXEMP_6_18_1"), 4, 1, "L6"); },
         "ANXEMP_6_18_1, enregistrement 4, positions 1-2 : type d'enregistrement « L6 » au lieu de « T6 »."},
        // Both records keep the file's totals: only the recap cross-check sees the change.
        {"an annex amount that the recap does not hold",
         [](FolderCopy &t) {
             t.spoil(QStringLiteral("ANXEMP_5_18_1"), 2, 284, "000000000080000");
             t.spoil(QStringLiteral("ANXEMP_5_18_1"), 3, 284, "000000000080000");
         },
         "DECEMP_18, enregistrement 26 : ligne N° 25 (code 132) du tableau récapitulatif : montant retenu "
         "75,000 dans DECEMP_, 80,000 d'après les annexes."},
        {"an escape sequence in a field",
         [](FolderCopy &t) { t.spoil(QStringLiteral("ANXEMP_7_18_1"), 3, 3, "\x1B[31m"); },
         "ANXEMP_7_18_1, enregistrement 3, positions 3-14 : code déclarant « \\x1B[31m67AM000 » au lieu de « "
         "1234567AM000 »."},
        {"a code the recap cannot read, escaped",
         [](FolderCopy &t) { t.spoil(QStringLiteral("ANXEMP_4_18_1"), 2, 239, "\x1B"); },
         "ANXEMP_4_18_1, enregistrement 2 : Annexe IV, numéro d'ordre 1, colonne TYPEMONTANTSERVIS : "
         "« \\x1B » n'est pas un nombre entier ; le tableau récapitulatif n'a pas pu être calculé."},
        {"a record longer than its layout",
         [](FolderCopy &t) { t.spoil(QStringLiteral("ANXEMP_3_18_1"), 2, 300, "X", 0); },
         "ANXEMP_3_18_1, enregistrement 2 : plus de 405 caractères ; la lecture du fichier s'arrête là."},
        {"a file of junk, whose messages stop at 100",
         [](FolderCopy &t) { writeJunk(t.dir.filePath(QStringLiteral("ANXEMP_1_18_1"))); },
         "ANXEMP_1_18_1 : plus de 100 anomalies, la lecture du fichier s'arrête là."},
        {"the file after a file of junk",
         [](FolderCopy &t) {
             writeJunk(t.dir.filePath(QStringLiteral("ANXEMP_1_18_1")));
             t.spoil(QStringLiteral("ANXEMP_2_18_1"), 3, 241, "A");
         },
         "ANXEMP_2_18_1, enregistrement 3, positions 240-254 : « 0A0000001000000 » n'est pas un nombre."},
        {"an annex file modified after DECEMP_",
         [](FolderCopy &t) {
             t.setTime(QStringLiteral("DECEMP_18"), QDateTime(QDate(2019, 3, 1), QTime(10, 0)));
             t.setTime(QStringLiteral("ANXEMP_4_18_1"), QDateTime(QDate(2019, 3, 1), QTime(11, 0)));
         },
         "ANXEMP_4_18_1 : modifié le 01/03/2019 11:00:00, après DECEMP_18 (01/03/2019 10:00:00) : il vient "
         "d'une génération plus récente que DECEMP_18, qui n'a pas été menée à son terme ; générez de "
         "nouveau les fichiers."},
        {"a record ended by LF alone",
         [](FolderCopy &t) { t.spoil(QStringLiteral("ANXEMP_4_18_1"), 3, 406, "\n"); },
         "ANXEMP_4_18_1, enregistrement 3 : fin d'enregistrement LF sans CR."},
        {"a tab inside a name", [](FolderCopy &t) { t.spoil(QStringLiteral("ANXEMP_2_18_1"), 2, 45, "\t"); },
         "ANXEMP_2_18_1, enregistrement 2 : caractère de contrôle (tabulation) en position 45."},
        {"a NUL inside an address",
         [](FolderCopy &t) { t.spoil(QStringLiteral("ANXEMP_1_18_1"), 3, 130, QByteArray(1, '\0')); },
         "ANXEMP_1_18_1, enregistrement 3 : caractère de contrôle (caractère nul) en position 130."},
        {"a carriage return alone inside a record",
         [](FolderCopy &t) { t.spoil(QStringLiteral("ANXEMP_6_18_1"), 2, 60, "\r"); },
         "ANXEMP_6_18_1, enregistrement 2 : caractère de contrôle (retour chariot) en position 60."},
        {"an escape in the company's name",
         [](FolderCopy &t) { t.spoil(QStringLiteral("ANXEMP_3_18_1"), 1, 30, "\x1b"); },
         "ANXEMP_3_18_1, enregistrement 1 : caractère de contrôle (échappement) en position 30."},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        FolderCopy fresh;
        c.spoil(fresh);
        const QStringList problems = checkDeclarationFolder(fresh.dir.path());
        EXPECT_TRUE(problems.contains(QString::fromUtf8(c.problem)))
            << problems.join(QLatin1Char('\n')).toStdString();
    }
}

// A declaration file without end: a device or a file of gigabytes without a line break is refused at its
// first record, within a few megabytes of memory (the peak of the command's own process).
TEST(CheckTest, ReadsAnEndlessFileInBoundedMemory) {
    struct Case {
        const char *what;
        const char *file;
        std::function<bool(const QString &path)> make;
        const char *problem;
    } cases[] = {
        {"a link to /dev/zero", "DECEMP_18",
         [](const QString &path) { return QFile::link(QStringLiteral("/dev/zero"), path); },
         "DECEMP_18, enregistrement 1 : plus de 38 caractères ; la lecture du fichier s'arrête là."},
        {"a 3 GB file without a line break", "ANXEMP_1_18_1",
         [](const QString &path) {
             QFile f(path);
             return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.resize(3LL << 30);
         },
         "ANXEMP_1_18_1, enregistrement 1 : plus de 405 caractères ; la lecture du fichier s'arrête là."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        FolderCopy copy;
        const QString path = copy.dir.filePath(QLatin1String(c.file));
        QFile::remove(path);
        ASSERT_TRUE(c.make(path));
        const QByteArray cli = TALVANE_CLI, check = "check", folder = copy.dir.path().toLocal8Bit();
        char *argv[] = {const_cast<char *>(cli.data()), const_cast<char *>(check.data()),
                        const_cast<char *>(folder.data()), nullptr};
        const QString output = copy.dir.filePath(QStringLiteral("out.txt"));
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, output.toLocal8Bit().constData(),
                                         O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, cli.data(), &actions, nullptr, argv, environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        int status = 0;
        rusage usage{};
        ASSERT_EQ(wait4(pid, &status, 0, &usage), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
        EXPECT_LT(usage.ru_maxrss, 200 * 1024) << "kilobytes";
        EXPECT_TRUE(QString::fromUtf8(readFile(output))
                        .split(QLatin1Char('\n'))
                        .contains(QString::fromUtf8(c.problem)))
            << readFile(output).toStdString();
    }
}

using CliTest = DeclarationFixture;

// A recap line corrected in the recap window is written as corrected; the check sees it differ from the
// annex files, as the administration's cross-check would.
TEST_F(CliTest, ReportsACorrectedRecapLine) {
    insertRowsInEveryAnnex();
    computeRecap(dm, QStringLiteral("1234567AM000"), QStringLiteral("2018"));
    correctRecapLine(dm, 26, 1000, 260); // line 140: 1000 and 250 from Annex V
    runGeneration(dm, {out.path(), 0});
    const QStringList problems = checkDeclarationFolder(out.path());
    EXPECT_TRUE(problems.contains(
        QStringLiteral("DECEMP_18, enregistrement 27 : ligne N° 26 (code 140) du tableau récapitulatif : "
                       "montant retenu 260,000 dans DECEMP_, 250,000 d'après les annexes.")))
        << problems.join(QLatin1Char('\n')).toStdString();
}

// The commands without a screen: the generation writes the very files of the window's run, which pass the
// check; the recap prints its 38 records.
TEST_F(CliTest, GeneratesPrintsTheRecapAndChecksThroughTheCommandLine) {
    insertRowsInEveryAnnex();
    dm.italvane.close(); // the embedded engine lets one process at a time open the file
    const QString database = QStringLiteral("--database=") + db.path();

    EXPECT_EQ(runCli({database, QStringLiteral("generate")}).exitCode, 2);
    const CliRun generate =
        runCli({database, QStringLiteral("generate"), QStringLiteral("--folder"), out.path()});
    ASSERT_EQ(generate.exitCode, 0) << generate.err.toStdString();
    EXPECT_EQ(generate.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size(), 8);
    for (const QString &name : QDir(kExpected).entryList(QDir::Files))
        EXPECT_EQ(readFile(out.filePath(name)), readFile(kExpected + QLatin1Char('/') + name))
            << name.toStdString();
    EXPECT_EQ(runCli({QStringLiteral("check"), out.path()}).exitCode, 0);

    const CliRun recap = runCli({database, QStringLiteral("recap")});
    ASSERT_EQ(recap.exitCode, 0) << recap.err.toStdString();
    QList<QByteArray> expected = readFile(kExpected + QStringLiteral("/DECEMP_18")).split('\n').mid(1, 38);
    for (QByteArray &r : expected)
        r.chop(1);
    EXPECT_EQ(recap.out.toLatin1().split('\n').mid(0, 38), expected);

    const CliRun other =
        runCli({database, QStringLiteral("recap"), QStringLiteral("--company"),
                QStringLiteral("1234567AM000"), QStringLiteral("--year"), QStringLiteral("2018")});
    EXPECT_EQ(other.exitCode, 0);
    EXPECT_EQ(other.out.count(QLatin1Char('\n')), 38);

    // A company the base does not hold is no empty recap.
    const CliRun unknown =
        runCli({database, QStringLiteral("recap"), QStringLiteral("--company"),
                QStringLiteral("7654321BM000"), QStringLiteral("--year"), QStringLiteral("2018")});
    EXPECT_EQ(unknown.exitCode, 1);
    EXPECT_EQ(unknown.out, QString());
    EXPECT_EQ(unknown.err,
              QStringLiteral("La société 7654321BM000 (exercice 2018) n'existe pas dans la base : "
                             "rien n'a été calculé.\n"));
}

// A row holding a line break, written by another program: the generation stops with exit code 1 and writes
// nothing; a file spoilt by a tab does not pass the check.
TEST_F(CliTest, ControlCharactersStopTheGenerationAndFailTheCheck) {
    insertRowsInEveryAnnex();
    exec(QStringLiteral(
        "update ANNEXEII set RAISONSOCIALE = 'CABINET' || ascii_char(10) || 'ALPHA' where NUMEROORDRE = 1"));
    dm.italvane.close(); // the embedded engine lets one process at a time open the file
    const CliRun generate = runCli({QStringLiteral("--database=") + db.path(), QStringLiteral("generate"),
                                    QStringLiteral("--folder"), out.path()});
    EXPECT_EQ(generate.exitCode, 1);
    EXPECT_TRUE(generate.err.contains(QStringLiteral(
        "Annexe II, numéro d'ordre 1, colonne RAISONSOCIALE (positions 39-78) : la valeur contient un "
        "caractère de contrôle (saut de ligne)")))
        << generate.err.toStdString();
    EXPECT_EQ(filesWritten(), QStringList());

    FolderCopy copy;
    copy.spoil(QStringLiteral("ANXEMP_2_18_1"), 3, 40, "\t");
    const CliRun check = runCli({QStringLiteral("check"), copy.dir.path()});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_EQ(check.out,
              QStringLiteral("ANXEMP_2_18_1, enregistrement 3 : caractère de contrôle (tabulation) en "
                             "position 40.\n"));
}

// Times kept to two seconds (a FAT disk, a zip archive) do not make a set of one generation look mixed.
TEST(CheckTest, AcceptsAnnexFilesModifiedWithinTwoSecondsOfTheDeclaration) {
    FolderCopy copy;
    const QDateTime declared(QDate(2019, 3, 1), QTime(10, 0));
    copy.setTimes(declared.addSecs(2));
    copy.setTime(QStringLiteral("DECEMP_18"), declared);
    EXPECT_EQ(checkDeclarationFolder(copy.dir.path()), QStringList());
}

// The files are renamed into place annex files first, in the order of the annexes, then DECEMP_. A
// generation killed between two renames leaves the new run's first annex files beside the earlier run's
// DECEMP_ (and the other files as temporaries, complete): the check refuses that set, file by file. The
// next run removes the temporaries and the file of the annex now empty, and leaves the new set whole.
TEST_F(CliTest, AGenerationKilledBetweenTwoRenamesIsRefusedByTheCheckAndMendedByTheNextRun) {
    insertRowsInEveryAnnex(); // the earlier run wrote the expected files from these rows
    exec(QStringLiteral("update ANNEXEIII set INTERETDESCOMPTES = 600, NETSERVIS = 1300"));
    exec(QStringLiteral("delete from ANNEXEVII"));
    QTemporaryDir whole; // the new set, written by a run that is not interrupted
    runGeneration(dm, {whole.path(), 0});
    const QStringList newSet = QDir(whole.path()).entryList(QDir::Files);
    ASSERT_EQ(newSet.size(), 7); // six annex files, then DECEMP_18
    dm.italvane.close();
    const QString database = QStringLiteral("--database=") + db.path();
    const QString format = QStringLiteral("dd/MM/yyyy HH:mm:ss");

    for (int renames = 1; renames <= 7; ++renames) {
        SCOPED_TRACE(renames);
        FolderCopy folder; // the earlier run's files, written an hour before
        folder.setTimes(QDateTime::currentDateTime().addSecs(-3600));
        const QDir dir(folder.dir.path());
        const QStringList generate = {database, QStringLiteral("generate"), QStringLiteral("--folder"),
                                      dir.path()};
        EXPECT_EQ(runCli(generate, renames).exitCode, -1);

        QStringList expectedProblems, expectedRemoved;
        for (int i = 0; i < newSet.size(); ++i) {
            const QString &name = newSet[i];
            const QString temporary = name + QLatin1String(kTemporarySuffix);
            const QByteArray written = readFile(whole.filePath(name));
            if (i < renames) {
                EXPECT_EQ(readFile(dir.filePath(name)), written) << name.toStdString();
                EXPECT_FALSE(QFileInfo::exists(dir.filePath(temporary))) << name.toStdString();
                if (renames < 7)
                    expectedProblems << modifiedAfter(
                        name, QFileInfo(dir.filePath(name)).lastModified().toString(format),
                        QFileInfo(dir.filePath(QStringLiteral("DECEMP_18"))).lastModified().toString(format));
            } else {
                EXPECT_EQ(readFile(dir.filePath(name)), readFile(kExpected + QLatin1Char('/') + name))
                    << name.toStdString();
                EXPECT_EQ(readFile(dir.filePath(temporary)), written) << name.toStdString();
                expectedRemoved << QStringLiteral("Supprimé : %1 (fichier temporaire d'une génération "
                                                  "interrompue).")
                                       .arg(dir.filePath(temporary));
            }
        }
        // The file of Annex VII, now empty, goes after the last annex file is renamed, before DECEMP_.
        const QString stale = dir.filePath(QStringLiteral("ANXEMP_7_18_1"));
        EXPECT_EQ(QFileInfo::exists(stale), renames < 7);
        if (renames < 7)
            expectedRemoved << QStringLiteral(
                                   "Supprimé : %1 (fichier d'une génération précédente ; son annexe "
                                   "n'a plus de lignes et DECEMP_ la déclare absente).")
                                   .arg(stale);
        // DECEMP_18, renamed last, is the temporary listed first.
        if (renames < 7)
            expectedRemoved.move(expectedRemoved.size() - 2, 0);

        // Once the new Annex III file is in place, the recap recomputed from the files no longer matches the
        // earlier DECEMP_ either.
        if (renames >= 3 && renames < 7)
            expectedProblems << QStringLiteral(
                "DECEMP_18, enregistrement 12 : ligne N° 11 (code 060) du tableau "
                "récapitulatif : montant de base 500,000 dans DECEMP_, 600,000 "
                "d'après les annexes.");
        const CliRun check = runCli({QStringLiteral("check"), dir.path()});
        EXPECT_EQ(check.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts),
                  renames < 7 ? expectedProblems
                              : QStringList{QStringLiteral("Aucune anomalie dans %1.").arg(dir.path())});
        EXPECT_EQ(check.exitCode, renames < 7 ? 1 : 0);

        const CliRun mend = runCli(generate);
        EXPECT_EQ(mend.exitCode, 0) << mend.err.toStdString();
        EXPECT_EQ(mend.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts), expectedRemoved);
        EXPECT_EQ(dir.entryList(QDir::Files | QDir::Hidden), newSet);
        for (const QString &name : newSet)
            EXPECT_EQ(readFile(dir.filePath(name)), readFile(whole.filePath(name))) << name.toStdString();
        EXPECT_EQ(runCli({QStringLiteral("check"), dir.path()}).exitCode, 0);
    }
}

// Files longer than the block the check reads at a time: a record cut by the end of a block is read
// whole, with its number, and the last record is still told apart from the others.
TEST(CheckTest, ReadsRecordsAcrossTheBlocksOfALargeFile) {
    const QList<QByteArray> records = readFile(kExpected + QStringLiteral("/ANXEMP_2_18_1")).split('\n');
    const QByteArray header = records[0] + '\n', totals = records[3] + '\n';
    struct Case {
        int lines;  // L records, every one 407 bytes with its CR LF
        int spoilt; // the record given an escape in position 100
    } cases[] = {{2576, 2577}, {2577, 2578}, {5200, 5154}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        FolderCopy copy;
        const QString path = copy.dir.filePath(QStringLiteral("ANXEMP_2_18_1"));
        const QDateTime modified = QFileInfo(path).lastModified();
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QByteArray first = header;
            first.replace(22, 6, QByteArray::number(c.lines).rightJustified(6, '0'));
            f.write(first);
            for (int i = 0; i < c.lines; ++i) {
                QByteArray line = records[1 + i % 2] + '\n';
                if (i + 2 == c.spoilt)
                    line[99] = '\x1b';
                f.write(line);
            }
            f.write(totals);
            f.close();
            ASSERT_TRUE(f.open(QIODevice::ReadOnly));
            ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
        }
        const QStringList problems = checkDeclarationFolder(copy.dir.path());
        const QString joined = problems.join(QLatin1Char('\n'));
        EXPECT_TRUE(
            problems.contains(QStringLiteral("ANXEMP_2_18_1, enregistrement %1 : caractère de contrôle "
                                             "(échappement) en position 100.")
                                  .arg(c.spoilt)))
            << joined.toStdString();
        // The totals, recognised as the last record, are compared with the sums of the L records.
        EXPECT_TRUE(joined.contains(
            QStringLiteral("ANXEMP_2_18_1, enregistrement %1, positions 240-254 : total").arg(c.lines + 2)))
            << joined.toStdString();
        EXPECT_FALSE(joined.contains(QStringLiteral("type d'enregistrement"))) << joined.toStdString();
        EXPECT_FALSE(joined.contains(QStringLiteral("caractères au lieu de"))) << joined.toStdString();
    }
}

// The quick look at an L record (its layout's template) lets through only what the look field by field
// finds nothing wrong with: every position of every L record of every annex, given a byte of each kind,
// is reported alike both ways.
TEST(CheckTest, TheQuickLookAtARecordReportsWhatTheLookFieldByFieldReports) {
    const QByteArray kinds("A 7\t\x81\xE9", 6); // letter, blank, digit, control, control above 0x7F, letter
    FolderCopy copy;
    QMap<QString, QByteArray> original;
    for (const QString &name : QDir(copy.dir.path()).entryList({QStringLiteral("ANXEMP_*")}, QDir::Files))
        original[name] = readFile(copy.dir.filePath(name));
    int differing = 0, reported = 0;
    for (int position = 1; position <= kAnnexRecordWidth; ++position) {
        for (const char kind : kinds) {
            for (auto it = original.cbegin(); it != original.cend(); ++it) {
                QList<QByteArray> records = it.value().split('\n');
                for (qsizetype r = 1; r + 2 < records.size(); ++r) // the L records
                    records[r][position - 1] = kind;
                QFile f(copy.dir.filePath(it.key()));
                const QDateTime modified = QFileInfo(f).lastModified();
                ASSERT_TRUE(f.open(QIODevice::ReadWrite));
                f.write(records.join('\n'));
                f.flush();
                f.setFileTime(modified, QFileDevice::FileModificationTime);
            }
            const QStringList quick = checkDeclarationFolder(copy.dir.path());
            const QStringList fieldByField = checkDeclarationFolder(copy.dir.path(), true);
            reported += quick.isEmpty() ? 0 : 1;
            if (quick != fieldByField && ++differing <= 3)
                ADD_FAILURE() << "position " << position << ", byte " << int(static_cast<unsigned char>(kind))
                              << ":\n"
                              << quick.join('\n').toStdString() << "\n---\n"
                              << fieldByField.join('\n').toStdString();
        }
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(reported, kAnnexRecordWidth); // the spoilt records were looked at
}

// A file that opens but cannot be read (a failing disk or key; here the memory of the process, whose first
// page is not mapped) is said unreadable, not taken for an empty or a short file.
TEST(CheckTest, AFileThatFailsToBeReadIsSaidUnreadable) {
    FolderCopy copy;
    const QString name = QStringLiteral("ANXEMP_1_18_1");
    QFile::remove(copy.dir.filePath(name));
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/mem"), copy.dir.filePath(name)));
    const QStringList problems = checkDeclarationFolder(copy.dir.path());
    EXPECT_TRUE(problems.contains(QStringLiteral("ANXEMP_1_18_1 : illisible (Input/output error).")))
        << problems.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(problems.join(QLatin1Char('\n')).contains(QStringLiteral("vide")));
}
