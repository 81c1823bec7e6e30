/*
 * Hosts a page in a real View, switches tools and converts scene points, so tests can send input.
 */
#include "boardinput.h"

#include "canvas/page/view.h"

#include <QCoreApplication>
#include <QTest>

bool BoardInput::show(View &view, WorkSpace *page)
{
    view.setFrameShape(QFrame::NoFrame);
    view.resize(800, 600);
    view.show();
    view.setWorkspace(page);
    return QTest::qWaitForWindowExposed(&view);
}

void BoardInput::choose(Action action)
{
    UserAction::setAction(action);
    QCoreApplication::processEvents();
}

QPoint BoardInput::windowPoint(const View &view, const QPointF &scenePos)
{
    // mapFromScene() answers in viewport coordinates; mapTo() adds the viewport's offset in the
    // view.
    return view.viewport()->mapTo(&view, view.mapFromScene(scenePos));
}
