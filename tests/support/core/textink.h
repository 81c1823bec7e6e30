#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointF>
#include <QString>

// Whether a text can be read in a picture: the text is drawn once more,
// as a painter would draw it, over the picture; where the picture already
// shows it, the pixels hardly change. A text painted over, clipped away or
// drawn elsewhere leaves its pixels changed.
namespace TextInk {

// The share (0 to 1) of the pixels that text covers at least half, drawn
// in ink with its baseline at baseline (picture pixels) in font at dpi dots
// per inch, that drawing it again leaves within tolerance in every channel.
// 0 for a text that covers no pixel.
double shown(const QImage &picture, const QString &text, const QFont &font, int dpi, const QPointF &baseline,
             const QColor &ink, int tolerance = 96);

// The text's coverage (alpha) on a transparent picture of size.
QImage glyphMask(const QSize &size, const QString &text, const QFont &font, int dpi, const QPointF &baseline);

// Whether a pixel within radius of p has the colour within tolerance.
bool inkNear(const QImage &picture, const QPointF &p, const QColor &ink, int radius = 1, int tolerance = 60);

} // namespace TextInk
