/*
 * Registers the two program windows of the "Déclaration" menu under the class names the command
 * table uses, and finds a calculator program for the quick-access button.
 */
#include "app/windows/ShellWindows.h"

#include "app/windows/AboutWindow.h"
#include "app/windows/FileCheckWindow.h"
#include "ui/WindowRegistry.h"
#include "ui/Workspace.h"

#include <QFileInfo>
#include <QStandardPaths>
#include <QString>

void registerShellWindows(WindowRegistry &registry) {
    registry.add(QStringLiteral("TFrmverificationfichiers"),
                 [](Workspace &) -> QWidget * { return new TFrmverificationfichiers; });
    registry.add(QStringLiteral("TFrmapropos"),
                 [](Workspace &w) -> QWidget * { return new TFrmapropos(w.dm()); });
}

QString calculatorProgram() {
    // The path is relative, so it is resolved against the current working directory. The names
    // below are tried in order, and the first one found on the path wins.
    const QFileInfo own(QStringLiteral("../Calc.exe"));
    if (own.isFile() && own.isExecutable())
        return own.absoluteFilePath();
    for (const char *name :
         {"gnome-calculator", "kcalc", "galculator", "mate-calc", "qalculate-gtk", "xcalc"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}
