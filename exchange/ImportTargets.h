#pragma once

#include "data/CompanyScope.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Dataset;
class TDatadeclaration;

// The tables that the import window fills from files, as one table of data: the choice shown, the table,
// its key and the column its emptying is scoped by. Rows are imported as the file gives them, for any company
// and year; the emptying of an annex takes only the rows of one company and year (":code", ":exercice"), the
// reference tables, kept for every company, are emptied whole.
struct ImportTarget {
    const char *choice;      // "AnnexeI", "Tiers", ...
    const char *table;       // ANNEXEI, TIERS, ...
    const char *key;         // the primary key columns, comma-separated
    const char *scopeColumn; // the declarant code column of a table emptied per company and year; null

    bool isScoped() const { return scopeColumn != nullptr; }
};

// The emptying statement of a target ("delete FROM ANNEXEI where CODESOCIETE=:code and EXERCICE=:exercice",
// "delete FROM TIERS"), and the count of the rows it deletes, both written from the target's table.
QString emptyStatement(const ImportTarget &target);
QString emptyCountStatement(const ImportTarget &target);

const std::vector<ImportTarget> &importTargets();

// A dataset of its own over the whole table, insert-only in spirit: none of the data module's rules
// (numbering, starting values, completion) hang on it, only the database's constraints apply.
std::unique_ptr<Dataset> newTargetDataset(TDatadeclaration &dm, const ImportTarget &target);

// The rows the emptying statement would delete, for the company and year of `scope` (ignored by a reference
// table).
int rowsToEmpty(TDatadeclaration &dm, const ImportTarget &target, const CompanyScope &scope);

// Runs the emptying statement of the table for `scope` as one unit of work, committed at once; returns the
// rows deleted. Throws DbError with the database's message; nothing of it is done then, nor left pending
// for a later save to commit.
int emptyTargetTable(TDatadeclaration &dm, const ImportTarget &target, const CompanyScope &scope);
