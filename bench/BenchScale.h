#pragma once

#include <QByteArray>
#include <QFile>
#include <QtGlobal>
#include <cstring>

// "--small" runs a benchmark once at a small size, so that the checks of the repository run every one of
// them and none rots. It is kept as TALVANE_BENCH_SMALL=1 in the environment, which the processes a
// benchmark starts of itself (to fill a database, say) inherit. The command line is read from /proc, so
// that sizes set before main runs see it too.
inline bool benchSmall() {
    if (qEnvironmentVariableIntValue("TALVANE_BENCH_SMALL") == 1)
        return true;
    QFile cmdline(QStringLiteral("/proc/self/cmdline"));
    return cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().split('\0').contains("--small");
}

// The size to run at: `full`, or `small` with "--small".
inline int benchSize(int full, int small) {
    return benchSmall() ? small : full;
}

// Call first in main: takes "--small" out of the arguments and keeps it in the environment.
inline void takeSmallArgument(int &argc, char **argv) {
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--small") == 0)
            qputenv("TALVANE_BENCH_SMALL", QByteArray("1"));
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
}
