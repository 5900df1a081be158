#include "app/Subsystems.h"
#include "app/windows/SubsystemWindows.h"
#include "app/windows/TFrmmain.h"
#include "data/AppError.h"
#include "data/Configuration.h"
#include "data/JobRun.h"
#include "data/QuitOnSignal.h"
#include "data/TDatadeclaration.h"
#include "db/SchemaUpgrade.h"
#include "ui/FrenchTranslations.h"
#include "ui/Guarded.h"
#include "ui/WindowExtensions.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <cstdio>

namespace {

#ifdef TALVANE_TEST_HOOKS
// The test variant of the program only (talvane-test): with TALVANE_STARTUP_REPORT set to a file, the
// start-up is reported there instead of on the screen: the caption of the main window once shown, then the
// connection error (empty when connected), then the notice of a database to bring up to date when there is
// one. The program then ends. The start-up checks run the program this way.
void writeStartupReport(const QString &path, const TFrmmain &frmmain, const QString &error,
                        const QString &notice) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    const QString window = frmmain.isVisible() ? frmmain.windowTitle() : QString();
    QString report = QStringLiteral("window=") + window + QStringLiteral("\nerror=") + error;
    if (!notice.isEmpty())
        report += QStringLiteral("\nnotice=") + notice;
    file.write(report.toUtf8());
}
#endif

// The notice of a database made by an earlier version, empty when it lacks nothing (or cannot be read:
// the data layer reports that where the data is used).
QString upgradeNotice(TDatadeclaration &dm) {
    try {
        return schemaUpgradeNotice(missingSchemaSteps(talvaneSchemaSteps(), dm.italvane));
    } catch (const AppError &) {
        return {};
    }
}

} // namespace

int main(int argc, char **argv) {
    blockQuitSignals();
    GuardedApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Talvane"));
    installFrenchTranslations(app);
    quitEventLoopOnSignals();

    QCommandLineParser parser;
    const QCommandLineOption databaseOption(
        QStringLiteral("database"),
        QStringLiteral("la base à utiliser à la place de celle de ../CheminBase.ini"),
        QStringLiteral("CHEMIN"));
    parser.addOption(databaseOption);
    if (!parser.parse(QCoreApplication::arguments())) {
        std::fprintf(stderr, "%s\n", qPrintable(parser.errorText()));
        return 2;
    }
#ifdef TALVANE_TEST_HOOKS
    const QString reportPath = qEnvironmentVariable("TALVANE_STARTUP_REPORT");
#else
    const QString reportPath; // the shipped program reports on the screen only
#endif

    TDatadeclaration dm{subsystemInstallers()};
    QString startupError;
    QString notice;
    try {
        const Configuration configuration = Configuration::read();
        if (parser.isSet(databaseOption)) {
            dm.spreadsheetFolder = configuration.spreadsheetFolder;
            dm.italvane.setTimeLimit(configuration.serverDelay);
            dm.connectDatabase(parser.value(databaseOption));
        } else {
            dm.connectDatabase(configuration);
        }
        notice = upgradeNotice(dm);
    } catch (const AppError &e) {
        // Start-up goes on; every later use of the data tries to connect again.
        startupError = e.message();
        if (reportPath.isEmpty())
            QMessageBox::critical(nullptr, QStringLiteral("Talvane"), startupError);
        if (quitRequested())
            return 0;
    }

    installSubsystemWindows(WindowRegistry::global(), WindowExtensions::global());
    TFrmmain frmmain(dm);
    // What a job found of an earlier run whose outcome was not known is said on the screen.
    if (reportPath.isEmpty())
        JobRun::setNoteSink([&frmmain](const QString &note) {
            QMessageBox::information(&frmmain, QStringLiteral("Talvane"), note);
        });
    // Maximised; without a window manager to honour that (a bare X server), the whole screen all the same.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        frmmain.setGeometry(screen->availableGeometry());
    frmmain.showMaximized();
    // Set before the company list opens: a message it shows must not hold the report back.
    bool reported = false;
#ifdef TALVANE_TEST_HOOKS
    if (!reportPath.isEmpty()) {
        QTimer::singleShot(0, &frmmain, [&] {
            writeStartupReport(reportPath, frmmain, startupError, notice);
            reported = true;
            QCoreApplication::exit(0);
        });
    }
#endif
    if (!notice.isEmpty() && reportPath.isEmpty()) {
        // Said once, without holding the user: the program works without what the database lacks.
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Talvane"), notice,
                                    QMessageBox::Ok, &frmmain);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    }
    try {
        frmmain.openWindow(QStringLiteral("Tfrmsocietes"));
    } catch (...) {
        if (reportPath.isEmpty())
            showCurrentError(&frmmain);
    }

    // Reported from the event loop of a message: the main loop is not to start.
    if (reported || quitRequested())
        return 0;
    return execMainLoop();
}
