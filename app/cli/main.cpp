#include "app/cli/CertificateCommand.h"
#include "app/cli/CliCommands.h"
#include "data/QuitOnSignal.h"
#ifdef TALVANE_TEST_HOOKS
#include "app/cli/TestHooks.h"
#endif

#include <QGuiApplication>
#include <cstdio>
#include <memory>

int main(int argc, char **argv) {
    exitOnSignals();
#ifdef TALVANE_TEST_HOOKS
    installTestHooks();
#endif
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    // A command that draws a PDF needs fonts, hence a GUI application, which needs no screen offscreen;
    // the others keep a plain one, whose output nothing else mixes with.
    std::unique_ptr<QCoreApplication> app;
    if (cliCommandDrawsReports(arguments)) {
        if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    QTextStream out(stdout);
    QTextStream err(stderr);
    const int rc = runCli(arguments, out, err);
    out.flush();
    err.flush();
    return rc;
}
