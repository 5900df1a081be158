/*
 * Builds a sorted list of text lines describing a database's schema, read from Firebird's system
 * tables. rows runs any query through the data module and returns each row as trimmed strings;
 * every other helper is built on it. indexColumns and constraintOfIndex map index names to their
 * ordered columns and to the constraint they serve. primaryKeys and foreignKeys turn those maps
 * into descriptions by columns. snapshot gathers everything into lines prefixed with the kind of
 * object, then sorts them, so the row order the server happens to return never shows.
 */
#pragma once

#include "data/Dataset.h"
#include "data/TDatadeclaration.h"

#include <QMap>
#include <QStringList>

// What the system tables say of a database's schema, as text that two databases can be compared by: the
// tables, their columns in order with their types, the indexes with their columns, the keys with their
// rules, the stored procedures, and the rows of the reference tables. Names Firebird makes up (the
// domains of columns, the indexes of keys) are left out or replaced by the key's name.
namespace schema_catalogue {

// Every value is turned into a string and trimmed, since Firebird pads CHAR columns such as the
// RDB$ names with blanks. Two databases then compare by name alone.
inline QList<QStringList> rows(TDatadeclaration &dm, const QString &sql) {
    auto query = dm.newQuery(QStringLiteral("catalogue"));
    query->setSql(sql);
    query->open();
    QList<QStringList> out;
    for (int row = 0; row < query->rowCount(); ++row) {
        QStringList values;
        for (int f = 0; f < query->fieldCount(); ++f)
            values << query->valueAt(row, f).toString().trimmed();
        out << values;
    }
    return out;
}

// The key constraint of each index that serves one, by index name.
inline QMap<QString, QString> constraintOfIndex(TDatadeclaration &dm) {
    QMap<QString, QString> names;
    // Should two rows share an index name, QMap::insert keeps the last one read.
    for (const QStringList &r :
         rows(dm, QStringLiteral("select RDB$INDEX_NAME, RDB$CONSTRAINT_NAME from "
                                 "RDB$RELATION_CONSTRAINTS where RDB$INDEX_NAME is not null")))
        names.insert(r[0], r[1]);
    return names;
}

// The columns of each index, by index name, in order.
inline QMap<QString, QStringList> indexColumns(TDatadeclaration &dm) {
    QMap<QString, QStringList> columns;
    // Segments are ordered by position within each index, so appending builds each list in key
    // order. For example, segments (IX, B, 1) and (IX, A, 0) give IX → [A, B].
    for (const QStringList &r : rows(dm, QStringLiteral("select RDB$INDEX_NAME, RDB$FIELD_NAME from "
                                                        "RDB$INDEX_SEGMENTS order by RDB$INDEX_NAME, "
                                                        "RDB$FIELD_POSITION")))
        columns[r[0]] << r[1];
    return columns;
}

// The primary key of each table of the schema, by table name.
inline QMap<QString, QStringList> primaryKeys(TDatadeclaration &dm) {
    const QMap<QString, QStringList> columns = indexColumns(dm);
    QMap<QString, QStringList> keys;
    // columns.value gives an empty list for an index with no segments, so such a key shows no
    // columns rather than failing.
    for (const QStringList &r :
         rows(dm, QStringLiteral("select RDB$RELATION_NAME, RDB$INDEX_NAME from "
                                 "RDB$RELATION_CONSTRAINTS where RDB$CONSTRAINT_TYPE = "
                                 "'PRIMARY KEY'")))
        keys.insert(r[0], columns.value(r[1]));
    return keys;
}

inline QStringList tables(TDatadeclaration &dm) {
    QStringList names;
    // Only user tables are kept: the system flag is 0 or null, and views are excluded by their
    // view BLR.
    for (const QStringList &r :
         rows(dm, QStringLiteral("select RDB$RELATION_NAME from RDB$RELATIONS where "
                                 "coalesce(RDB$SYSTEM_FLAG, 0) = 0 and RDB$VIEW_BLR is "
                                 "null order by 1")))
        names << r[0];
    return names;
}

// Each foreign key: "TABLE (COLUMNS) -> OWNER (COLUMNS) update RULE delete RULE", by constraint name.
inline QMap<QString, QString> foreignKeys(TDatadeclaration &dm) {
    const QMap<QString, QStringList> columns = indexColumns(dm);
    QMap<QString, QString> keys;
    // Each foreign key is joined through RDB$REF_CONSTRAINTS to the key it references, and both
    // sides are named by their index columns. For example, a key on LIGNE(ID_T) referencing
    // TIERS(ID) gives "LIGNE (ID_T) -> TIERS (ID) update CASCADE delete RESTRICT".
    for (const QStringList &r :
         rows(dm,
              QStringLiteral("select c.RDB$CONSTRAINT_NAME, c.RDB$RELATION_NAME, c.RDB$INDEX_NAME, "
                             "u.RDB$RELATION_NAME, u.RDB$INDEX_NAME, f.RDB$UPDATE_RULE, f.RDB$DELETE_RULE "
                             "from RDB$RELATION_CONSTRAINTS c join RDB$REF_CONSTRAINTS f on "
                             "f.RDB$CONSTRAINT_NAME = c.RDB$CONSTRAINT_NAME join RDB$RELATION_CONSTRAINTS u "
                             "on u.RDB$CONSTRAINT_NAME = f.RDB$CONST_NAME_UQ")))
        keys.insert(r[0], QStringLiteral("%1 (%2) -> %3 (%4) update %5 delete %6")
                              .arg(r[1], columns.value(r[2]).join(QLatin1Char(',')), r[3],
                                   columns.value(r[4]).join(QLatin1Char(',')), r[5], r[6]));
    return keys;
}

inline QStringList snapshot(TDatadeclaration &dm) {
    QStringList lines;
    for (const QString &t : tables(dm))
        lines << QStringLiteral("table ") + t;
    QString table;
    int position = 0;
    for (const QStringList &r :
         rows(dm,
              QStringLiteral("select rf.RDB$RELATION_NAME, rf.RDB$FIELD_NAME, f.RDB$FIELD_TYPE, "
                             "f.RDB$FIELD_LENGTH, f.RDB$FIELD_SCALE, f.RDB$FIELD_SUB_TYPE, "
                             "f.RDB$FIELD_PRECISION, f.RDB$CHARACTER_SET_ID, coalesce(rf.RDB$NULL_FLAG, "
                             "f.RDB$NULL_FLAG, 0) from RDB$RELATION_FIELDS rf join RDB$FIELDS f on "
                             "f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE join RDB$RELATIONS r on "
                             "r.RDB$RELATION_NAME = rf.RDB$RELATION_NAME where coalesce(r.RDB$SYSTEM_FLAG, "
                             "0) = 0 order by rf.RDB$RELATION_NAME, rf.RDB$FIELD_POSITION"))) {
        // Positions are counted from the ordered rows rather than printed from RDB$FIELD_POSITION,
        // so gaps between stored positions never make two schemas differ. For example, stored
        // positions 0, 2, 5 in one table become #1, #2, #3. The restart at 1 relies on the rows
        // being ordered by table.
        position = r[0] == table ? position + 1 : 1;
        table = r[0];
        // r.mid(2) joins, in order, the type, length, scale, subtype, precision, character set and
        // the null flag, which falls back from column to domain to 0.
        lines << QStringLiteral("column %1.%2 #%3 %4").arg(r[0], r[1]).arg(position).arg(r.mid(2).join(' '));
    }
    const QMap<QString, QString> constraints = constraintOfIndex(dm);
    const QMap<QString, QStringList> columns = indexColumns(dm);
    for (const QStringList &r :
         rows(dm, QStringLiteral("select RDB$INDEX_NAME, RDB$RELATION_NAME, coalesce(RDB$UNIQUE_FLAG, 0), "
                                 "coalesce(RDB$INDEX_TYPE, 0), coalesce(RDB$INDEX_INACTIVE, 0) from "
                                 "RDB$INDICES where coalesce(RDB$SYSTEM_FLAG, 0) = 0"))) {
        // An index that serves a key takes the key's name; any other index keeps its own name.
        const QString name = constraints.value(r[0], r[0]);
        lines << QStringLiteral("index %1 on %2 (%3) unique %4 type %5 inactive %6")
                     .arg(name, r[1], columns.value(r[0]).join(QLatin1Char(',')), r[2], r[3], r[4]);
    }
    // NOT NULL constraints are left out, since each column's line already carries its null flag.
    for (const QStringList &r :
         rows(dm, QStringLiteral("select RDB$CONSTRAINT_NAME, RDB$CONSTRAINT_TYPE, "
                                 "RDB$RELATION_NAME from RDB$RELATION_CONSTRAINTS where "
                                 "RDB$CONSTRAINT_TYPE <> 'NOT NULL'")))
        lines << QStringLiteral("constraint %1 %2 of %3").arg(r[0], r[1], r[2]);
    const QMap<QString, QString> keys = foreignKeys(dm);
    for (auto it = keys.begin(); it != keys.end(); ++it)
        lines << QStringLiteral("foreign key %1 %2").arg(it.key(), it.value());
    // The left join keeps a procedure with no parameters as a line of its own. A procedure with
    // parameters gives one line per parameter.
    for (const QStringList &r :
         rows(dm, QStringLiteral("select p.RDB$PROCEDURE_NAME, a.RDB$PARAMETER_NAME, "
                                 "a.RDB$PARAMETER_TYPE from RDB$PROCEDURES p left join "
                                 "RDB$PROCEDURE_PARAMETERS a on a.RDB$PROCEDURE_NAME = "
                                 "p.RDB$PROCEDURE_NAME where coalesce(p.RDB$SYSTEM_FLAG, "
                                 "0) = 0")))
        lines << QStringLiteral("procedure ") + r.join(' ');
    for (const QStringList &r : rows(dm, QStringLiteral("select RDB$GENERATOR_NAME from RDB$GENERATORS where "
                                                        "coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        lines << QStringLiteral("generator ") + r[0];
    // A trigger's text with its blanks collapsed: the script and the upgrade lay it out alike, not always
    // to the blank.
    for (const QStringList &r : rows(
             dm, QStringLiteral("select RDB$TRIGGER_NAME, RDB$RELATION_NAME, RDB$TRIGGER_TYPE, "
                                "RDB$TRIGGER_SEQUENCE, coalesce(RDB$TRIGGER_INACTIVE, 0), RDB$TRIGGER_SOURCE "
                                "from RDB$TRIGGERS where coalesce(RDB$SYSTEM_FLAG, 0) = 0")))
        lines << QStringLiteral("trigger %1 of %2 type %3 position %4 inactive %5 %6")
                     .arg(r[0], r[1], r[2], r[3], r[4], r[5].simplified());
    // Reference tables are read only when the table exists, so a schema without one of them still
    // gives a snapshot. Each row's values are joined with '|'.
    const QStringList present = tables(dm);
    const std::pair<const char *, const char *> references[] = {
        {"TYPERETENUE", "NUMEROTYPE"}, {"TEJTYPEOPERATION", "NUMEROTYPE, CAS"}, {"VERSIONSCHEMA", "VERSION"}};
    for (const auto &[table, order] : references)
        if (present.contains(QLatin1String(table)))
            for (const QStringList &r :
                 rows(dm, QStringLiteral("select * from %1 order by %2").arg(QLatin1String(table), order)))
                lines << QStringLiteral("row %1 %2").arg(QLatin1String(table), r.join(QLatin1Char('|')));
    // Sorting makes the result independent of the order the queries return rows in, so equal
    // schemas always give equal lists.
    lines.sort();
    return lines;
}

} // namespace schema_catalogue
