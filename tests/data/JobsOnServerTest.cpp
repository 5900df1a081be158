// Jobs of many rows on a shared server: one at a time per company and year across workstations, a commit
// whose answer never came settled by the next run, a killed workstation's lock released. Each test starts
// a server of its own, to freeze it or to kill a workstation on it; the workstations are processes of the
// command-line tool.
#include "app/Subsystems.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "db/DatabaseCreation.h"
#include "tests/support/PrivateServer.h"
#include "tests/support/TestDatabase.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>

namespace {

const char kFirst[] = "1234567AM000";
const char kSecond[] = "7654321BM000";
constexpr int kThirdParties = 300; // each with one fee: one Annex II row per company

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

class JobsOnServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (!TestDatabase::serverPrefix().isEmpty())
            GTEST_SKIP() << "starts a server of its own; once is enough";
        m_server = std::make_unique<PrivateServer>();
        ASSERT_TRUE(m_server->started());
        TestDatabase::openToServer(m_dir.path());
        QDir(m_dir.path()).mkpath(QStringLiteral("base"));
        QDir(m_dir.path()).mkpath(QStringLiteral("travail"));
        TestDatabase::openToServer(m_dir.filePath(QStringLiteral("base")));
        const QString folder = m_server->prefix() + m_dir.filePath(QStringLiteral("base"));
        m_database = folder + QStringLiteral("/TALVANE.gdb");
        createDatabase(m_database);
        QFile ini(m_dir.filePath(QStringLiteral("CheminBase.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(
            (QStringLiteral("[CheminBase]\nRep=") + folder + QStringLiteral("\nDelaiServeur=3\n")).toUtf8());
        ini.close();

        exec(QStringLiteral(
            "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
            "EXERCICE, ACTIVEON) values ('1234567', 'A', 'M', '000', 'PREMIERE', 2018, 'O')"));
        exec(QStringLiteral(
            "insert into SOCIETE (IDENTIFIANT, CLE, CATEGORIE, ETABSECONDAIRE, RAISON_SOCIALE, "
            "EXERCICE, ACTIVEON) values ('7654321', 'B', 'M', '000', 'SECONDE', 2018, 'N')"));
        exec(
            QStringLiteral(
                "execute block as declare c integer = 1; begin while (c <= %1) do begin "
                "insert into TIERS (CODE, TYPEIDENTIFIANT, PHYSIQUEMORALE, IDENTIFIANT, NOMBENEFICIAIRE, "
                "ACTIVITE, ADRESSE) values (:c, '1', '2', 'MF' || :c, 'TIERS ' || :c, 'CONSEIL', 'TUNIS'); "
                "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, MONTANTBRUT, TAUX, "
                "MONTANTRETENUE, CODE, DATERETENUE, TYPEMONTANTS, CATEGORIERETENUE) values ('%2', '2018', "
                ":c, "
                "4, 1000, 15, 150, :c, '2018-06-01', '1', '2'); "
                "insert into RTENUEALASOURCE (CODESOCIETE, EXERCICE, NUMERO, TYPERETENUE, MONTANTBRUT, TAUX, "
                "MONTANTRETENUE, CODE, DATERETENUE, TYPEMONTANTS, CATEGORIERETENUE) values ('%3', '2018', "
                ":c, "
                "4, 2000, 15, 300, :c, '2018-06-01', '1', '2'); c = c + 1; end end")
                .arg(kThirdParties)
                .arg(QLatin1String(kFirst), QLatin1String(kSecond)));
    }

    // One statement, committed; the variables of a block are not parameters.
    void exec(const QString &sql) {
        TDatadeclaration dm{subsystemInstallers()};
        dm.connectDatabase(m_database);
        dm.IBTransaction1.ensureStarted();
        FbStatement block(dm.IBTransaction1);
        block.prepare(sql, false);
        block.execute();
        dm.commit();
    }
    int annexIIRows(const char *company) {
        TDatadeclaration dm{subsystemInstallers()};
        dm.connectDatabase(m_database);
        auto query = dm.newQuery(QStringLiteral("rows"));
        query->setSql(
            QStringLiteral("select count(*) from ANNEXEII where IDENTIFIANT = '%1' and EXERCICE = '2018'")
                .arg(QLatin1String(company)));
        query->open();
        return query->valueAt(0, 0).toInt();
    }
    void mark(const char *company) {
        exec(QStringLiteral(
                 "update SOCIETE set ACTIVEON = iif(IDENTIFIANT || CLE || CATEGORIE || ETABSECONDAIRE "
                 "= '%1', 'O', 'N')")
                 .arg(QLatin1String(company)));
    }

    // A workstation: the command-line tool in the working folder beside CheminBase.ini.
    std::unique_ptr<QProcess> start(const QStringList &arguments, const QString &pauseFile = {}) {
        auto process = std::make_unique<QProcess>();
        process->setWorkingDirectory(m_dir.filePath(QStringLiteral("travail")));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!pauseFile.isEmpty())
            env.insert(QStringLiteral("TALVANE_TEST_PAUSE_BEFORE_COMMIT"), pauseFile);
        process->setProcessEnvironment(env);
        process->start(QStringLiteral(TALVANE_CLI_TEST), arguments);
        return process;
    }
    CliRun finish(QProcess &process) {
        EXPECT_TRUE(process.waitForFinished(120000));
        return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
                QString::fromUtf8(process.readAllStandardError())};
    }
    CliRun run(const QStringList &arguments) {
        auto process = start(arguments);
        return finish(*process);
    }
    // Runs a creation of the marked company that waits before its commit, until the wait has begun.
    std::unique_ptr<QProcess> startPausedCreation(const QString &pauseFile) {
        auto process = start(creation(), pauseFile);
        for (int i = 0; i < 6000 && !QFile::exists(pauseFile) && process->state() != QProcess::NotRunning;
             ++i)
            QThread::msleep(20);
        EXPECT_TRUE(QFile::exists(pauseFile)) << process->readAllStandardError().toStdString();
        return process;
    }
    // A run once the server has noticed that the workstation before it is gone (its lock is then settled).
    CliRun runOnceTheLockIsFree(const QStringList &arguments) {
        CliRun r;
        for (int attempt = 0; attempt < 120; ++attempt) {
            r = run(arguments);
            if (!r.err.contains(QStringLiteral("est en cours")))
                break;
            QThread::msleep(500);
        }
        return r;
    }
    static QStringList creation() {
        return {QStringLiteral("create-annexes"), QStringLiteral("--from"), QStringLiteral("01/01/2018"),
                QStringLiteral("--to"), QStringLiteral("31/12/2018")};
    }

    QTemporaryDir m_dir;
    std::unique_ptr<PrivateServer> m_server;
    QString m_database;
};

