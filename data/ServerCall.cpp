#include "data/ServerCall.h"

#include "data/DbError.h"
#include "data/DbErrorMeanings.h"
#include "data/FbConnection.h"

#include <QStringList>
#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
// How long a call may still take once the server was asked to cancel it, then once its connection was
// closed under it.
constexpr auto kGrace = std::chrono::seconds(2);

} // namespace

struct ServerCall::Watch {
    isc_db_handle db = 0; // 0 while attaching: nothing to cancel yet
    QString database;
    int seconds = 0;
    Clock::time_point start;
    Clock::time_point deadline;
    enum Stage { Running, CancelAsked, Closed } stage = Running;
};

namespace {

class Watchdog {
public:
    static Watchdog &instance() {
        static Watchdog *watchdog = new Watchdog; // lives as long as its detached thread
        return *watchdog;
    }
    void add(ServerCall::Watch *w) {
        std::lock_guard lock(m_mutex);
        m_watches.push_back(w);
        if (!m_started) {
            std::thread([this] { run(); }).detach();
            m_started = true;
        }
        // Calls follow each other by thousands (one per row fetched): the thread wakes only when the new
        // deadline comes before the one it waits for.
        if (w->deadline < m_waitingUntil)
            m_wake.notify_one();
    }
    void remove(ServerCall::Watch *w) {
        std::lock_guard lock(m_mutex);
        m_watches.erase(std::remove(m_watches.begin(), m_watches.end(), w), m_watches.end());
    }
    ServerCall::Watch::Stage stage(const ServerCall::Watch *w) {
        std::lock_guard lock(m_mutex);
        return w->stage;
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            Clock::time_point next = Clock::time_point::max();
            for (const ServerCall::Watch *w : m_watches)
                next = std::min(next, w->deadline);
            if (Clock::now() < next) {
                m_waitingUntil = next;
                if (next == Clock::time_point::max())
                    m_wake.wait(lock);
                else
                    m_wake.wait_until(lock, next);
                m_waitingUntil = Clock::time_point::min();
                continue;
            }
            for (ServerCall::Watch *w : m_watches)
                if (w->deadline <= Clock::now())
                    step(w);
        }
    }

    // Called with the mutex held: the call cannot end (and its handle go) while it is being cancelled.
    static void step(ServerCall::Watch *w) {
        ISC_STATUS_ARRAY status;
        switch (w->stage) {
        case ServerCall::Watch::Running:
            if (w->db)
                fb_cancel_operation(status, &w->db, fb_cancel_raise);
            w->stage = ServerCall::Watch::CancelAsked;
            break;
        case ServerCall::Watch::CancelAsked:
            // The cancel went unanswered: closing the socket makes the call fail at once.
            if (w->db)
                fb_cancel_operation(status, &w->db, fb_cancel_abort);
            w->stage = ServerCall::Watch::Closed;
            break;
        case ServerCall::Watch::Closed: {
            const QString message = ServerCall::timeOutMessage(w->database, w->seconds) +
                                    QStringLiteral(" Le programme s'arrête.\n");
            std::fputs(message.toLocal8Bit().constData(), stderr);
            std::fflush(stderr);
            std::_Exit(1);
        }
        }
        w->deadline = Clock::now() + kGrace;
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<ServerCall::Watch *> m_watches;
    bool m_started = false;
    Clock::time_point m_waitingUntil = Clock::time_point::min(); // min: not waiting
};

} // namespace

ServerCall::ServerCall(FbConnection &connection) : m_connection(connection) {
    if (connection.timeLimit() <= 0 || !connection.isServer())
        return;
    m_watch = new Watch;
    m_watch->db = *connection.handle();
    m_watch->database = connection.databaseName();
    m_watch->seconds = connection.timeLimit();
    m_watch->start = Clock::now();
    m_watch->deadline = m_watch->start + std::chrono::seconds(m_watch->seconds);
    Watchdog::instance().add(m_watch);
}

ServerCall::~ServerCall() {
    if (!m_watch)
        return;
    Watchdog::instance().remove(m_watch);
    delete m_watch;
}

bool ServerCall::timedOut() const {
    // The attachment ends by itself on the connect time-out given to the server, just at the limit.
    return m_watch && (Watchdog::instance().stage(m_watch) != Watch::Running ||
                       Clock::now() - m_watch->start >= std::chrono::seconds(m_watch->seconds));
}

void ServerCall::fail(const ISC_STATUS *status, const QString &context) {
    if (!timedOut())
        throw dbErrorOf(status, context, m_connection.description());
    const bool cancelled = fbStatusHas(status, isc_cancelled);
    if (!cancelled)
        m_connection.abandon();
    throw dbTimeOutError(status, cancelled, m_watch->database.section(QLatin1Char(':'), 0, 0),
                         m_watch->seconds, context);
}

QString ServerCall::timeOutMessage(const QString &database, int seconds) {
    return dbTimeOutSentence(database.section(QLatin1Char(':'), 0, 0), seconds);
}
