#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <csignal>
#include <unistd.h>

// A Firebird server of one test alone, started by the script of the tests (FIREBIRD_SERVER_SCRIPT) on a
// port of its own, so that it can be frozen and killed without disturbing the other tests.
class PrivateServer {
public:
    PrivateServer() : m_port(20000 + getpid() % 10000) { m_started = run(QStringLiteral("start")); }
    ~PrivateServer() {
        thaw();
        run(QStringLiteral("stop"));
    }
    bool started() const { return m_started; }
    QString prefix() const { return QStringLiteral("127.0.0.1/%1:").arg(m_port); }
    // The server's process id, 0 when unknown.
    int pid() const {
        QFile pidFile(m_dir.filePath(QStringLiteral("server/firebird.pid")));
        return pidFile.open(QIODevice::ReadOnly) ? pidFile.readAll().trimmed().toInt() : 0;
    }
    void freeze() { signal(SIGSTOP); }
    void thaw() { signal(SIGCONT); }
    void kill() { signal(SIGKILL); }

private:
    bool run(const QString &action) {
        QProcess script;
        script.start(QStringLiteral("bash"),
                     {QStringLiteral(FIREBIRD_SERVER_SCRIPT), action,
                      m_dir.filePath(QStringLiteral("server")), QString::number(m_port)});
        return script.waitForFinished(120000) && script.exitStatus() == QProcess::NormalExit &&
               script.exitCode() == 0;
    }
    void signal(int number) {
        if (const int p = pid(); p > 0)
            ::kill(p, number);
    }
    QTemporaryDir m_dir;
    int m_port;
    bool m_started = false;
};
