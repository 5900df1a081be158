#pragma once

#include "db/SchemaUpgrade.h"

#include <initializer_list>

// The usual kinds of schema step, for the subsystems' lists of steps.
namespace schema {

SchemaStep table(int number, const char *name, const char *ddl);
SchemaStep column(int number, const char *table, const char *name, const char *type);
SchemaStep index(int number, const char *name, const char *table, const char *columns);
SchemaStep descendingIndex(int number, const char *name, const char *table, const char *columns);
SchemaStep uniqueIndex(int number, const char *name, const char *table, const char *columns);
SchemaStep generator(int number, const char *name);
SchemaStep trigger(int number, const char *name, const char *table, const char *ddl);
// A side table's foreign key to its owner, carrying deletions and key changes; the side table's rows
// without an owner are deleted first, as the key would refuse them.
SchemaStep cascade(int number, const char *name, const char *table, const char *owner,
                   std::initializer_list<const char *> columns);
// The rows of a reference table, inserted by `run` where missing.
SchemaStep rows(int number, const char *table, std::function<int(FbTransaction &)> run);

} // namespace schema
