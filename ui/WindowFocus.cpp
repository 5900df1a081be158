#include "ui/WindowFocus.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

void returnFocusTo(QWidget *window) {
    if (!window || !window->isVisible())
        return;
    for (QWidget *w = window; w; w = w->parentWidget())
        if (auto *frame = qobject_cast<QMdiSubWindow *>(w)) {
            if (QMdiArea *area = frame->mdiArea())
                area->setActiveSubWindow(frame);
            break;
        }
    QWidget *top = window->window();
    top->raise();
    top->activateWindow();
    // The field or button that had the keyboard in it, else the window itself.
    QWidget *field = window->focusWidget();
    (field && window->isAncestorOf(field) ? field : window)->setFocus(Qt::ActiveWindowFocusReason);
}