// The server is frozen while a creation of annexes commits: the command cannot know whether its rows were
// recorded and says so. Meanwhile a second workstation is refused the same company's jobs, with which job
// runs, since when and from where, and runs the other company's. Thawed, the next run says exactly what was
// recorded and never doubles the rows.
TEST_F(JobsOnServer, AFrozenCommitIsSettledByTheNextRunAndSecondWorkstationsWaitTheirTurn) {
    const QString pauseFile = m_dir.filePath(QStringLiteral("pause"));
    auto first = startPausedCreation(pauseFile);

    const CliRun refused = run(creation());
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(
        refused.err.startsWith(QStringLiteral("La création des annexes du 01/01/2018 au 31/12/2018 de la "
                                              "société 1234567AM000 (exercice 2018), lancée le ")))
        << refused.err.toStdString();
    EXPECT_TRUE(
        refused.err.contains(QStringLiteral(" sur le poste %1 est en cours : la création des annexes ne "
                                            "peut pas être lancée en même temps. Réessayez quand elle "
                                            "sera terminée.")
                                 .arg(QSysInfo::machineHostName())))
        << refused.err.toStdString();
    const CliRun recapRefused =
        run({QStringLiteral("recap"), QStringLiteral("--company"), QLatin1String(kFirst),
             QStringLiteral("--year"), QStringLiteral("2018")});
    EXPECT_EQ(recapRefused.exitCode, 1);
    EXPECT_TRUE(
        recapRefused.err.contains(QStringLiteral("est en cours : la mise à jour du tableau récapitulatif ne "
                                                 "peut pas être lancée en même temps")))
        << recapRefused.err.toStdString();

    // The other company's jobs run meanwhile.
    const CliRun recap = run({QStringLiteral("recap"), QStringLiteral("--company"), QLatin1String(kSecond),
                              QStringLiteral("--year"), QStringLiteral("2018")});
    EXPECT_EQ(recap.exitCode, 0) << recap.err.toStdString();
    mark(kSecond);
    const CliRun other = run(creation());
    EXPECT_EQ(other.exitCode, 0) << other.err.toStdString();
    EXPECT_EQ(annexIIRows(kSecond), kThirdParties);
    mark(kFirst);

    m_server->freeze();
    QFile::remove(pauseFile);
    const CliRun frozen = finish(*first);
    m_server->thaw();
    EXPECT_EQ(frozen.exitCode, 1);
    EXPECT_TRUE(
        frozen.err.startsWith(QStringLiteral("Le serveur Firebird a cessé de répondre pendant "
                                             "l'enregistrement de la création des annexes de la société "
                                             "1234567AM000 (exercice 2018) : on ne sait pas si elle a été "
                                             "enregistrée.")))
        << frozen.err.toStdString();
    EXPECT_FALSE(frozen.err.contains(QStringLiteral("Importation effectuée")));

    const CliRun next = runOnceTheLockIsFree(creation());
    const QString said = QStringLiteral("La création des annexes du 01/01/2018 au 31/12/2018 de la société "
                                        "1234567AM000 (exercice 2018), lancée le ");
    EXPECT_TRUE(next.err.startsWith(said)) << next.err.toStdString();
    if (next.err.contains(QStringLiteral("a bien été enregistrée"))) {
        EXPECT_EQ(next.exitCode, 1);
        EXPECT_TRUE(
            next.err.contains(QStringLiteral(", dont l'issue n'était pas connue, a bien été enregistrée : "
                                             "Annexe I : 0 ligne(s), Annexe II : %1 ligne(s), Annexe III "
                                             ": 0 ligne(s), Annexe IV : 0 ligne(s), Annexe V : 0 "
                                             "ligne(s). Elle n'est pas refaite")
                                  .arg(kThirdParties)))
            << next.err.toStdString();
    } else {
        EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
        EXPECT_TRUE(next.err.contains(QStringLiteral("interrompue avant la fin, n'a pas été enregistrée")))
            << next.err.toStdString();
    }
    EXPECT_EQ(annexIIRows(kFirst), kThirdParties);
    EXPECT_EQ(annexIIRows(kSecond), kThirdParties);
}

// A workstation killed in the middle of a job leaves its lock; once the server has seen its connection
// go, the next run says the job was not recorded and does it.
TEST_F(JobsOnServer, AKilledWorkstationsLockIsReleasedAndItsJobSaidNotRecorded) {
    const QString pauseFile = m_dir.filePath(QStringLiteral("pause"));
    auto killed = startPausedCreation(pauseFile);
    killed->kill(); // SIGKILL
    killed->waitForFinished(120000);
    QFile::remove(pauseFile);
    EXPECT_EQ(annexIIRows(kFirst), 0);

    const CliRun next = runOnceTheLockIsFree(creation());
    EXPECT_EQ(next.exitCode, 0) << next.err.toStdString();
    EXPECT_TRUE(
        next.err.contains(QStringLiteral("lancée le ")) &&
        next.err.contains(QStringLiteral(", interrompue avant la fin, n'a pas été enregistrée : rien n'en "
                                         "est resté dans la base.")))
        << next.err.toStdString();
    EXPECT_TRUE(next.out.contains(QStringLiteral("Annexe II : %1 ligne(s)").arg(kThirdParties)))
        << next.out.toStdString();
    EXPECT_EQ(annexIIRows(kFirst), kThirdParties);
}

} // namespace
