#pragma once

#include <QString>
#include <functional>
#include <vector>

class Dataset;
class FbTransaction;

// Work that must happen whole or not at all, on the shared transaction. While a unit lives, the commits
// that follow single saves and deletions wait; commit() makes everything done inside durable at once. A
// unit that ends without commit() (an error thrown, an early return) undoes everything done inside it back
// to where it began, and the datasets written inside are read again, so that no row of a failed run is
// left pending to be committed by a later, unrelated save. What was pending before the unit began stays
// pending. Units nest: an inner unit's commit only ends its part; the outermost one commits.
class UnitOfWork {
public:
    explicit UnitOfWork(FbTransaction &transaction);
    ~UnitOfWork();
    UnitOfWork(const UnitOfWork &) = delete;
    UnitOfWork &operator=(const UnitOfWork &) = delete;

    // Throws DbError when the commit fails; the unit's work is then undone.
    void commit();
    bool isOpen() const { return m_open; }
    // Called right before an outermost unit's work is made durable: the tests' way to stop a server then.
    static void setBeforeCommitHook(std::function<void()> hook);

private:
    friend class FbTransaction;
    void noteWrite(Dataset *dataset);
    void forget(Dataset *dataset);
    void undo() noexcept;
    void execute(const QString &sql);

    FbTransaction &m_transaction;
    QString m_savepoint;
    std::vector<Dataset *> m_written;
    bool m_open = true;
};

// While one lives, the saves of a long run whose earlier rows are meant to stay when a later one is refused
// (a spreadsheet import, a verification) are made durable once, when it ends, also by an error, instead of
// one disk flush per row.
class BatchedCommits {
public:
    explicit BatchedCommits(FbTransaction &transaction);
    // A failed commit is reported, unless an error of the run is already on its way.
    ~BatchedCommits() noexcept(false);
    BatchedCommits(const BatchedCommits &) = delete;
    BatchedCommits &operator=(const BatchedCommits &) = delete;

private:
    FbTransaction &m_transaction;
};
