#pragma once

#include <QBrush>
#include <QFont>
#include <QLineF>
#include <QPair>
#include <QPolygonF>
#include <QVector>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPen>
#include <QRegion>
#include <QTransform>

// A paint engine that draws nothing and logs what reaches it: paths with the
// pen, brush, antialiasing and transform in force, pictures with their
// target rectangle and source size, and the last clip region. Pictures and
// paths arrive in the painter's own coordinates (the engine claims every
// feature, so QPainter transforms nothing itself).
//
// With recordPrimitives set, lines, rectangles, ellipses, polygons and text
// are logged as such (one op per painter call) instead of being turned into
// paths, so shape tests can pin exact segments, boxes and labels.
class RecordingPaintEngine : public QPaintEngine
{
public:
    struct Op
    {
        enum Kind { Path, Pixmap, Image, Lines, Rects, Ellipse, Polygon, Text };
        Kind kind = Path;
        QPainterPath path;
        // Lines: the segments of one drawLines call.
        QVector<QLineF> lines;
        // Rects: the rectangles of one drawRects call; Ellipse: its box in
        // rects[0].
        QVector<QRectF> rects;
        // Polygon: the points in the order given, and the draw mode.
        QPolygonF polygon;
        PolygonDrawMode polygonMode = OddEvenMode;
        // Text: the string, its baseline origin and the painter's font.
        QString text;
        QPointF textOrigin;
        QFont font;
        QPen pen;
        QBrush brush;
        bool antialiased = false;
        QTransform transform;
        QRectF target;
        QSize sourceSize;
        QRegion clip;
        bool clipEnabled = false;
    };

    RecordingPaintEngine();

    bool begin(QPaintDevice *device) override;
    bool end() override;
    void updateState(const QPaintEngineState &state) override;
    void drawPath(const QPainterPath &path) override;
    void drawPolygon(const QPointF *points, int count, PolygonDrawMode mode) override;
    void drawLines(const QLineF *lines, int lineCount) override;
    void drawRects(const QRectF *rects, int rectCount) override;
    void drawEllipse(const QRectF &rect) override;
    void drawTextItem(const QPointF &p, const QTextItem &textItem) override;
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override;
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr,
                   Qt::ImageConversionFlags flags = Qt::AutoColor) override;
    Type type() const override;

    bool recordPrimitives = false;
    QList<Op> ops;
    QList<Op> paths() const;
    QList<Op> pictures() const;
    // Ops of one kind, in drawing order.
    QList<Op> ofKind(Op::Kind kind) const;
    // Every segment drawn with drawLines, in drawing order, with the pen of
    // its call.
    QList<QPair<QLineF, QPen>> segments() const;

private:
    Op current(Op::Kind kind) const;

    QPen m_pen;
    QBrush m_brush;
    bool m_antialiased = false;
    QTransform m_transform;
    QRegion m_clip;
    bool m_clipEnabled = false;
    QFont m_font;
};

// A paint device of a given size whose painters record into engine.
class RecordingPaintDevice : public QPaintDevice
{
public:
    explicit RecordingPaintDevice(const QSize &size = QSize(1000, 1000));
    ~RecordingPaintDevice() override;

    QPaintEngine *paintEngine() const override;
    RecordingPaintEngine *engine() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    QSize m_size;
    RecordingPaintEngine *m_engine;
};
