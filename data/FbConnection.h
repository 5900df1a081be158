#pragma once

#include <QString>
#include <ibase.h>
#include <vector>

class Dataset;
class FbTransaction;
class UnitOfWork;

// One attachment to a Firebird database through the C client library, in SQL dialect 1 with the WIN1252
// character set. A database name of the form "host:/path" or "host/port:/path" reaches a server; a plain
// path opens the file through the embedded engine.
class FbConnection {
public:
    static constexpr unsigned short kDialect = 1;
    // The longest database name, in bytes, that the client library takes.
    static constexpr int kMaxPathBytes = 255;
    // Seconds a server may stay silent on one call before the call is given up (see ServerCall).
    static constexpr int kDefaultTimeLimit = 30;

    explicit FbConnection(QString name = {});
    ~FbConnection();
    FbConnection(const FbConnection &) = delete;
    FbConnection &operator=(const FbConnection &) = delete;

    const QString &name() const { return m_name; }
    void setDatabaseName(const QString &path) {
        m_database = path;
        m_server = namesServer(path);
    }
    const QString &databaseName() const { return m_database; }
    void setCredentials(const QString &user, const QString &password);
    // The character set the texts are exchanged in; the server converts each column's own to it.
    void setCharacterSet(const QByteArray &name) { m_charset = name; }
    // 0: no limit. Applies to a server only; the embedded engine is not watched.
    void setTimeLimit(int seconds) { m_timeLimit = seconds; }
    int timeLimit() const { return m_timeLimit; }
    bool isServer() const { return m_server; } // the database name reaches a server
    // A database that is not the program's own, as its errors name it ("Le fichier de la paie « ... »");
    // empty for the program's database.
    void setDescription(const QString &description) { m_description = description; }
    const QString &description() const { return m_description; }

    void open();  // throws DbError
    void close(); // commits the open transactions first
    bool isOpen() const { return m_handle != 0; }
    // Counts the attachments made: a statement prepared under an earlier one (before a reconnection, a
    // time-out) is no longer valid and must be prepared again.
    quint64 attachment() const { return m_attachment; }

    // Creates a new, empty database file (dialect 1, default character set WIN1252) and attaches to it.
    void create(); // throws DbError

    isc_db_handle *handle() { return &m_handle; }
    // Forgets a connection that was closed under a call (see ServerCall): the next use attaches anew.
    void abandon();

    // The default transaction, the one every dataset of this connection shares.
    void setDefaultTransaction(FbTransaction *t) { m_default = t; }
    FbTransaction *defaultTransaction() const { return m_default; }

    static bool namesServer(const QString &database);

private:
    QString m_name;
    QString m_database;
    QString m_user = QStringLiteral("SYSDBA");
    QString m_password;
    QString m_description;
    QByteArray m_charset = QByteArrayLiteral("WIN1252");
    int m_timeLimit = kDefaultTimeLimit;
    bool m_server = false;
    isc_db_handle m_handle = 0;
    quint64 m_attachment = 0;
    FbTransaction *m_default = nullptr;
};

// A transaction of one connection, started on first use and kept open with commit-retaining.
class FbTransaction {
public:
    explicit FbTransaction(FbConnection &connection, QString name = {});
    ~FbTransaction();
    FbTransaction(const FbTransaction &) = delete;
    FbTransaction &operator=(const FbTransaction &) = delete;

    const QString &name() const { return m_name; }
    FbConnection &connection() { return m_connection; }
    bool isActive() const { return m_handle != 0; }
    // A read-only transaction: the server refuses every change made through it. Set before it starts.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }
    // A transaction that fails at once on a row another one holds, instead of waiting. Set before it starts.
    void setNoWait(bool noWait) { m_noWait = noWait; }

    void start();             // opens the connection when needed
    void commitRetaining();   // makes the work durable and keeps the transaction and its cursors open
    void rollbackRetaining(); // undoes what is not durable yet and keeps the transaction open
    void commit();
    void rollback();
    void ensureStarted() {
        if (!m_handle)
            start();
    }
    isc_tr_handle *handle() { return &m_handle; }
    void abandon() { m_handle = 0; } // its connection is gone

    // While a unit of work or a batch of commits is open, the commit that follows a single save or deletion
    // waits for its end (see UnitOfWork).
    bool commitsDeferred() const { return !m_units.empty() || m_batched > 0; }
    bool inUnitOfWork() const { return !m_units.empty(); }
    // A dataset took a row in entry, saved or deleted one: the open units of work cancel its entry and read
    // it again if they are undone.
    void noteWrite(Dataset *dataset);
    void forget(Dataset *dataset);

private:
    friend class UnitOfWork;
    friend class BatchedCommits;
    FbConnection &m_connection;
    QString m_name;
    isc_tr_handle m_handle = 0;
    bool m_readOnly = false;
    bool m_noWait = false;
    std::vector<UnitOfWork *> m_units; // innermost last
    int m_batched = 0;
};

// Builds the message of a failed client call from its status vector, as Firebird words it.
QString fbErrorMessage(const ISC_STATUS *status);
bool fbStatusHas(const ISC_STATUS *status, ISC_STATUS code);
// Throws the DbError of a failed call (see DbErrorMeanings.h).
[[noreturn]] void throwFbError(const ISC_STATUS *status, const QString &context = {},
                               const QString &otherDatabase = {});
inline void checkFb(const ISC_STATUS *status, const QString &context = {}) {
    if (status[0] == 1 && status[1])
        throwFbError(status, context);
}
