#include "viewpixels.h"

#include <QGraphicsView>
#include <QImage>
#include <QPixmap>
#include <QScreen>

int differingFromWholePaint(QGraphicsView &view, int tolerance)
{
    const QImage shown = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != whole.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = whole.pixel(x, y);
            const int delta = qMax(qAbs(qRed(a) - qRed(b)), qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
            differing += delta > tolerance;
        }
    }
    return differing;
}
