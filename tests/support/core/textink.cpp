/*
 * Measures how well a text shows in a picture by drawing it again and counting the pixels that
 * change. glyphMask tells which pixels belong to the text, and shown compares the picture before
 * and after the second drawing on those pixels alone. Both drawings need the same font, resolution
 * and baseline, or the mask would pick the wrong pixels. inkNear is a simpler check for a colour
 * around one point.
 */
#include "textink.h"

#include <QPainter>
#include <QtMath>

namespace TextInk {

namespace {
bool near(QRgb a, const QColor &b, int tolerance)
{
    // Alpha is left out of the comparison.
    return qAbs(qRed(a) - b.red()) <= tolerance && qAbs(qGreen(a) - b.green()) <= tolerance
           && qAbs(qBlue(a) - b.blue()) <= tolerance;
}
} // namespace

QImage glyphMask(const QSize &size, const QString &text, const QFont &font, int dpi, const QPointF &baseline)
{
    QImage mask(size, QImage::Format_ARGB32_Premultiplied);
    // A font size in points turns into pixels through this value; 96 dpi gives 3780 dots per
    // metre.
    const int dotsPerMeter = qRound(dpi / 0.0254);
    mask.setDotsPerMeterX(dotsPerMeter);
    mask.setDotsPerMeterY(dotsPerMeter);
    mask.fill(Qt::transparent);
    QPainter painter(&mask);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
    painter.setFont(font);
    painter.drawText(baseline, text);
    return mask;
}

double shown(const QImage &picture, const QString &text, const QFont &font, int dpi, const QPointF &baseline,
             const QColor &ink, int tolerance)
{
    // The text drawn once more over the picture changes little where it is
    // already shown, and much where something else is (a fill, the
    // background, the text drawn a pixel away).
    const QImage mask = glyphMask(picture.size(), text, font, dpi, baseline);
    const QImage shot = picture.convertToFormat(QImage::Format_RGB32);
    QImage overdrawn = shot;
    const int dotsPerMeter = qRound(dpi / 0.0254);
    overdrawn.setDotsPerMeterX(dotsPerMeter);
    overdrawn.setDotsPerMeterY(dotsPerMeter);
    {
        QPainter painter(&overdrawn);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        painter.setPen(ink);
        painter.setFont(font);
        painter.drawText(baseline, text);
    }
    int covered = 0;
    int changed = 0;
    for (int y = 0; y < mask.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            // Skips pixels covered less than half: on a soft edge a second drawing darkens the
            // blend even where the text is already shown.
            if (qAlpha(line[x]) < 128)
                continue;
            ++covered;
            // Adds 1 for a pixel that changed too much, else 0.
            changed += !near(shot.pixel(x, y), QColor(overdrawn.pixel(x, y)), tolerance);
        }
    }
    // With 200 covered pixels and 50 changed the share is 0.75. The test for zero avoids a
    // division by zero.
    return covered == 0 ? 0.0 : 1.0 - double(changed) / covered;
}

bool inkNear(const QImage &picture, const QPointF &p, const QColor &ink, int radius, int tolerance)
{
    // Rounds down on both sides of zero, so -0.5 falls in pixel -1, outside the picture.
    const QPoint centre(qFloor(p.x()), qFloor(p.y()));
    // Radius 1 searches a square of 3 by 3 pixels, corners included.
    for (int dy = -radius; dy <= radius; ++dy) {
        for (int dx = -radius; dx <= radius; ++dx) {
            const QPoint at = centre + QPoint(dx, dy);
            if (picture.rect().contains(at) && near(picture.pixel(at), ink, tolerance))
                return true;
        }
    }
    return false;
}

} // namespace TextInk
