// Every side table of the schema names the table whose rows it follows. The catalogue finds them: a table
// whose primary key begins with the whole primary key of another and goes on (the lines of a header), or
// has the same key (the TEJ data of a line, of a third party), follows that other table, directly or
// through its own owner, unless both are tables of their own listed below.
#include "app/Subsystems.h"
#include "data/TDatadeclaration.h"
#include "tests/data/SchemaCatalogue.h"
#include "tests/support/TestDatabase.h"

#include <gtest/gtest.h>
#include <map>

namespace {

// Tables of their own whose keys happen to have the same columns.
const QStringList kPeers = {
    "ANNEXEII",      "ANNEXEIII", "ANNEXEIV", "ANNEXEV", "ANNEXEVI", "ANNEXEVII", // the annexes by declarant
    "RETENUECLIENT", "RISTOURNE",                                                 // numbered over the table
};

// The declared owners of a table, its owner's owners and so on.
QStringList ownerChain(const QString &table, const std::map<QString, QString> &declared) {
    QStringList chain;
    for (auto it = declared.find(table); it != declared.end() && !chain.contains(it->second);
         it = declared.find(it->second))
        chain << it->second;
    return chain;
}

// Side tables declared without a foreign key, and why.
const QMap<QString, QString> kWithoutForeignKey = {
    // The annex creation counts journal lines by themselves; lines entered without a header stay counted.
    {QStringLiteral("RTENUEALASOURCE"), QStringLiteral("RTENUEALASOURCERECAP")},
};

} // namespace

TEST(TableOwners, EverySideTableOfTheSchemaHasItsDeclaredOwnerBackedByACascadingKey) {
    TestDatabase db;
    TDatadeclaration dm{subsystemInstallers()};
    dm.connectDatabase(db.path());
    const QMap<QString, QStringList> keys = schema_catalogue::primaryKeys(dm);
    const std::map<QString, QString> declared = dm.rules.owners();

    QStringList sideTables;
    for (auto a = keys.begin(); a != keys.end(); ++a) {
        for (auto b = keys.begin(); b != keys.end(); ++b) {
            const QStringList &key = a.value(), &other = b.value();
            if (a.key() == b.key() || other.isEmpty() || other.size() > key.size() ||
                key.mid(0, other.size()) != other)
                continue;
            const bool follows = ownerChain(a.key(), declared).contains(b.key());
            if (other.size() < key.size() || !(kPeers.contains(a.key()) && kPeers.contains(b.key()))) {
                const bool led =
                    other.size() == key.size() && ownerChain(b.key(), declared).contains(a.key());
                if (!follows && !led)
                    ADD_FAILURE() << a.key().toStdString() << " follows the rows of " << b.key().toStdString()
                                  << " by its key but declares no owner (RuleBook::addDependent)";
            }
            if (follows && !sideTables.contains(a.key()))
                sideTables << a.key();
        }
    }
    // What the catalogue finds today; a new side table is found the same way.
    sideTables.sort();
    EXPECT_EQ(sideTables, (QStringList{"RTENUEALASOURCE", "TEJENVOI", "TEJENVOILIGNE", "TEJLIGNE", "TEJTIERS",
                                       "TEJTYPEOPERATION"}));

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
