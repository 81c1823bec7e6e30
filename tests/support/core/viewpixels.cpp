#include "viewpixels.h"

#include "ink/inksettle.h"

#include <QGraphicsView>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

bool waitForSettledInk()
{
    // The pass runs from the event loop; each of its strokes asks for a
    // repaint, which the scene gathers in a queued call and the view paints
    // from a posted request.
    if (!QTest::qWaitFor([] { return InkSettle::isSettled(); }))
        return false;
    for (int round = 0; round < 3; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    return true;
}

QImage grabSettled(QWidget &widget)
{
    // A stroke the cache dropped meanwhile waits again, so a few rounds.
    for (int round = 0; round < 8; ++round) {
        const QImage image = widget.grab().toImage();
        if (InkSettle::isSettled())
            return image;
        if (!waitForSettledInk())
            break;
    }
    return QImage();
}

int differingFromWholePaint(QGraphicsView &view, int tolerance)
{
    if (!waitForSettledInk())
        return -1;
    const QImage shown = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage whole = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (shown.size() != whole.size())
        return -1;
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = whole.pixel(x, y);
            const int delta = qMax(qAbs(qRed(a) - qRed(b)),
                                   qMax(qAbs(qGreen(a) - qGreen(b)), qAbs(qBlue(a) - qBlue(b))));
            differing += delta > tolerance;
        }
    }
    return differing;
}

int inkedPixels(const QImage &image, const QRect &area)
{
    int inked = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            inked += qGray(image.pixel(x, y)) < 200;
    }
    return inked;
}
