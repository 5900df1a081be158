/*
 * Builds SchemaStep values from C strings for the subsystems' step lists. Each builder converts
 * its arguments with QLatin1String, fills the number, kind, table and name slots, and composes the
 * DDL text with QString::arg. The derived index builders start from index() and rewrite its
 * keyword. Only cascade and rows fill the last slot, the function run in a transaction that
 * returns a row count.
 */
#include "db/SchemaStepBuilders.h"

#include "data/Dependents.h"

namespace schema {

using Kind = SchemaStep::Kind;

// The name goes into the table slot and the name slot stays empty; the DDL is taken whole, so it
// must create that same table.
SchemaStep table(int number, const char *name, const char *ddl) {
    return {number, Kind::Table, QLatin1String(name), {}, QLatin1String(ddl), {}};
}

// For example, column(2, "TABLEAURECAPITULATIF", "CODESOCIETE", "VARCHAR(12)") gives ALTER TABLE
// TABLEAURECAPITULATIF ADD CODESOCIETE VARCHAR(12).
SchemaStep column(int number, const char *table, const char *name, const char *type) {
    const QString t = QLatin1String(table), n = QLatin1String(name);
    return {
        number, Kind::Column, t, n, QStringLiteral("ALTER TABLE %1 ADD %2 %3").arg(t, n, QLatin1String(type)),
        {}};
}

// The columns are passed through as written, so a composite key is one comma-separated string.
SchemaStep index(int number, const char *name, const char *table, const char *columns) {
    const QString n = QLatin1String(name), t = QLatin1String(table);
    return {number,
            Kind::Index,
            t,
            n,
            QStringLiteral("CREATE INDEX %1 ON %2 (%3)").arg(n, t, QLatin1String(columns)),
            {}};
}

SchemaStep descendingIndex(int number, const char *name, const char *table, const char *columns) {
    SchemaStep step = index(number, name, table, columns);
    // Only the keyword changes; the step keeps the kind Index, and its table and name slots stay
    // as index() set them.
    step.ddl.replace(QStringLiteral("CREATE INDEX"), QStringLiteral("CREATE DESCENDING INDEX"));
    return step;
}

SchemaStep uniqueIndex(int number, const char *name, const char *table, const char *columns) {
    SchemaStep step = index(number, name, table, columns);
    step.ddl.replace(QStringLiteral("CREATE INDEX"), QStringLiteral("CREATE UNIQUE INDEX"));
    return step;
}

// The table slot stays empty, since a generator belongs to no table.
SchemaStep generator(int number, const char *name) {
    const QString n = QLatin1String(name);
    return {number, Kind::Generator, {}, n, QStringLiteral("CREATE GENERATOR %1").arg(n), {}};
}

// The name and table are not written into the DDL here, so they must agree with the ones inside
// it.
SchemaStep trigger(int number, const char *name, const char *table, const char *ddl) {
    return {number, Kind::Trigger, QLatin1String(table), QLatin1String(name), QLatin1String(ddl), {}};
}

SchemaStep cascade(int number, const char *name, const char *table, const char *owner,
                   std::initializer_list<const char *> columns) {
    const QString n = QLatin1String(name), t = QLatin1String(table), o = QLatin1String(owner);
    QStringList key;
    for (const char *c : columns)
        key << QLatin1String(c);
    // The one joined list fills both %3 places, so the side table and its owner must name their
    // key columns alike. For example, {"CODE"} on TEJTIERS and TIERS gives FOREIGN KEY (CODE)
    // REFERENCES TIERS (CODE).
    const QString list = key.join(QStringLiteral(", "));
    return {number,
            Kind::Constraint,
            t,
            n,
            QStringLiteral("ALTER TABLE %1 ADD CONSTRAINT %2 FOREIGN KEY (%3) REFERENCES %4 (%3) "
                           "ON UPDATE CASCADE ON DELETE CASCADE")
                .arg(t, n, list, o),
            [t, o, key](FbTransaction &transaction) { return deleteOrphans(transaction, t, o, key); }};
}

SchemaStep rows(int number, const char *table, std::function<int(FbTransaction &)> run) {
    // The DDL slot stays empty; the moved-in function does the whole work and reports how many
    // rows it changed.
    return {number, Kind::Rows, QLatin1String(table), {}, {}, std::move(run)};
}

} // namespace schema
