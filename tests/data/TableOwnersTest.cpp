// Every side table of the schema names the table whose rows it follows. A side table is found in the
// catalogue: its primary key begins with the whole primary key of another table and goes on (the lines of
// a header, the TEJ data of a line), or is the same key under a name that ends with the other's (TEJTIERS
// of TIERS).
#include "data/TDatadeclaration.h"
#include "tests/data/SchemaCatalogue.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>

namespace {

// The table a side table follows, by the catalogue alone; empty for a table of its own. The longest key
// wins: the TEJ data of a line follow the line, not its header.
QString ownerByKey(const QString &table, const QMap<QString, QStringList> &keys) {
    const QStringList key = keys.value(table);
    QString owner;
    for (auto it = keys.begin(); it != keys.end(); ++it) {
        const QStringList &other = it.value();
        if (it.key() == table || other.isEmpty() || other.size() > key.size() ||
            key.mid(0, other.size()) != other)
            continue;
        if (other.size() == key.size() && !table.endsWith(it.key()))
            continue;
        if (owner.isEmpty() || other.size() > keys.value(owner).size())
            owner = it.key();
    }
    return owner;
}

// Side tables declared without a foreign key, and why.
const QMap<QString, QString> kWithoutForeignKey = {
    // The annex creation counts journal lines by themselves; lines entered without a header stay counted.
    {QStringLiteral("RTENUEALASOURCE"), QStringLiteral("RTENUEALASOURCERECAP")},
};

} // namespace

TEST(TableOwners, EverySideTableOfTheSchemaHasItsDeclaredOwnerBackedByACascadingKey) {
    TestDatabase db;
    TDatadeclaration dm;
    dm.connectDatabase(db.path());
    const QMap<QString, QStringList> keys = schema_catalogue::primaryKeys(dm);
    const std::map<QString, QString> declared = dm.rules.owners();

    QStringList sideTables;
    for (const QString &table : schema_catalogue::tables(dm)) {
        const QString owner = ownerByKey(table, keys);
        if (owner.isEmpty())
            continue;
        sideTables << table;
        const auto it = declared.find(table);
        if (it == declared.end())
            ADD_FAILURE() << table.toStdString() << " follows the rows of " << owner.toStdString()
                          << " but declares no owner (RuleBook::addDependent)";
        else
            EXPECT_EQ(it->second, owner) << table.toStdString();
    }
    // What the catalogue finds today; a new side table is found the same way.
    EXPECT_EQ(sideTables, (QStringList{"RTENUEALASOURCE", "TEJLIGNE", "TEJTIERS", "TEJTYPEOPERATION"}));

    // Each declared owner is a table of the schema, and its side table follows it by a cascading key,
    // unless said otherwise above.
    const QMap<QString, QString> foreignKeys = schema_catalogue::foreignKeys(dm);
    QStringList backed;
    for (const auto &[table, owner] : declared) {
        EXPECT_TRUE(keys.contains(owner)) << owner.toStdString();
        if (kWithoutForeignKey.value(table) == owner)
            continue;
        const QString expected = QStringLiteral("%1 (%2) -> %3 (%2) update CASCADE delete CASCADE")
                                     .arg(table, keys.value(owner).join(QLatin1Char(',')), owner);
        const QStringList found = foreignKeys.values();
        EXPECT_TRUE(found.contains(expected)) << expected.toStdString();
        backed << table;
    }
    // And no foreign key of the schema stands without its declaration.
    EXPECT_EQ(foreignKeys.size(), backed.size());
}
