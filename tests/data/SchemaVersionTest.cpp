// The versioned schema: the steps of db/SchemaSteps.cpp bring the oldest database to what db/schema.sql
// makes, from any point an interrupted run stopped at.
#include "app/Subsystems.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "db/SchemaUpgrade.h"
#include "tests/data/SchemaCatalogue.h"
#include "tests/support/TestDatabase.h"

#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct CliRun {
    bool crashed = false;
    int exitCode = -1;
    QString out, err;
};

CliRun upgradeDb(const QString &database, int killInStep = 0) {
    QProcess cli;
    if (killInStep > 0) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("TALVANE_TEST_KILL_IN_SCHEMA_STEP"), QString::number(killInStep));
        cli.setProcessEnvironment(env);
    }
    cli.start(killInStep > 0 ? QStringLiteral(TALVANE_CLI_TEST) : QStringLiteral(TALVANE_CLI),
              {QStringLiteral("upgrade-db"), QStringLiteral("--database"), database});
    CliRun run;
    if (!cli.waitForFinished(300000))
        return run;
    run.crashed = cli.exitStatus() == QProcess::CrashExit;
    run.exitCode = cli.exitCode();
    run.out = QString::fromUtf8(cli.readAllStandardOutput());
    run.err = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

// Statements run through an attachment of their own, each committed, as an administrator would.
void runAlone(const QString &database, const QStringList &statements) {
    FbConnection connection;
    connection.setDatabaseName(database);
    connection.setCredentials(QLatin1String(TDatadeclaration::kUser),
                              QLatin1String(TDatadeclaration::kPassword));
    connection.open();
    for (const QString &sql : statements) {
        FbTransaction transaction(connection);
        FbStatement statement(transaction);
        statement.prepare(sql, false);
        statement.execute();
        transaction.commit();
    }
    connection.close();
}

QStringList snapshotOf(const QString &database) {
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(database);
    return schema_catalogue::snapshot(dm);
}

int versionOf(const QString &database) {
    FbConnection connection;
    connection.setDatabaseName(database);
    connection.setCredentials(QLatin1String(TDatadeclaration::kUser),
                              QLatin1String(TDatadeclaration::kPassword));
    connection.open();
    const int version = schemaVersion(connection);
    connection.close();
    return version;
}

// The oldest schema: a database made by the script, less everything a step adds and the version.
void makeOldest(const QString &database) {
    QStringList drops;
    QSet<QString> droppedTables;
    const std::vector<SchemaStep> &steps = talvaneSchemaSteps();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it) {
        switch (it->kind) {
        case SchemaStep::Kind::Constraint:
            drops << QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT %2").arg(it->table, it->name);
            break;
        case SchemaStep::Kind::Index: drops << QStringLiteral("DROP INDEX ") + it->name; break;
        case SchemaStep::Kind::Column:
            drops << QStringLiteral("ALTER TABLE %1 DROP %2").arg(it->table, it->name);
            break;
        case SchemaStep::Kind::Table: drops << QStringLiteral("DROP TABLE ") + it->table; break;
        case SchemaStep::Kind::Generator: drops << QStringLiteral("DROP GENERATOR ") + it->name; break;
        case SchemaStep::Kind::Trigger: drops << QStringLiteral("DROP TRIGGER ") + it->name; break;
        case SchemaStep::Kind::Rows: break;
        }
    }
    drops << QStringLiteral("DROP TABLE VERSIONSCHEMA");
    runAlone(database, drops);
}

// The oldest database, made once, copied for each test that upgrades it.
class OldestDatabase {
public:
    OldestDatabase() {
        makeOldest(m_made.path());
        // Its copies write without a disk flush at each commit: what a killed process committed is kept
        // all the same by the system, and the many runs go faster.
        QProcess::execute(QStringLiteral("gfix"),
                          {QStringLiteral("-write"), QStringLiteral("async"), m_made.path(),
                           QStringLiteral("-user"), QLatin1String(TDatadeclaration::kUser),
                           QStringLiteral("-password"), QLatin1String(TDatadeclaration::kPassword)});
        m_file = m_made.filePath();
    }
    // A copy in a folder of its own; returns the path to open it by.
    QString copyInto(const QTemporaryDir &dir) const {
        TestDatabase::openToServer(dir.path());
        const QString file = dir.path() + QStringLiteral("/TALVANE.gdb");
        QFile::copy(m_file, file);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                        QFileDevice::ReadOther | QFileDevice::WriteOther);
        return TestDatabase::serverPrefix() + file;
    }

private:
    TestDatabase m_made;
    QString m_file;
};

} // namespace

