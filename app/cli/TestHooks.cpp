#include "app/cli/TestHooks.h"

#include "db/SchemaUpgrade.h"
#include "declaration/DeclarationFiles.h"

#include <QtGlobal>
#include <csignal>

void installTestHooks() {
    const int afterRenames = qEnvironmentVariableIntValue("TALVANE_TEST_KILL_AFTER_RENAMES");
    if (afterRenames > 0)
        setAfterRenameHook([afterRenames](int renamed) {
            if (renamed == afterRenames)
                std::raise(SIGKILL);
        });
    const int inStep = qEnvironmentVariableIntValue("TALVANE_TEST_KILL_IN_SCHEMA_STEP");
    if (inStep > 0)
        setSchemaStepHook([inStep](int number) {
            if (number == inStep)
                std::raise(SIGKILL);
        });
}
