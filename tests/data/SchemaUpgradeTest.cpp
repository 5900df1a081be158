/*
 * Tests the schema upgrade. A database made by TestDatabase must lack no schema step. A database
 * with two of its indexes dropped must be reported as incomplete, and must be restored by the
 * command-line tool's "upgrade-db" with its rows unchanged. A second run of the tool must find
 * nothing to add. The order matters: rows are seeded and the index columns recorded through a data
 * module that ends with its block, and only then are the indexes dropped, detected, restored and
 * compared.
 */
#include "db/SchemaUpgrade.h"
#include "app/Subsystems.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"
#include "data/TDatadeclaration.h"
#include "tests/support/TestDatabase.h"

#include <QProcess>
#include <gtest/gtest.h>

namespace {

// Rows of a query as text, one line per row: what the upgrade must leave as it found it.
QStringList rowsOf(TDatadeclaration &dm, const QString &sql) {
    auto query = dm.newQuery(QStringLiteral("rows"));
    query->setSql(sql);
    query->open();
    QStringList rows;
    // Each row becomes one string with its values joined by '|', so whole rows are compared in
    // order; a NULL and an empty string both come out empty.
    for (int row = 0; row < query->rowCount(); ++row) {
        QStringList values;
        for (int f = 0; f < query->fieldCount(); ++f)
            values << query->valueAt(row, f).toString();
        rows << values.join(QLatin1Char('|'));
    }
    return rows;
}

QStringList segmentsOf(TDatadeclaration &dm, const QString &index) {
    // Ordering by RDB$FIELD_POSITION makes the comparison check the order of the index columns,
    // not just which columns it has.
    return rowsOf(dm, QStringLiteral("select RDB$FIELD_NAME from RDB$INDEX_SEGMENTS where RDB$INDEX_NAME = "
                                     "'%1' order by RDB$FIELD_POSITION")
                          .arg(index));
}

// A statement run through an attachment of its own, as an administrator would.
void runAlone(const QString &database, const QString &sql) {
    // A separate attachment with its own committed transaction, so the drop does not wait on a
    // data module's transaction.
    FbConnection connection;
    connection.setDatabaseName(database);
    connection.setCredentials(QLatin1String(TDatadeclaration::kUser),
                              QLatin1String(TDatadeclaration::kPassword));
    connection.open();
    FbTransaction transaction(connection);
    FbStatement statement(transaction);
    statement.prepare(sql, false);
    statement.execute();
    transaction.commit();
    connection.close();
}

struct CliRun {
    int exitCode = -1;
    QString out, err;
};

CliRun upgradeDb(const QString &database) {
    QProcess cli;
    cli.start(QStringLiteral(TALVANE_CLI),
              {QStringLiteral("upgrade-db"), QStringLiteral("--database"), database});
    CliRun run;
    // The wait is 300000 ms, that is five minutes. On a time-out the run keeps exitCode -1 and
    // empty output, so the exit-code expectation fails.
    if (!cli.waitForFinished(300000))
        return run;
    run.exitCode = cli.exitCode();
    run.out = QString::fromUtf8(cli.readAllStandardOutput());
    run.err = QString::fromUtf8(cli.readAllStandardError());
    return run;
}

} // namespace

TEST(SchemaUpgrade, DatabaseMadeByTheScriptLacksNoStep) {
    TestDatabase db;
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(db.path());
    // On a database fresh from the script, every step should already be present, and each one
    // reported missing is a separate failure.
    const std::vector<SchemaStep> missing = missingSchemaSteps(talvaneSchemaSteps(), dm.italvane);
    for (const SchemaStep &step : missing)
        ADD_FAILURE() << "the schema script lacks the " << step.what().toStdString();
    EXPECT_TRUE(schemaUpgradeNotice(missing).isEmpty());
}

