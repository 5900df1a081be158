#pragma once

#include <QString>

class WindowRegistry;

// The windows of the main menu's "Déclaration" that belong to the program itself: "Vérification des
// Fichiers" (TFrmverificationfichiers) and "Talvane" (TFrmapropos).
void registerShellWindows(WindowRegistry &registry);

// The calculator the quick-access button starts: "../Calc.exe" beside the working folder when it is
// there, else the first calculator of the system found on the path; empty when there is none.
QString calculatorProgram();
