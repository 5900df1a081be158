#include "data/TDatadeclaration.h"

#include "data/DbError.h"

TDatadeclaration::TDatadeclaration(const std::vector<SubsystemInstaller> &subsystems, QObject *parent)
    : QObject(parent), italvane(QStringLiteral("italvane")),
      IBTransaction1(italvane, QStringLiteral("IBTransaction1")), ipaie(QStringLiteral("ipaie")),
      IBTransaction2(ipaie, QStringLiteral("IBTransaction2")) {
    italvane.setCredentials(QLatin1String(kUser), QLatin1String(kPassword));
    italvane.setDefaultTransaction(&IBTransaction1);
    ipaie.setCredentials(QLatin1String(kUser), QLatin1String(kPassword));
    ipaie.setDefaultTransaction(&IBTransaction2);
    // Texts of the payroll application are read in UTF-8, which holds whatever its database holds: a text
    // that the program's WIN1252 cannot store is then refused by the import naming the employee and the
    // column, rather than failing the whole reading.
    ipaie.setCharacterSet(QByteArrayLiteral("UTF8"));
    IBTransaction2.setReadOnly(true);
    for (const SubsystemInstaller &subsystem : subsystems)
        subsystem.install(*this);
}

TDatadeclaration::~TDatadeclaration() {
    // A row still in entry is discarded; what was saved is committed when the connection closes.
    for (Dataset *ds : m_datasets)
        ds->cancel();
    try {
        italvane.close();
        ipaie.close();
    } catch (const DbError &) {
        // Nothing can be shown any more at the end of the run.
    }
}

void TDatadeclaration::connectDatabase(const Configuration &configuration) {
    spreadsheetFolder = configuration.spreadsheetFolder;
    italvane.setTimeLimit(configuration.serverDelay);
    ipaie.setTimeLimit(configuration.serverDelay);
    connectDatabase(configuration.databasePath());
}

void TDatadeclaration::connectDatabase(const QString &databasePath) {
    for (Dataset *ds : m_datasets)
        ds->close();
    italvane.close();
    italvane.setDatabaseName(databasePath);
    IBTransaction1.start();
}

void TDatadeclaration::adopt(Dataset &ds, const DatasetDefinition &d) {
    ds.setSql(d.sql);
    ds.setRuleBook(&rules);
    if (d.table) {
        const QString table = QLatin1String(d.table);
        ds.setWriteKey(table, d.key);
        m_writeKeys.insert(table.toUpper(), d.key);
        TableRules &tableRules = rules.table(table);
        tableRules.commitAfterPost = d.commitAfterPost;
        tableRules.commitAfterDelete = d.commitAfterDelete;
    }
    m_datasets.push_back(&ds);
}

Dataset *TDatadeclaration::dataset(const QString &name) {
    for (Dataset *ds : m_datasets)
        if (ds->name().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

void TDatadeclaration::commit() {
    IBTransaction1.commitRetaining();
}

std::unique_ptr<Dataset> TDatadeclaration::newQuery(const QString &name) {
    return std::make_unique<Dataset>(name, IBTransaction1);
}

void TDatadeclaration::openPayroll(const QString &path) {
    ipaie.close();
    ipaie.setDatabaseName(path);
    ipaie.setDescription(QStringLiteral("Le fichier de la paie « %1 »").arg(path));
    IBTransaction2.start();
}

std::unique_ptr<Dataset> TDatadeclaration::newPayrollQuery(const QString &name) {
    return std::make_unique<Dataset>(name, IBTransaction2);
}

std::unique_ptr<Dataset> TDatadeclaration::newTableDataset(const QString &name, const QString &table,
                                                           const QStringList &key) {
    auto dataset = newQuery(name);
    dataset->setWriteKey(table, key);
    dataset->setRuleBook(&rules);
    return dataset;
}

QStringList TDatadeclaration::writeKey(const QString &table) const {
    return m_writeKeys.value(table.toUpper());
}
