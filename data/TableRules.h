#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <map>
#include <vector>

class Dataset;
class TDatadeclaration;

// The rules of one table, which hold for every dataset that writes it, whether a window or an algorithm
// opened it: starting values of a new row, completion before a save, what follows a save or a deletion,
// computed columns, and whether a save or a deletion is committed at once.
struct TableRules {
    using Hook = std::function<void(Dataset &)>;
    using Calculation = std::function<QVariant(const Dataset &, int row)>;
    struct Calculated {
        QString name;
        Calculation calculation;
    };

    std::vector<Hook> newRow;
    std::vector<Hook> beforePost;
    std::vector<Hook> afterPost;
    std::vector<Hook> afterDelete;
    std::vector<Calculated> calculated;
    bool commitAfterPost = false;
    bool commitAfterDelete = false;
    // The side tables whose rows follow this table's rows by key: a deletion or a key change of a row is
    // carried to them in the same transaction (data/Dependents.h).
    struct Dependent {
        QString table;
        QStringList columns; // this table's key columns, of the same names in the dependent
    };
    std::vector<Dependent> dependents;
};

// The rules of every table, by table name (case-insensitive). A table's rules stay at one address once
// made, so a dataset keeps a pointer to them instead of looking them up at every field it reads.
class RuleBook {
public:
    TableRules &table(const QString &name) { return m_tables[name.toUpper()]; }
    const TableRules *find(const QString &name) const {
        const auto it = m_tables.find(name.toUpper());
        return it == m_tables.end() ? nullptr : &it->second;
    }
    // Declares `dependent` a side table of `owner`, joined by `columns` (the owner's key).
    void addDependent(const QString &owner, const QString &dependent, const QStringList &columns) {
        table(owner).dependents.push_back({dependent.toUpper(), columns});
    }
    // The owner of each declared side table, by the side table's name.
    std::map<QString, QString> owners() const {
        std::map<QString, QString> found;
        for (const auto &[owner, rules] : m_tables)
            for (const TableRules::Dependent &d : rules.dependents)
                found[d.table] = owner;
        return found;
    }

private:
    std::map<QString, TableRules> m_tables;
};

// Building blocks of the rules.
void zeroIfEmpty(Dataset &ds, std::initializer_list<const char *> columns);
void setZero(Dataset &ds, std::initializer_list<const char *> columns);
// The sum of the `plus` columns of a row less the `minus` ones, an empty amount counting as 0.
TableRules::Calculation difference(std::initializer_list<const char *> plus,
                                   std::initializer_list<const char *> minus);
