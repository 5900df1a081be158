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
#include <array>
#include <memory>

// Where an annex lives: its dataset, its table and the column holding the declarant code.
struct AnnexTable {
    int number; // 1 to 7
    const char *table;
    const char *companyColumn; // CODESOCIETE in ANNEXEI, IDENTIFIANT elsewhere
};
extern const std::array<AnnexTable, 7> kAnnexTables;

// The statement of an annex's rows for a declarant code (":code") and fiscal year (":exercice"), selecting
// `columns` (a select list), in order of their numbers when `ordered`: the one definition of which rows an
// annex holds, written from the table above.
QString annexRowsSql(int annex, const QString &columns, bool ordered = true);

// The data module: the connections, the one shared transaction and every shared dataset, with the rules
// that hold whatever window drives them (numbering of new rows, starting values, completion before a save,
// computed columns, commit after a save or a deletion).
class TDatadeclaration : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kUser = "SYSDBA";
    static constexpr const char *kPassword = "qorvintel";

    explicit TDatadeclaration(QObject *parent = nullptr);
    ~TDatadeclaration() override;

    // Reads the configuration and connects the main database; throws DbError when the connection fails,
    // after keeping the configuration (a later use of a dataset tries to connect again).
    void connectDatabase(const Configuration &configuration);
    void connectDatabase(const QString &databasePath);

    FbConnection italvane;
    FbTransaction IBTransaction1;
    FbConnection ipaie;
    FbTransaction IBTransaction2;

    Dataset Isociete;
    Dataset iannexei, iannexeii, iannexeiii, iannexeiv, iannexev, IannexeVI, iannexevii;
    Dataset irequetteannexeI, irequetteannexeii, irequetteannexeIII, irequetteannexeiV, IrequetteAnnexeV,
        irequetteannexeVI, IrequetteAnnexeVii;
    Dataset Itableaurecap;
    Dataset ityperetenue;
    Dataset Itiers;
    Dataset ipersonnel;
    Dataset iretenuerecap;
    Dataset iretenuequotidien;
    Dataset iretenueclient;
    Dataset iretenuepersonnel;
    Dataset IRISTOURNE;
    StoredProcedure ieffacerrecap;

    Dataset &annex(int number);            // iannexei .. iannexevii
    Dataset &annexQuery(int number);       // irequetteannexeI .. IrequetteAnnexeVii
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
    void defineDatasets();
    void defineRules();
    // The designation of a withholding type by its number, from a reading of the types of its own: the
    // recap's labels move no window's cursor. Read again after a save or deletion of a type, and each
    // time the recap is read.
    QVariant typeDesignation(const QVariant &number);
    std::vector<Dataset *> m_datasets;
    QHash<QString, QVariant> m_typeDesignations;
    bool m_typeDesignationsRead = false;
};
