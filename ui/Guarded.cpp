/*
 * Turns exceptions into message boxes at three levels: one action, an action wrapped for a signal,
 * and every event the application delivers. All three go through showCurrentError, which rethrows
 * the exception in flight to choose its message by type.
 */
#include "ui/Guarded.h"

#include "data/AppError.h"
#include "ui/Messages.h"

#include <QPointer>
#include <QWidget>
#include <exception>

void showCurrentError(QWidget *parent) {
    try {
        // A bare throw rethrows the exception being handled; called outside a catch block, it ends
        // the program.
        throw;
    } catch (const AppError &e) {
        showError(parent, e.message());
    } catch (const std::exception &e) {
        showError(parent, QStringLiteral("Erreur inattendue : ") + QString::fromUtf8(e.what()));
    } catch (...) {
        showError(parent, QStringLiteral("Erreur inattendue."));
    }
}

void runGuarded(QWidget *parent, const std::function<void()> &action) {
    const QPointer<QWidget> over(parent); // the action may have closed and freed its window
    try {
        action();
    } catch (...) {
        // When the window has been freed, the pointer is null and the box shows without a parent.
        showCurrentError(over);
    }
}

std::function<void()> guarded(QWidget *parent, std::function<void()> action) {
    if (!action)
        return {};
    return [parent, action = std::move(action)] { runGuarded(parent, action); };
}

bool GuardedApplication::notify(QObject *receiver, QEvent *event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentError(QApplication::activeWindow());
        // The event counts as not handled.
        return false;
    }
}
