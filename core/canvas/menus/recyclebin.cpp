/*
 * Shapes a translucent window after its picture, lets the pointer drag it about and makes it fully
 * opaque while a drag hovers over it. The drop handler only accepts the drop and restores the
 * opacity; deleting is left to callers that test contains().
 */
#include "canvas/menus/recyclebin.h"

#include "platform/screeninfo.h"

#include <QBitmap>
#include <QDragEnterEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QRect>

RecycleBin::RecycleBin(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setAcceptDrops(true);
    setFixedSize(BinWidth, BinHeight);
    const QPixmap picture = QPixmap(QStringLiteral(":/recycle.png"))
                                .scaled(BinWidth, BinHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    if (!picture.isNull()) {
        QPalette pal = palette();
        pal.setBrush(QPalette::All, QPalette::Window, QBrush(picture));
        setPalette(pal);
        setMask(picture.mask());
    }
    setWindowOpacity(0.7);
    const QRect screen = ScreenInfo::primaryScreenGeometry();
    // On a 1920 x 1080 screen the bin goes to (1810, 880), leaving 50 pixels to its right and 120
    // below.
    move(screen.width() - 110, screen.height() - 200);
}

bool RecycleBin::contains(const QPoint &globalPos) const
{
    if (!isVisible())
        return false;
    // Tests the whole 60 x 80 rectangle, not the mask, so corners cut from the shape still count.
    return QRect(pos(), QSize(BinWidth, BinHeight)).contains(globalPos);
}

void RecycleBin::mousePressEvent(QMouseEvent *event)
{
    m_lastGlobalPos = event->globalPos();
}

void RecycleBin::mouseMoveEvent(QMouseEvent *event)
{
    move(pos() + event->globalPos() - m_lastGlobalPos);
    m_lastGlobalPos = event->globalPos();
}

void RecycleBin::dragEnterEvent(QDragEnterEvent *event)
{
    event->accept();
    m_savedOpacity = windowOpacity();
    setWindowOpacity(1.0);
}

void RecycleBin::dragLeaveEvent(QDragLeaveEvent *event)
{
    setWindowOpacity(m_savedOpacity);
    QWidget::dragLeaveEvent(event);
}

void RecycleBin::dropEvent(QDropEvent *event)
{
    setWindowOpacity(m_savedOpacity);
    event->accept();
}
