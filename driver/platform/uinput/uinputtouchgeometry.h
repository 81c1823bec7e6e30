#pragma once

#include <QRect>

// Where the primary screen lies on the desktop, snapshotted on the GUI thread.
// A uinput touch device spans the whole desktop (its axes run over the
// desktop's bounding rectangle in pixels), while touch output positions are
// primary-screen pixels.
struct UinputTouchGeometry
{
    QRect primary;
    QRect desktop;

    // The primary screen and the desktop it belongs to, as the screens are
    // now. GUI thread only; empty without a screen.
    static UinputTouchGeometry fromScreens();

    bool isValid() const { return !primary.isEmpty() && !desktop.isEmpty(); }

    // Largest axis values of the device: the desktop size less one pixel.
    qint32 axisMaxX() const;
    qint32 axisMaxY() const;

    // A primary-screen pixel position as the device's axis value: offset by
    // the primary screen's place on the desktop and kept on the axis. A value
    // that is not finite gives 0.
    qint32 axisX(double primaryX) const;
    qint32 axisY(double primaryY) const;

    bool operator==(const UinputTouchGeometry &o) const { return primary == o.primary && desktop == o.desktop; }
    bool operator!=(const UinputTouchGeometry &o) const { return !(*this == o); }
};
