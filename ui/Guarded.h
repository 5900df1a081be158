#pragma once

#include <QApplication>
#include <functional>

class QWidget;

// Every command of a window runs guarded: an error escaping it is shown over `parent` in a message box,
// with its French message, and goes no further. Qt lets nothing pass through its event loop: an exception
// leaving a slot would end the program.
void runGuarded(QWidget *parent, const std::function<void()> &action);

// The action wrapped in runGuarded, to connect to a button or a menu entry; empty stays empty.
std::function<void()> guarded(QWidget *parent, std::function<void()> action);

// Inside a catch block: shows the exception being handled. The program's own errors show their message;
// any other exception shows "Erreur inattendue : " and its text; anything else "Erreur inattendue.".
void showCurrentError(QWidget *parent);

// The last net under the guarded commands: an exception that escapes the handling of any event (a key
// press in an edit window, a timer, a paint) is shown over the active window instead of ending the program.
class GuardedApplication : public QApplication {
public:
    GuardedApplication(int &argc, char **argv) : QApplication(argc, argv) {}
    bool notify(QObject *receiver, QEvent *event) override;
};
