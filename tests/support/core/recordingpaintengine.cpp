#include "recordingpaintengine.h"

#include <QPixmap>
#include <QPolygonF>
#include <QTextItem>

RecordingPaintEngine::RecordingPaintEngine()
    : QPaintEngine(QPaintEngine::AllFeatures)
{
}

bool RecordingPaintEngine::begin(QPaintDevice *)
{
    return true;
}

bool RecordingPaintEngine::end()
{
    return true;
}

void RecordingPaintEngine::updateState(const QPaintEngineState &state)
{
    const DirtyFlags dirty = state.state();
    if (dirty & DirtyPen)
        m_pen = state.pen();
    if (dirty & DirtyBrush)
        m_brush = state.brush();
    if (dirty & DirtyHints)
        m_antialiased = state.renderHints() & QPainter::Antialiasing;
    if (dirty & DirtyTransform)
        m_transform = state.transform();
    if (dirty & DirtyClipRegion) {
        m_clip = state.clipRegion();
        m_clipEnabled = state.clipOperation() != Qt::NoClip;
    }
    if (dirty & DirtyClipPath) {
        m_clip = QRegion(state.clipPath().toFillPolygon().toPolygon());
        m_clipEnabled = state.clipOperation() != Qt::NoClip;
    }
    if (dirty & DirtyClipEnabled)
        m_clipEnabled = state.isClipEnabled();
    if (dirty & DirtyFont)
        m_font = state.font();
}

RecordingPaintEngine::Op RecordingPaintEngine::current(Op::Kind kind) const
{
    Op op;
    op.kind = kind;
    op.pen = m_pen;
    op.brush = m_brush;
    op.antialiased = m_antialiased;
    op.transform = m_transform;
    op.clip = m_clip;
    op.clipEnabled = m_clipEnabled;
    return op;
}

void RecordingPaintEngine::drawPath(const QPainterPath &path)
{
    Op op = current(Op::Path);
    op.path = path;
    ops << op;
}

void RecordingPaintEngine::drawPolygon(const QPointF *points, int count, PolygonDrawMode mode)
{
    if (recordPrimitives) {
        Op op = current(Op::Polygon);
        op.polygon = QPolygonF(QVector<QPointF>(points, points + count));
        op.polygonMode = mode;
        ops << op;
        return;
    }
    QPainterPath path;
    path.addPolygon(QPolygonF(QVector<QPointF>(points, points + count)));
    drawPath(path);
}

void RecordingPaintEngine::drawLines(const QLineF *lines, int lineCount)
{
    if (!recordPrimitives) {
        QPaintEngine::drawLines(lines, lineCount);
        return;
    }
    Op op = current(Op::Lines);
    op.lines = QVector<QLineF>(lines, lines + lineCount);
    ops << op;
}

void RecordingPaintEngine::drawRects(const QRectF *rects, int rectCount)
{
    if (!recordPrimitives) {
        QPaintEngine::drawRects(rects, rectCount);
        return;
    }
    Op op = current(Op::Rects);
    op.rects = QVector<QRectF>(rects, rects + rectCount);
    ops << op;
}

void RecordingPaintEngine::drawEllipse(const QRectF &rect)
{
    if (!recordPrimitives) {
        QPaintEngine::drawEllipse(rect);
        return;
    }
    Op op = current(Op::Ellipse);
    op.rects << rect;
    ops << op;
}

void RecordingPaintEngine::drawTextItem(const QPointF &p, const QTextItem &textItem)
{
    if (!recordPrimitives) {
        QPaintEngine::drawTextItem(p, textItem);
        return;
    }
    Op op = current(Op::Text);
    op.text = textItem.text();
    op.textOrigin = p;
    op.font = textItem.font();
    ops << op;
}

void RecordingPaintEngine::drawPixmap(const QRectF &r, const QPixmap &pm, const QRectF &)
{
    Op op = current(Op::Pixmap);
    op.target = r;
    op.sourceSize = pm.size();
    ops << op;
}

void RecordingPaintEngine::drawImage(const QRectF &r, const QImage &image, const QRectF &, Qt::ImageConversionFlags)
{
    Op op = current(Op::Image);
    op.target = r;
    op.sourceSize = image.size();
    ops << op;
}

QPaintEngine::Type RecordingPaintEngine::type() const
{
    return QPaintEngine::User;
}

QList<RecordingPaintEngine::Op> RecordingPaintEngine::paths() const
{
    QList<Op> result;
    for (const Op &op : ops) {
        if (op.kind == Op::Path)
            result << op;
    }
    return result;
}

QList<RecordingPaintEngine::Op> RecordingPaintEngine::pictures() const
{
    QList<Op> result;
    for (const Op &op : ops) {
        if (op.kind == Op::Pixmap || op.kind == Op::Image)
            result << op;
    }
    return result;
}

QList<RecordingPaintEngine::Op> RecordingPaintEngine::ofKind(Op::Kind kind) const
{
    QList<Op> result;
    for (const Op &op : ops) {
        if (op.kind == kind)
            result << op;
    }
    return result;
}

QList<QPair<QLineF, QPen>> RecordingPaintEngine::segments() const
{
    QList<QPair<QLineF, QPen>> result;
    for (const Op &op : ops) {
        if (op.kind != Op::Lines)
            continue;
        for (const QLineF &line : op.lines)
            result << qMakePair(line, op.pen);
    }
    return result;
}

RecordingPaintDevice::RecordingPaintDevice(const QSize &size)
    : m_size(size)
    , m_engine(new RecordingPaintEngine)
{
}

RecordingPaintDevice::~RecordingPaintDevice()
{
    delete m_engine;
}

QPaintEngine *RecordingPaintDevice::paintEngine() const
{
    return m_engine;
}

RecordingPaintEngine *RecordingPaintDevice::engine() const
{
    return m_engine;
}

int RecordingPaintDevice::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        return m_size.width() * 254 / 960;
    case PdmHeightMM:
        return m_size.height() * 254 / 960;
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatio:
        return 1;
    case PdmDevicePixelRatioScaled:
        return int(QPaintDevice::devicePixelRatioFScale());
    }
    return 0;
}
