#pragma once

#include "data/ActiveCompany.h"
#include "data/Configuration.h"
#include "data/Dataset.h"
#include "data/FbConnection.h"
#include "data/StoredProcedure.h"
#include "data/TableRules.h"
#include "data/UnitOfWork.h"

#include <QHash>
#include <QObject>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

class TDatadeclaration;

// What a subsystem keeps in the data module (its datasets, the state its rules share): made by the
// subsystem when the program installs it, owned by the data module, reached through the subsystem.
class DataPart {
public:
    virtual ~DataPart() = default;
};

// One subsystem as the program installs it into a data module: its name and what it attaches (its
// datasets, its tables' rules). The program gives the data module its list, in order (app/Subsystems.h);
// the data layer knows none of them.
struct SubsystemInstaller {
    const char *name;
    void (*install)(TDatadeclaration &dm);
};

// A dataset a subsystem keeps in the data module: its SQL at start (lines joined), the table and key it
// writes (none for a query), and whether a save or a deletion is committed at once.
struct DatasetDefinition {
    QStringList sql;
    const char *table = nullptr;
    QStringList key;
    bool commitAfterPost = false;
    bool commitAfterDelete = false;
};

// The data module: the connections, the one shared transaction, the rule book and the shared datasets the
// installed subsystems keep in it, with the rules that hold whatever window drives them (numbering of new
// rows, starting values, completion before a save, computed columns, commit after a save or a deletion).
class TDatadeclaration : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kUser = "SYSDBA";
    static constexpr const char *kPassword = "qorvintel";

    // Installs `subsystems` in their order; without any, the data module holds the plumbing only.
    explicit TDatadeclaration(const std::vector<SubsystemInstaller> &subsystems = {},
                              QObject *parent = nullptr);
    ~TDatadeclaration() override;

    // Reads the configuration and connects the main database; throws DbError when the connection fails,
    // after keeping the configuration (a later use of a dataset tries to connect again).
    void connectDatabase(const Configuration &configuration);
    void connectDatabase(const QString &databasePath);

    FbConnection italvane;
    FbTransaction IBTransaction1;
    FbConnection ipaie;
    FbTransaction IBTransaction2;

    Dataset *dataset(const QString &name); // by name, case-insensitive; null when unknown
    const std::vector<Dataset *> &datasets() const { return m_datasets; }

    // Settings and state held for the whole run.
    QString spreadsheetFolder = Configuration::defaultSpreadsheetFolder();
    bool verificationMessage = false;
    ActiveCompany activeCompany;
    // The scope of the active company: what the windows cover.
    CompanyScope activeScope() const { return {activeCompany.code, activeCompany.exercice}; }

    // The rules of every table, attached to the data module's datasets and to those of newTableDataset.
    RuleBook rules;

    // A subsystem's part, made when it was installed; throws std::logic_error when it was not.
    template <class Part> Part &part() {
        for (const std::unique_ptr<DataPart> &p : m_parts)
            if (auto *found = dynamic_cast<Part *>(p.get()))
                return *found;
        throw std::logic_error(std::string("subsystem not installed: ") + typeid(Part).name());
    }
    // Keeps a subsystem's part; returns it.
    template <class Part> Part &addPart(std::unique_ptr<Part> part) {
        Part &kept = *part;
        m_parts.push_back(std::move(part));
        return kept;
    }
    // Gives a subsystem's dataset its SQL, the table and key it writes and the rule book, and lists it
    // among the shared datasets (dataset(), datasets()).
    void adopt(Dataset &dataset, const DatasetDefinition &definition);

    // Makes the work of the shared transaction durable and keeps it open.
    void commit();

    // A query or statement on the main connection within the shared transaction, for a window of its own.
    std::unique_ptr<Dataset> newQuery(const QString &name);

    // The payroll database belongs to another application: it is read through `ipaie` in a read-only
    // transaction, which the server refuses any change through. Opening closes the file open before.
    void openPayroll(const QString &path);
    // A query of the payroll database, for the payroll import.
    std::unique_ptr<Dataset> newPayrollQuery(const QString &name);
    // A dataset of its own over a table, for an algorithm, with the table's rules as the windows' datasets
    // have them; it never touches a row that a window holds in entry. Its SQL is set by the caller.
    std::unique_ptr<Dataset> newTableDataset(const QString &name, const QString &table,
                                             const QStringList &key);
    // The key columns the data module's dataset over the table writes by; empty for an unknown table.
    QStringList writeKey(const QString &table) const;

private:
    std::vector<std::unique_ptr<DataPart>> m_parts;
    std::vector<Dataset *> m_datasets;
    QHash<QString, QStringList> m_writeKeys; // by table, upper case
};
