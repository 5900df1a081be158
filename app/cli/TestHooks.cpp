/*
 * Reads the test environment variables once and installs only the hooks whose variables are set.
 * Each installed hook compares the number it is called with against its configured number. On a
 * match it kills this process with SIGKILL, pauses it on a marker file, or stops another process.
 */
#include "app/cli/TestHooks.h"

#include "data/UnitOfWork.h"
#include "db/SchemaUpgrade.h"
#include "declaration/DeclarationFiles.h"
#include "tej/TejGeneration.h"

#include <QFile>
#include <QThread>
#include <QtGlobal>
#include <csignal>
#include <sys/types.h>

void installTestHooks() {
    // qEnvironmentVariableIntValue returns 0 when the variable is unset or not a number, so only a
    // positive N installs the hook.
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
            // If the marker cannot be created, the commit goes on without any pause.
            if (!marker.open(QIODevice::WriteOnly))
                return;
            marker.close();
            // The loop polls every 20 ms until the test removes the marker.
            while (QFile::exists(pauseFile))
                QThread::msleep(20);
        });
    const int tejStage = qEnvironmentVariableIntValue("TALVANE_TEST_KILL_AT_TEJ_COMMIT");
    // The value "N:PID" is split at the colon. A missing part reads as 0, which leaves the freeze
    // uninstalled unless a kill stage is set.
    const QStringList freeze = qEnvironmentVariable("TALVANE_TEST_FREEZE_AT_TEJ_COMMIT").split(':');
    const int freezeStage = freeze.value(0).toInt();
    const pid_t server = static_cast<pid_t>(freeze.value(1).toInt());
    if (tejStage > 0 || (freezeStage > 0 && server > 0))
        setTejCommitHook([tejStage, freezeStage, server](int stage) {
            // The kill stage is tested first. Both can act when they name different stages.
            if (stage == tejStage)
                std::raise(SIGKILL);
            if (stage == freezeStage)
                ::kill(server, SIGSTOP);
        });
    const int inStep = qEnvironmentVariableIntValue("TALVANE_TEST_KILL_IN_SCHEMA_STEP");
    if (inStep > 0)
        setSchemaStepHook([inStep](int number) {
            if (number == inStep)
                std::raise(SIGKILL);
        });
}