TEST(SchemaVersion, StepsAreNumberedOneByOneAndTheScriptSetsTheLast) {
    int expected = 0;
    for (const SchemaStep &step : talvaneSchemaSteps()) {
        EXPECT_EQ(step.number, ++expected) << step.what().toStdString();
        EXPECT_EQ(step.ddl.isEmpty(), step.kind == SchemaStep::Kind::Rows) << step.what().toStdString();
    }
    TestDatabase db;
    EXPECT_EQ(versionOf(db.path()), currentSchemaVersion(talvaneSchemaSteps()));
    EXPECT_EQ(currentSchemaVersion(talvaneSchemaSteps()), expected);
}

TEST(SchemaVersion, TheOldestDatabaseUpgradedHasTheCatalogueAndReferenceRowsOfANewOne) {
    TestDatabase fresh;
    const QStringList expected = snapshotOf(fresh.path());
    const OldestDatabase oldest;
    QTemporaryDir dir;
    const QString path = oldest.copyInto(dir);
    EXPECT_EQ(versionOf(path), 0);
    ASSERT_NE(snapshotOf(path), expected);

    const CliRun run = upgradeDb(path);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    for (const char *added : {"Ajouté : table VERSIONSCHEMA\n", "Ajouté : table TEJLIGNE\n",
                              "Ajouté : 51 ligne(s) de la table TEJTYPEOPERATION\n",
                              "Ajouté : clé étrangère FK_TEJLIGNE_LIGNE de la table TEJLIGNE\n",
                              "Ajouté : index ANNEXEI_NUMERO_DESC de la table ANNEXEI\n"})
        EXPECT_TRUE(run.out.contains(QString::fromUtf8(added))) << run.out.toStdString();
    EXPECT_EQ(snapshotOf(path), expected);
    EXPECT_EQ(upgradeDb(path).out, QStringLiteral("La base %1 est à jour : rien à ajouter.\n").arg(path));
}

// The process is killed inside each step in turn, its work done but not committed, as a power cut would
// stop it; the next run goes on from there and ends where a new database starts.
TEST(SchemaVersion, AnUpgradeKilledAtEveryStepThenRunAgainGivesWhatTheScriptMakes) {
    TestDatabase fresh;
    const QStringList expected = snapshotOf(fresh.path());
    const OldestDatabase oldest;
    for (const SchemaStep &step : talvaneSchemaSteps()) {
        SCOPED_TRACE(step.what().toStdString());
        QTemporaryDir dir;
        const QString path = oldest.copyInto(dir);
        const CliRun killed = upgradeDb(path, step.number);
        EXPECT_TRUE(killed.crashed) << killed.out.toStdString() << killed.err.toStdString();
        EXPECT_EQ(versionOf(path), step.number - 1);
        const CliRun rerun = upgradeDb(path);
        EXPECT_EQ(rerun.exitCode, 0) << rerun.err.toStdString();
        EXPECT_EQ(snapshotOf(path), expected);
    }
}

// A key dropped by hand comes back with the next upgrade; the rows it would refuse, TEJ data of a third
// party deleted meanwhile, go first and are named.
TEST(SchemaVersion, ADroppedForeignKeyIsRestoredAfterTheRowsItWouldRefuse) {
    TestDatabase db;
    runAlone(db.path(), {QStringLiteral("ALTER TABLE TEJTIERS DROP CONSTRAINT FK_TEJTIERS_TIERS"),
                         QStringLiteral("INSERT INTO TIERS (CODE, NOMBENEFICIAIRE) VALUES (1, 'GARDE')"),
                         QStringLiteral("INSERT INTO TEJTIERS (CODE, EMAIL) VALUES (1, 'garde@x.tn')"),
                         QStringLiteral("INSERT INTO TEJTIERS (CODE, EMAIL) VALUES (2, 'perdu@x.tn')")});
    const CliRun run = upgradeDb(db.path());
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Supprimé : 1 ligne(s) de la table TEJTIERS que la clé étrangère "
                                      "FK_TEJTIERS_TIERS de la table TEJTIERS refuserait\n"
                                      "Ajouté : clé étrangère FK_TEJTIERS_TIERS de la table TEJTIERS\n"
                                      "Base %1 mise à jour : 1 élément(s) ajouté(s), données TEJ sans "
                                      "propriétaire supprimées, autres données inchangées.\n")
                           .arg(db.path()));
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(db.path());
    EXPECT_EQ(schema_catalogue::rows(dm, QStringLiteral("select CODE, EMAIL from TEJTIERS")),
              QList<QStringList>{(QStringList{"1", "garde@x.tn"})});
    EXPECT_TRUE(schema_catalogue::foreignKeys(dm).contains(QStringLiteral("FK_TEJTIERS_TIERS")));
}
