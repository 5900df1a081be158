#include "app/cli/CliCommands.h"
#include "data/QuitOnSignal.h"

#include <QGuiApplication>
#include <cstdio>

int main(int argc, char **argv) {
    exitOnSignals();
    // Reports are drawn into PDF files: fonts need a GUI application, which needs no screen offscreen.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = QCoreApplication::arguments();
    arguments.removeFirst();
    const int rc = runCli(arguments, out, err);
    out.flush();
    err.flush();
    return rc;
}
