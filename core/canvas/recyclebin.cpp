/*
 * Gives the bin its fixed size and hit-tests screen points against a rectangle of that size at the
 * widget's position.
 */
#include "canvas/recyclebin.h"

#include <QRect>

namespace {
constexpr int BinWidth = 60;
constexpr int BinHeight = 80;
} // namespace

RecycleBin::RecycleBin(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setFixedSize(BinWidth, BinHeight);
}

bool RecycleBin::contains(const QPoint &globalPos) const
{
    if (!isVisible())
        return false;
    // pos() is a screen position only while the bin is a window without a parent.
    return QRect(pos(), QSize(BinWidth, BinHeight)).contains(globalPos);
}