TEST(SchemaUpgrade, UpgradeDbAddsBackWhatIsMissingTwiceOverWithTheDataUntouched) {
    TestDatabase db;
    const QStringList dropped = {QStringLiteral("TIERS_NOMBENEFICIAIRE"),
                                 QStringLiteral("RETENUECLIENT_CODE")};
    const QString tiers = QStringLiteral("select * from TIERS order by CODE");
    const QString clients = QStringLiteral("select * from RETENUECLIENT order by NUMERO");
    QStringList tiersBefore, clientsBefore;
    std::map<QString, QStringList> segments;
    {
        TDatadeclaration dm{subsystemInstallers()};
        dm.connectDatabase(db.path());
        for (const QString &index : dropped)
            segments[index] = segmentsOf(dm, index);
        auto exec = dm.newQuery(QStringLiteral("exec"));
        for (const char *sql :
             {"insert into TIERS (CODE, TYPEIDENTIFIANT, IDENTIFIANT, NOMBENEFICIAIRE) values (7, '1', "
              "'1234567AM000', 'BEN SALAH')",
              "insert into TIERS (CODE, NOMBENEFICIAIRE, ADRESSE) values (8, 'L''ÉTOILE', 'RUE DE SFAX')",
              "insert into RETENUECLIENT (NUMERO, CODESOCIETE, EXERCICE, CODE, NOMBENEFICIARE, DATERETENUE) "
              "values (1, '1234567AM000', '2018', 7, 'BEN SALAH', '2018-03-01')"}) {
            exec->setSql(QString::fromUtf8(sql));
            exec->open();
        }
        // The inserts are committed before the snapshots are taken, so the snapshots hold
        // committed data.
        dm.commit();
        tiersBefore = rowsOf(dm, tiers);
        clientsBefore = rowsOf(dm, clients);
    }
    // The two inserted TIERS rows, CODE 7 and 8.
    ASSERT_EQ(tiersBefore.size(), 2);
    for (const QString &index : dropped)
        runAlone(db.path(), QStringLiteral("DROP INDEX ") + index);

    {
        FbConnection connection;
        connection.setDatabaseName(db.path());
        connection.setCredentials(QLatin1String(TDatadeclaration::kUser),
                                  QLatin1String(TDatadeclaration::kPassword));
        // The check also works on a bare connection. The names must come back in the order of the
        // steps list, TIERS_NOMBENEFICIAIRE first, as listed in dropped.
        const std::vector<SchemaStep> missing = missingSchemaSteps(talvaneSchemaSteps(), connection);
        QStringList names;
        for (const SchemaStep &step : missing)
            names << step.name;
        EXPECT_EQ(names, dropped);
        const QString notice = schemaUpgradeNotice(missing);
        EXPECT_TRUE(notice.contains(QStringLiteral("manque 2 élément(s)"))) << notice.toStdString();
        EXPECT_TRUE(notice.contains(QStringLiteral("« talvane-cli upgrade-db »"))) << notice.toStdString();
        connection.close();
    }

    const CliRun first = upgradeDb(db.path());
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    EXPECT_EQ(first.out, QStringLiteral("Ajouté : index TIERS_NOMBENEFICIAIRE de la table TIERS\n"
                                        "Ajouté : index RETENUECLIENT_CODE de la table RETENUECLIENT\n"
                                        "Base %1 mise à jour : 2 élément(s) ajouté(s), données inchangées.\n")
                             .arg(db.path()));
    // The second run proves the upgrade adds nothing to an up-to-date database.
    const CliRun second = upgradeDb(db.path());
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    EXPECT_EQ(second.out, QStringLiteral("La base %1 est à jour : rien à ajouter.\n").arg(db.path()));

    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(db.path());
    EXPECT_TRUE(missingSchemaSteps(talvaneSchemaSteps(), dm.italvane).empty());
    for (const QString &index : dropped)
        EXPECT_EQ(segmentsOf(dm, index), segments[index]) << index.toStdString() << " as the script makes it";
    EXPECT_EQ(rowsOf(dm, tiers), tiersBefore);
    EXPECT_EQ(rowsOf(dm, clients), clientsBefore);
}
