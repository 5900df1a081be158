#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class FbTransaction;
class RuleBook;

// The side tables that follow their owner's rows (TableRules::dependents), carried by the same change in the
// same transaction. The changes reach the dependents of dependents too, matched by the owner's columns,
// which every deeper key holds. A dependent table that a database made before it lacks is passed over.

// Deletes the dependents of the rows of `owner` whose `columns` equal `values`, the deepest first.
void deleteDependents(FbTransaction &transaction, const RuleBook &book, const QString &owner,
                      const QStringList &columns, const QVariantList &values);

// The owner's rows whose `columns` equal `from` are about to take `to`: removes the dependents already at
// `to` that no owner row holds (left by a deletion that did not carry them), which the moved ones would
// otherwise meet or be joined with. Call before the owner's rows change.
void clearOrphansAt(FbTransaction &transaction, const RuleBook &book, const QString &owner,
                    const QStringList &columns, const QVariantList &to);

// The owner's rows whose `columns` were `from` now hold `to`: their dependents take `to` as well. Call
// after the owner's rows changed (a cascading foreign key may already have moved them: then nothing is
// left to move).
void moveDependents(FbTransaction &transaction, const RuleBook &book, const QString &owner,
                    const QStringList &columns, const QVariantList &from, const QVariantList &to);

// Deletes the rows of the side table `dependent` that no row of `owner` holds by `columns`. Returns how many.
int deleteOrphans(FbTransaction &transaction, const QString &dependent, const QString &owner,
                  const QStringList &columns);

// Deletes the rows of every side table under `owner` that no row of their own owner holds, the deepest
// first; for a change made by a statement that does not carry them (a stored procedure's deletions).
void deleteOrphanDependents(FbTransaction &transaction, const RuleBook &book, const QString &owner);
