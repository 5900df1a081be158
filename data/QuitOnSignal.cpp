/*
 * Blocks SIGINT and SIGTERM so the kernel queues them. The Qt event loop then reads them from a
 * signalfd through a QSocketNotifier, or a detached thread takes them with sigwait and ends the
 * process. s_quitRequested and s_inMainLoop tell the notifier's slot which loop to leave, and tell
 * execMainLoop not to start.
 */
#include "data/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>
#include <csignal>
#include <cstdlib>
#include <sys/signalfd.h>
#include <thread>
#include <unistd.h>

namespace {

bool s_quitRequested = false;
bool s_inMainLoop = false;

sigset_t quitSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    return set;
}

} // namespace

void blockQuitSignals() {
    const sigset_t set = quitSignals();
    pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void quitEventLoopOnSignals() {
    // Static so the slot can read it; a second call returns at once and adds no second notifier.
    static int fd = -1;
    if (fd >= 0)
        return;
    blockQuitSignals();
    const sigset_t set = quitSignals();
    fd = signalfd(-1, &set, SFD_CLOEXEC | SFD_NONBLOCK);
    if (fd < 0)
        return;
    auto *notifier = new QSocketNotifier(fd, QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, QCoreApplication::instance(), [] {
        signalfd_siginfo info;
        // Every pending signal is drained, so the nonblocking descriptor stops being readable and
        // the notifier does not fire again for the same signals.
        while (::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        }
        s_quitRequested = true;
        if (s_inMainLoop)
            QCoreApplication::quit();
        else // a dialog of the start-up runs its own loop, which quit() leaves alone
            QThread::currentThread()->exit(0);
    });
}

bool quitRequested() {
    return s_quitRequested;
}

int execMainLoop() {
    if (s_quitRequested)
        return 0;
    s_inMainLoop = true;
    return QCoreApplication::exec();
}

void exitOnSignals() {
    blockQuitSignals();
    std::thread([] {
        const sigset_t set = quitSignals();
        int signal = 0;
        // For example, SIGTERM (15) gives 143.
        if (sigwait(&set, &signal) == 0)
            std::_Exit(128 + signal);
    }).detach();
}
