#include "app/cli/TestHooks.h"

#include "data/UnitOfWork.h"
#include "db/SchemaUpgrade.h"
#include "declaration/DeclarationFiles.h"

#include <QFile>
#include <QThread>
#include <QtGlobal>
#include <csignal>

void installTestHooks() {
    const int afterRenames = qEnvironmentVariableIntValue("TALVANE_TEST_KILL_AFTER_RENAMES");
    if (afterRenames > 0)
        setAfterRenameHook([afterRenames](int renamed) {
            if (renamed == afterRenames)
                std::raise(SIGKILL);
        });
    // The test stops or kills the server, or this process, while the work waits to be committed.
    const QString pauseFile = qEnvironmentVariable("TALVANE_TEST_PAUSE_BEFORE_COMMIT");
    if (!pauseFile.isEmpty())
        UnitOfWork::setBeforeCommitHook([pauseFile] {
            QFile marker(pauseFile);
            if (!marker.open(QIODevice::WriteOnly))
                return;
            marker.close();
            while (QFile::exists(pauseFile))
                QThread::msleep(20);
        });
    const int inStep = qEnvironmentVariableIntValue("TALVANE_TEST_KILL_IN_SCHEMA_STEP");
    if (inStep > 0)
        setSchemaStepHook([inStep](int number) {
            if (number == inStep)
                std::raise(SIGKILL);
        });
}
