/*
 * Maps primary-screen pixels to the axes of a device that spans the whole desktop, with one helper
 * for both directions.
 */
#include "platform/uinput/uinputtouchgeometry.h"

#include <QGuiApplication>
#include <QScreen>

#include <cmath>

namespace {

qint32 toAxis(double primaryPos, int primaryOrigin, int desktopOrigin, qint32 axisMax)
{
    // NaN would pass both comparisons below and reach lround().
    if (!std::isfinite(primaryPos))
        return 0;
    // With the desktop starting at -1280 and the primary screen at 0, position 100 becomes 1380.
    const double v = primaryPos + primaryOrigin - desktopOrigin;
    if (v <= 0.0)
        return 0;
    if (v >= axisMax)
        return axisMax;
    return qint32(std::lround(v));
}

} // namespace

qint32 UinputTouchGeometry::axisMaxX() const
{
    // At least 1, so that a one-pixel or empty desktop still gives a usable range.
    return qMax(desktop.width() - 1, 1);
}

qint32 UinputTouchGeometry::axisMaxY() const
{
    return qMax(desktop.height() - 1, 1);
}

qint32 UinputTouchGeometry::axisX(double primaryX) const
{
    return toAxis(primaryX, primary.x(), desktop.x(), axisMaxX());
}

qint32 UinputTouchGeometry::axisY(double primaryY) const
{
    return toAxis(primaryY, primary.y(), desktop.y(), axisMaxY());
}

UinputTouchGeometry UinputTouchGeometry::fromScreens()
{
    // Without a GUI application there are no screens to ask; the empty result fails isValid().
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    return {screen->geometry(), screen->virtualGeometry()};
}
