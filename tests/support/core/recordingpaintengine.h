#pragma once

#include <QBrush>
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
class RecordingPaintEngine : public QPaintEngine
{
public:
    struct Op
    {
        enum Kind { Path, Pixmap, Image };
        Kind kind = Path;
        QPainterPath path;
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
    void drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &sr) override;
    void drawImage(const QRectF &r, const QImage &image, const QRectF &sr,
                   Qt::ImageConversionFlags flags = Qt::AutoColor) override;
    Type type() const override;

    QList<Op> ops;
    QList<Op> paths() const;
    QList<Op> pictures() const;

private:
    Op current(Op::Kind kind) const;

    QPen m_pen;
    QBrush m_brush;
    bool m_antialiased = false;
    QTransform m_transform;
    QRegion m_clip;
    bool m_clipEnabled = false;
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
