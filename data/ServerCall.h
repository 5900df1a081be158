#pragma once

#include <QString>
#include <chrono>
#include <ibase.h>

class FbConnection;

// One call of the client library to a Firebird server, limited in time. A server that stops answering
// (frozen, or its machine gone without closing the connection) leaves the call waiting for ever: the
// socket stays open and the kernel still acknowledges. So a watchdog thread asks the server to cancel
// the call when the limit is reached; a live server answers that at once. When the call still has not
// returned a moment later, the watchdog closes the connection under it: the call fails, the connection
// is lost and nothing that was not committed is kept. A call that cannot even be closed (the attachment
// itself, before a handle exists) ends the process with the message, as nothing else would ever end it.
// A connection without a limit (the embedded engine, or a limit of 0) is not watched.
class ServerCall {
public:
    explicit ServerCall(FbConnection &connection);
    ~ServerCall();
    ServerCall(const ServerCall &) = delete;
    ServerCall &operator=(const ServerCall &) = delete;

    // True once the watchdog gave up on the call.
    bool timedOut() const;
    // Throws the DbError of the failed call: the time-out when the watchdog gave up on it (the connection
    // is then abandoned), Firebird's error otherwise.
    [[noreturn]] void fail(const ISC_STATUS *status, const QString &context = {});

    // "Le serveur Firebird ... ne répond plus depuis N secondes ..."
    static QString timeOutMessage(const QString &database, int seconds);

    struct Watch; // shared with the watchdog thread

private:
    FbConnection &m_connection;
    Watch *m_watch = nullptr;
};
