/*
 * Turns a left double click in a widget into a call of a pick function, through an event filter
 * object parented to the widget, so the watcher lives and dies with it; pickOnDoubleClick only
 * creates that watcher.
 */
#include "journals/windows/DoubleClickPick.h"

#include "ui/Guarded.h"

#include <QMouseEvent>
#include <QWidget>

namespace {

class DoubleClickWatcher : public QObject {
public:
    DoubleClickWatcher(QWidget *watched, std::function<void(QPoint)> pick, std::function<bool(QPoint)> picks)
        : QObject(watched), m_widget(watched), m_pick(std::move(pick)), m_picks(std::move(picks)) {
        watched->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        const auto *mouse = static_cast<QMouseEvent *>(event);
        const QPoint at = mouse->position().toPoint();
        // A right or middle double click, or a point the optional test rejects, passes on to the
        // widget untouched.
        if (mouse->button() != Qt::LeftButton || (m_picks && !m_picks(at)))
            return false;
        runGuarded(m_widget, [this, at] { m_pick(at); });
        // Returning true consumes the event, so the widget's own double-click handling does not
        // run.
        return true;
    }

private:
    QWidget *m_widget;
    std::function<void(QPoint)> m_pick;
    std::function<bool(QPoint)> m_picks;
};

} // namespace

void pickOnDoubleClick(QWidget *widget, std::function<void(QPoint)> pick, std::function<bool(QPoint)> picks) {
    new DoubleClickWatcher(widget, std::move(pick), std::move(picks));
}
