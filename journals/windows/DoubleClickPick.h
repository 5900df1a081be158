#pragma once

#include <QPoint>
#include <functional>

class QWidget;

// A double click of the left button in `widget` calls `pick` with the point clicked instead of the widget's
// own handling, when `picks` (if given) accepts that point: the code fields and cells whose list of choices
// opens that way.
void pickOnDoubleClick(QWidget *widget, std::function<void(QPoint)> pick,
                       std::function<bool(QPoint)> picks = {});
