#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QStringList>
#include <QTemporaryFile>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <vector>

extern char **environ;

// A program run as a process of its own and measured from outside: wall time and its own peak memory.
struct ProcessMeasure {
    double seconds = 0;
    double cpuSeconds = 0; // user and system: what it costs on a machine shared with others
    long peakMb = 0;
    int status = -1; // as wait() gives it; 0 for a clean exit
};

// Runs `arguments` (the program first) with its output sent to /dev/null (or to `output` when given).
// The peak memory is the one /usr/bin/time reports when it is there: a process spawned from this one
// otherwise starts its count at this one's memory.
inline ProcessMeasure runMeasured(const QStringList &arguments, const QString &output = {}) {
    QTemporaryFile peak;
    const bool timed = QFile::exists(QStringLiteral("/usr/bin/time")) && peak.open();
    const QStringList command =
        timed ? QStringList{QStringLiteral("/usr/bin/time"), QStringLiteral("-f"), QStringLiteral("%M"),
                            QStringLiteral("-o"), peak.fileName()} +
                    arguments
              : arguments;
    std::vector<QByteArray> args;
    for (const QString &a : command)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const QByteArray out = output.isEmpty() ? QByteArray("/dev/null") : output.toLocal8Bit();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ProcessMeasure m;
    QElapsedTimer t;
    t.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) {
        int status = 0;
        rusage usage{};
        wait4(pid, &status, 0, &usage);
        m.seconds = static_cast<double>(t.nsecsElapsed()) / 1e9;
        m.peakMb = usage.ru_maxrss / 1024;
        m.cpuSeconds = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                       static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
        m.status = status;
        if (timed) {
            peak.seek(0);
            const QList<QByteArray> lines = peak.readAll().trimmed().split('\n');
            m.peakMb = lines.last().trimmed().toLong() / 1024;
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    return m;
}
