#pragma once

#include <vector>

class WindowExtensions;
class WindowRegistry;

// A subsystem's windows as the program installs them: the windows it adds to the registry and the buttons
// it adds to other subsystems' windows. Same names and order as the subsystems (app/Subsystems.h), the
// program's own shell windows last.
struct SubsystemWindows {
    const char *name;
    void (*registerWindows)(WindowRegistry &registry);
    void (*extendWindows)(WindowExtensions &extensions); // null: extends none
};

const std::vector<SubsystemWindows> &talvaneSubsystemWindows();

// Registers every subsystem's windows and installs the buttons they add to each other's windows, once at
// start-up, before the main window is built.
void installSubsystemWindows(WindowRegistry &registry, WindowExtensions &extensions);
