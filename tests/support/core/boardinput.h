#pragma once

#include "state/useraction.h"

#include <QPoint>
#include <QPointF>

class View;
class WorkSpace;

// Input through a real View for tool tests: an 800 x 600 View without a
// frame (its viewport fills its window), the tool chosen as a user does, and
// scene points turned into window points for QTest.
namespace BoardInput {
// Shows page in view and waits until the window is exposed.
bool show(View &view, WorkSpace *page);
// Sets the tool and lets the posted tool change reach the pages.
void choose(Action action);
QPoint windowPoint(const View &view, const QPointF &scenePos);
} // namespace BoardInput
