#include "data/UnitOfWork.h"

#include "data/Dataset.h"
#include "data/DbError.h"
#include "data/FbConnection.h"
#include "data/FbStatement.h"

#include <algorithm>
#include <exception>

namespace {

std::function<void()> &beforeCommitHook() {
    static std::function<void()> hook;
    return hook;
}

} // namespace

void UnitOfWork::setBeforeCommitHook(std::function<void()> hook) {
    beforeCommitHook() = std::move(hook);
}

UnitOfWork::UnitOfWork(FbTransaction &transaction) : m_transaction(transaction) {
    m_transaction.ensureStarted();
    m_savepoint = QStringLiteral("TALVANE_UNIT_%1").arg(m_transaction.m_units.size() + 1);
    execute(QStringLiteral("SAVEPOINT ") + m_savepoint);
    m_transaction.m_units.push_back(this);
}

UnitOfWork::~UnitOfWork() {
    if (m_open)
        undo();
}

void UnitOfWork::execute(const QString &sql) {
    FbStatement statement(m_transaction);
    statement.prepare(sql, false);
    statement.execute();
}

void UnitOfWork::commit() {
    if (!m_open)
        return;
    if (m_transaction.m_units.back() != this)
        throw DbError(QStringLiteral("Une unité de travail intérieure est encore ouverte."));
    try {
        execute(QStringLiteral("RELEASE SAVEPOINT ") + m_savepoint);
        m_transaction.m_units.pop_back();
        m_open = false;
        // An outer unit answers for what this one wrote: every open unit heard of each write.
        if (m_transaction.m_units.empty()) {
            if (beforeCommitHook())
                beforeCommitHook()();
            m_transaction.commitRetaining();
        }
    } catch (...) {
        // Not durable: nothing of it may wait in the transaction for a later save to commit. Once the
        // savepoint is released, undoing falls back to all the work not yet durable.
        undo();
        throw;
    }
}

void UnitOfWork::noteWrite(Dataset *dataset) {
    if (std::find(m_written.begin(), m_written.end(), dataset) == m_written.end())
        m_written.push_back(dataset);
}

void UnitOfWork::forget(Dataset *dataset) {
    m_written.erase(std::remove(m_written.begin(), m_written.end(), dataset), m_written.end());
}

void UnitOfWork::undo() noexcept {
    auto &units = m_transaction.m_units;
    units.erase(std::remove(units.begin(), units.end(), this), units.end());
    m_open = false;
    try {
        execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_savepoint);
    } catch (...) {
        // The savepoint is gone with the connection: undo the whole of what is not yet durable.
        try {
            m_transaction.rollbackRetaining();
        } catch (...) {
        }
    }
    // The rows these datasets hold may be rows that no longer exist, or miss rows that came back.
    for (Dataset *ds : m_written) {
        try {
            ds->cancel();
            if (ds->isOpen())
                ds->reopen();
        } catch (...) {
            try {
                ds->close();
            } catch (...) {
                // Its connection is gone: the next opening reads it afresh or says why it cannot.
            }
        }
    }
    m_written.clear();
}

BatchedCommits::BatchedCommits(FbTransaction &transaction) : m_transaction(transaction) {
    ++m_transaction.m_batched;
}

BatchedCommits::~BatchedCommits() noexcept(false) {
    if (--m_transaction.m_batched != 0 || !m_transaction.m_units.empty())
        return;
    if (std::uncaught_exceptions() == 0) {
        m_transaction.commitRetaining();
        return;
    }
    try {
        m_transaction.commitRetaining();
    } catch (...) {
    }
}
