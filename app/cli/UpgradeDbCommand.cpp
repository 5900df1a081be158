#include "app/cli/UpgradeDbCommand.h"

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
    const std::vector<SchemaStep> added = upgradeSchema(connection);
    connection.close();
    for (const SchemaStep &step : added)
        c.out << "Ajouté : " << step.what() << "\n";
    if (added.empty())
        c.out << "La base " << path << " est à jour : rien à ajouter.\n";
    else
        c.out << "Base " << path << " mise à jour : " << added.size() << " élément(s) ajouté(s), données "
              << "inchangées.\n";
    return 0;
}
