#include "app/cli/UpgradeDbCommand.h"

#include "app/cli/CliCommands.h"
#include "data/Configuration.h"
#include "data/FbConnection.h"
#include "data/TDatadeclaration.h"
#include "db/SchemaUpgrade.h"
#include "tej/TejSchema.h"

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
    const std::vector<SchemaStep> steps = upgradeSchema(connection);
    connection.close();
    QStringList added;
    for (const SchemaStep &step : steps)
        added << step.what();
    // The tables of the electronic certificates come with their starting rows.
    {
        TDatadeclaration dm;
        dm.connectDatabase(path);
        for (const QString &table : addTejSchema(dm))
            added << QStringLiteral("table %1").arg(table);
    }
    for (const QString &what : added)
        c.out << "Ajouté : " << what << "\n";
    if (added.empty())
        c.out << "La base " << path << " est à jour : rien à ajouter.\n";
    else
        c.out << "Base " << path << " mise à jour : " << added.size() << " élément(s) ajouté(s), données "
              << "inchangées.\n";
    return 0;
}
