#pragma once

#include "core_global.h"
#include "records/picturelimits.h"

#include <QDataStream>
#include <QImage>

#include <functional>
#include <new>

class QBrush;
class QColor;
class QFont;
class QPainterPath;
class QPen;
class QLineF;
class QPointF;
class QPolygonF;
class QRectF;
class QRegion;
class QString;
class QTextFormat;
class QTransform;

// The one checked reader toolkit for every record body of the library (item
// records, ink records, effect records, Variant, and the page streams and
// record files that come later). Record bytes are untrusted: a page file
// from anywhere may hold them.
//
// Rules every function keeps:
// - Status: each function reads one field, checks the stream afterwards and
//   returns whether the stream is still Ok. A value that was read but cannot
//   be used marks the stream ReadCorruptData, so the caller can simply
//   `return` on false and the record reader drops the half-read item. A
//   function never changes its output argument unless it returns true.
// - Counts: a count from the bytes is bounded by the bytes left in the
//   device (count * smallest element size), so no reserve or loop runs on a
//   number the record cannot hold.
// - Reals: every real is finite; coordinates of stroke points and paths are
//   also bounded by MaxCoordinate, since Qt's curve measuring and stroking
//   take time that grows with the magnitude of a coordinate.
// - Enumerations are range checked: a value that names nothing (a brush
//   style of 240, a colour model that is not a QColor::Spec) is corrupt, as
//   Qt would keep it unchecked and fail later, when it is drawn or written.
// - Colours go through readColor(), fonts through readFont(), pens and
//   brushes through readPen() and readBrush(), which read them field by
//   field: gradient stop counts and dash pattern counts are bounded, widths,
//   miter limits, dash offsets, gradient geometry and brush transforms are
//   finite.
// - Pictures: a picture's size is taken from its header and checked before
//   any decoding against its limit (PictureLimits) and against the
//   PictureBudget in force, if any.
// - Transforms have nine finite entries.
// - Qt values not read field by field go through readQtValue(), which turns
//   an allocation failure inside Qt's reader into a corrupt record.
namespace RecordReader {

// Largest magnitude of a stroke point or path coordinate (item units): far
// beyond any page reached by roaming and zooming.
constexpr double MaxCoordinate = 1e7;
// Largest font size (points or pixels) a record may ask for.
constexpr double MaxFontSize = 1000;
// Largest letter or word spacing of a font (pixels, or percent of the
// normal spacing).
constexpr double MaxFontSpacing = 1000;

// True while the stream is still readable (status Ok).
CORE_EXPORT bool ok(const QDataStream &stream);
// Marks the stream corrupt (unless it failed already); returns false so
// readers can `return fail(stream)`.
CORE_EXPORT bool fail(QDataStream &stream);
// Status check after a field read by hand: false when the stream is no
// longer Ok, or (stream marked corrupt) when valueOk is false.
CORE_EXPORT bool check(QDataStream &stream, bool valueOk = true);

// A qint32 count of elements that take at least minElementBytes each:
// negative, or more than the bytes left can hold, is corrupt.
CORE_EXPORT bool readCount(QDataStream &stream, int minElementBytes, qint32 &count);
// The same bound for a count the record gave indirectly (rows times
// columns): false, with the stream marked corrupt, when count elements of
// minElementBytes each cannot fit in the bytes left.
CORE_EXPORT bool fitsBytesLeft(QDataStream &stream, qint64 count, int minElementBytes);

// A finite double.
CORE_EXPORT bool readReal(QDataStream &stream, double &value);
// A finite double within [min, max].
CORE_EXPORT bool readBoundedReal(QDataStream &stream, double min, double max, double &value);
// A point with finite coordinates (positions, offsets).
CORE_EXPORT bool readPoint(QDataStream &stream, QPointF &value);
// A stroke point: finite and within MaxCoordinate on both axes.
CORE_EXPORT bool readStrokePoint(QDataStream &stream, QPointF &value);
// count stroke points, each handed to add in turn; false, the stream
// failed, at the first one that does not read or is no stroke point. The
// points are read a block at a time, not a coordinate at a time: a page of
// long strokes holds a million of them.
CORE_EXPORT bool readStrokePoints(QDataStream &stream, qint32 count, const std::function<void(const QPointF &)> &add);
// A rectangle with finite corner and size.
CORE_EXPORT bool readRect(QDataStream &stream, QRectF &value);
// A polygon as Qt writes it (quint32 count, then the points), read point by
// point: the count bounded by the bytes left, every point a stroke point.
CORE_EXPORT bool readPolygon(QDataStream &stream, QPolygonF &value);
// A line whose two points are stroke points.
CORE_EXPORT bool readLine(QDataStream &stream, QLineF &value);
// A transform with nine finite entries.
CORE_EXPORT bool readTransform(QDataStream &stream, QTransform &value);
// A qint32 within [min, max]: an enumeration or a kind stored as a number.
CORE_EXPORT bool readBoundedInt(QDataStream &stream, qint32 min, qint32 max, qint32 &value);

// A QColor as Qt writes it. The colour model must be a QColor::Spec; a hue
// must be a hue (0 to 36000 hundredths of a degree, or none), and the
// components of an extended RGB colour finite.
CORE_EXPORT bool readColor(QDataStream &stream, QColor &color);
// A QFont as Qt writes it at the stream versions of Qt 4.5 to 5.3 (core's
// streams are at 4.8): a point size or a pixel size within MaxFontSize (the
// other -1), a style hint, weight and stretch Qt knows, letter and word
// spacing within MaxFontSpacing. Other versions are refused.
CORE_EXPORT bool readFont(QDataStream &stream, QFont &font);

// A streamed QImage (presence marker, then PNG). Its size is taken from
// the PNG header and refused above PictureLimits::MaxPicturePixels, or
// beyond the budget in force, before any decoding; a null image (marker 0)
// reads as a null image.
CORE_EXPORT bool readImage(QDataStream &stream, QImage &image);

// QBrush as Qt writes it, field by field: a style Qt knows, its colour
// through readColor(), gradients with known type, spread, coordinate and
// interpolation modes, stops at finite positions within [0, 1] and finite
// geometry, a texture refused from its header above
// PictureLimits::MaxTexturePixels or beyond the budget in force.
CORE_EXPORT bool readBrush(QDataStream &stream, QBrush &brush);
// QPen as Qt writes it, its brush through readBrush(); the style, cap and
// join are ones Qt knows, the width is finite and not negative.
CORE_EXPORT bool readPen(QDataStream &stream, QPen &pen);
// Qt's QPainterPath layout, element by element: the count bounded, element
// types in order, coordinates finite and within MaxCoordinate.
CORE_EXPORT bool readPath(QDataStream &stream, QPainterPath &path);
// A QRegion, accepted only in the rectangle-list form Qt writes.
CORE_EXPORT bool readRegion(QDataStream &stream, QRegion &region);

// A value read with Qt's own reader (strings, uuids, colours, images the
// caller capped). A failed allocation counts as a corrupt record.
template<class T>
bool readQtValue(QDataStream &stream, T &value)
{
    T v;
    try {
        stream >> v;
    } catch (const std::bad_alloc &) {
        return fail(stream);
    }
    if (!ok(stream))
        return false;
    value = v;
    return true;
}

// A QTextFormat as Qt writes it (qint32 type, then the property map), read
// property by property. Only the value kinds a character format holds are
// accepted (numbers, strings, string lists, fonts through readFont, colours
// through readColor, lengths of a known kind, brushes and pens through
// readBrush/readPen); pictures, palettes, nested formats, containers and
// unknown kinds make the record corrupt. Reals lie within MaxCoordinate;
// font sizes, weights, stretches and spacings, and the size of an inline
// picture, lie within what Qt can lay out.
CORE_EXPORT bool readTextFormat(QDataStream &stream, QTextFormat &format);

// Whether a picture of size may be decoded: its size known, not empty,
// within limit (pixels), and charged to the budget in force. Refusals are
// logged, naming what.
CORE_EXPORT bool admitPicture(const QSize &size, qint64 limit, const QString &what);

// The picture of a file a record names, or a null image when the path is
// not a regular file, cannot be decoded, is larger than limit (pixels) or
// does not fit the budget in force. A file read twice under one budget is
// decoded and charged once. Refusals are logged.
CORE_EXPORT QImage loadImageFile(const QString &file, qint64 limit = PictureLimits::MaxPicturePixels);
// A picture held in memory (a data: URL in a text), checked as a file is;
// what names it in the log.
CORE_EXPORT QImage decodePicture(const QByteArray &bytes, const QString &what,
                                 qint64 limit = PictureLimits::MaxPicturePixels);

CORE_EXPORT bool isFinite(const QPointF &p);
CORE_EXPORT bool isFinite(const QRectF &r);
CORE_EXPORT bool isFinite(const QTransform &t);
// Finite and within MaxCoordinate on both axes.
CORE_EXPORT bool isStrokePoint(const QPointF &p);

} // namespace RecordReader
