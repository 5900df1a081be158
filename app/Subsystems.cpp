/*
 * Lists the program's subsystems once, each pairing a named installer with a function that returns
 * its schema steps. From that list it derives the installers a data module needs and the full
 * schema-step list sorted by number. Each list is built on the first call in a function-local
 * static and returned by reference afterwards.
 */
#include "app/Subsystems.h"

#include "annexes/AnnexData.h"
#include "declaration/RecapData.h"
#include "journals/JournalData.h"
#include "reference/ReferenceData.h"
#include "tej/TejSubsystem.h"

#include <algorithm>

namespace {

// The exchange subsystem uses these two: it installs nothing and adds no schema step.
void installNothing(TDatadeclaration &) {}
std::vector<SchemaStep> noSteps() {
    return {};
}

} // namespace

const std::vector<Subsystem> &talvaneSubsystems() {
    // The exchange of data (imports, spreadsheets) keeps no dataset and no table of its own.
    static const std::vector<Subsystem> list = {
        {{"reference", installReference}, referenceSchemaSteps},
        {{"annexes", installAnnexes}, annexSchemaSteps},
        {{"journals", installJournals}, journalSchemaSteps},
        {{"declaration", installDeclaration}, declarationSchemaSteps},
        {{"exchange", installNothing}, noSteps},
        {{"tej", installTej}, tejSchemaSteps},
    };
    return list;
}

const std::vector<SubsystemInstaller> &subsystemInstallers() {
    static const std::vector<SubsystemInstaller> installers = [] {
        std::vector<SubsystemInstaller> all;
        for (const Subsystem &s : talvaneSubsystems())
            all.push_back(s.installer);
        return all;
    }();
    return installers;
}

const SchemaSteps &talvaneSchemaSteps() {
    static const SchemaSteps steps = [] {
        SchemaSteps all = jobSchemaSteps();
        for (const Subsystem &s : talvaneSubsystems())
            for (SchemaStep &step : s.schemaSteps())
                all.push_back(std::move(step));
        // Because the sort is stable, steps that share a number keep their order: job steps first,
        // then subsystems in list order.
        std::stable_sort(all.begin(), all.end(),
                         [](const SchemaStep &a, const SchemaStep &b) { return a.number < b.number; });
        return all;
    }();
    return steps;
}
