/*
 * Runs upgrade-db, which takes no arguments, else code 2. It opens a separate connection with the
 * program's credentials and configured delay, and applies the program's schema steps through
 * upgradeSchema. After closing, it prints each removed and added item and a one-line summary, then
 * returns 0.
 */
#include "app/cli/UpgradeDbCommand.h"

#include "app/Subsystems.h"
#include "app/cli/CliCommands.h"
#include "data/Configuration.h"
#include "data/FbConnection.h"
#include "data/TDatadeclaration.h"
#include "db/SchemaUpgrade.h"

int upgradeDbCommand(CliContext &c) {
    if (!c.arguments.isEmpty()) {
        c.err << "Usage : talvane-cli upgrade-db\n";
        return 2;
    }
    const QString path = c.databasePath();
    // An attachment of its own: no statement of the program holds the tables while their indexes are made.
    FbConnection connection;
    connection.setDatabaseName(path);
    connection.setCredentials(QLatin1String(TDatadeclaration::kUser),
                              QLatin1String(TDatadeclaration::kPassword));
    connection.setTimeLimit(Configuration::read().serverDelay);
    connection.open();
    const SchemaUpgradeReport report = upgradeSchema(talvaneSchemaSteps(), connection);
    // The connection is closed before the report is printed.
    connection.close();
    for (const QString &what : report.removed)
        c.out << "Supprimé : " << what << "\n";
    for (const QString &what : report.added)
        c.out << "Ajouté : " << what << "\n";
    // The summary's ending depends on whether anything was removed, not only on what was added.
    if (report.changedNothing())
        c.out << "La base " << path << " est à jour : rien à ajouter.\n";
    else
        c.out << "Base " << path << " mise à jour : " << report.added.size() << " élément(s) ajouté(s), "
              << (report.removed.isEmpty() ? "données inchangées.\n"
                                           : "données TEJ sans propriétaire supprimées, autres données "
                                             "inchangées.\n");
    return 0;
}
