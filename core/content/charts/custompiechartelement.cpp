/*
 * Draws one pie sector with its percentage and lets the user pull it out of the pie. The geometry
 * from setPie stays fixed during a drag; only the item's position changes. Mouse and touch
 * handlers share one path: a press stores the starting position, dragStep limits and records each
 * movement, and dragEnd snaps the sector home or commits the whole drag once. The bounds and the
 * painting take the label's place from labelBaseline, so the two agree.
 */
#include "content/charts/custompiechartelement.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/recordgroup.h"
#include "canvas/page/workspace.h"
#include "items/itemhost.h"
#include "items/paintguard.h"

#include <QApplication>
#include <QDebug>
#include <QFontMetricsF>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QtMath>
#include <cmath>

namespace {

// Both are distances in chart coordinates from the centre of the chart's bounds to the centre of
// the sector's pie.
constexpr double MaxDisplacement = 50.0;
constexpr double SnapBackDistance = 15.0;

// Degrees as QPainter's sixteenths. Angles from outside input can be huge;
// whole turns change nothing drawn, so they are folded first.
int sixteenths(double degrees, bool span)
{
    // Converting NaN or infinity to int is undefined.
    if (!std::isfinite(degrees))
        return 0;
    // A start of 450 folds to 90 and gives 1440. A span is clamped instead, because folding 360
    // would give 0 and a full circle would vanish.
    const double folded = span ? qBound(-360.0, degrees, 360.0) : std::fmod(degrees, 360.0);
    return int(16 * folded);
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

CustomPieChartElement::CustomPieChartElement(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    // ItemIsMovable is left out because dragStep does the moving, with its limit and its
    // recording.
    setFlags(ItemIsSelectable);
}

CustomPieChartElement::~CustomPieChartElement() = default;

void CustomPieChartElement::setPie(const QRectF &rect, double startAngle, double spanAngle)
{
    prepareGeometryChange();
    m_pieRect = rect;
    m_startAngle = startAngle;
    m_spanAngle = spanAngle;
    *m_boundingRect = QRectF();
    update();
}

void CustomPieChartElement::setColor(const QColor &color)
{
    m_color = color;
    // Stopped at 0, since a negative channel would make the colour invalid: 200, 100, 60 becomes
    // 120, 20, 0.
    m_darkColor = QColor(qMax(0, color.red() - 80), qMax(0, color.green() - 80), qMax(0, color.blue() - 80),
                         color.alpha());
    update();
}

void CustomPieChartElement::enable3D(bool enable)
{
    // Flattening the ellipse shifts the label, and the bounds with it.
    prepareGeometryChange();
    m_enable3D = enable;
    update();
}

void CustomPieChartElement::setDescription(const QString &description)
{
    // Needs no repaint: the sector draws its percentage, not its name.
    m_description = description;
}

QPointF CustomPieChartElement::centerPos() const
{
    return m_pieRect.center();
}

QString CustomPieChartElement::label() const
{
    QString text;
    // Reverses the chart's conversion of a row: a value of 12.5 became a span of 45 and is shown
    // as 12.5%.
    text.setNum(m_spanAngle * 100 / 360, 'g', 6);
    return text + QLatin1Char('%');
}

void CustomPieChartElement::installSceneEventFilter(QGraphicsItem *filterItem)
{
    // QGraphicsItem cannot be asked for its filters, so the item is remembered here for the chart,
    // which checks eventFilter() when its scene changes. Qt installs a filter only on an item that
    // is in a scene.
    QGraphicsItem::installSceneEventFilter(filterItem);
    m_filterItem = filterItem;
}

void CustomPieChartElement::removeSceneEventFilter(QGraphicsItem *filterItem)
{
    QGraphicsItem::removeSceneEventFilter(filterItem);
    m_filterItem = nullptr;
}

QRectF CustomPieChartElement::drawnEllipse() const
{
    if (!m_enable3D)
        return m_pieRect;
    // Two thirds of the height, moved down by a sixth, keeps the centre in place: a pie of 300 by
    // 300 at y 0 becomes 300 by 200 at y 50.
    return QRectF(m_pieRect.x(), m_pieRect.y() + m_pieRect.height() / 6, std::trunc(m_pieRect.width()),
                  std::trunc(m_pieRect.height() * 2 / 3));
}

QPointF CustomPieChartElement::labelBaseline(const QFontMetricsF &metrics) const
{
    // Centred on the middle of the radius that halves the sector.
    const QPointF centre = m_pieRect.center();
    // A start of 90 and a span of 90 take the arc to 135 degrees. With the centre at 100, 100 and
    // a radius of 80 the rim point is about 43, 43, and the label is centred on x 72 with its
    // baseline at y 72.
    QPainterPath path(centre);
    path.arcTo(drawnEllipse(), m_startAngle, m_spanAngle * 0.5);
    const QPointF rim = path.currentPosition();
    const double halfWidth = std::trunc(metrics.horizontalAdvance(label()) / 2);
    return QPointF((centre.x() + rim.x()) * 0.5 - halfWidth, (centre.y() + rim.y()) * 0.5);
}

QRectF CustomPieChartElement::boundingRect() const
{
    // The sector on the pie and the same 20 px lower, so a 3D side fits,
    // and its label: the item caches its picture in device coordinates, and
    // the cache keeps to these bounds, so a label wider than a thin sector
    // would lose its ends.
    const QRectF lower = m_pieRect.translated(0, 20);
    // The full ellipse serves 3D too: flattening only draws points towards the height of the
    // centre, which is part of the path.
    QPainterPath top(m_pieRect.center());
    top.arcTo(m_pieRect, m_startAngle, m_spanAngle);
    top.closeSubpath();
    QPainterPath bottom(lower.center());
    bottom.arcTo(lower, m_startAngle, m_spanAngle);
    bottom.closeSubpath();
    const QFontMetricsF metrics(QApplication::font());
    const QPointF baseline = labelBaseline(metrics);
    const QRectF text(baseline.x(), baseline.y() - metrics.ascent(), metrics.horizontalAdvance(label()),
                      metrics.ascent() + metrics.descent());
    *m_boundingRect = top.boundingRect() | bottom.boundingRect() | text.adjusted(-2, -2, 2, 2);
    return *m_boundingRect;
}

QPainterPath CustomPieChartElement::shape() const
{
    // Follows the ellipse as drawn, so a flattened sector is hit where its top face is; the label
    // and the 3D side add nothing.
    QPainterPath path(m_pieRect.center());
    path.arcTo(drawnEllipse(), m_startAngle, m_spanAngle);
    path.closeSubpath();
    return path;
}

void CustomPieChartElement::draw2D(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    painter->drawPie(m_pieRect, sixteenths(m_startAngle, false), sixteenths(m_spanAngle, true));
}

void CustomPieChartElement::draw3D(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    const QRectF e = drawnEllipse();
    const int start = sixteenths(m_startAngle, false);
    const int span = sixteenths(m_spanAngle, true);
    painter->setBrush(m_darkColor);
    // Twenty dark copies, each one pixel lower, build the side. The last is 19 lower, within the
    // 20 that boundingRect allows.
    for (int i = 0; i < 20; ++i)
        painter->drawPie(e.translated(0, i), start, span);
    // Painted last so that the top face covers the dark copies.
    painter->setBrush(m_color);
    painter->drawPie(e, start, span);
}

void CustomPieChartElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this) || !painter->isActive())
        return;
    painter->save();
    if (m_enable3D)
        draw3D(painter);
    else
        draw2D(painter);
    // Drawing the sector switched the pen off, and text is drawn with the pen.
    painter->setPen(QPen(Qt::black, 0));
    // In the application font, placed as the bounds place it.
    const QFont font = QApplication::font();
    painter->setFont(font);
    painter->drawText(labelBaseline(QFontMetricsF(font, painter->device())), label());
    painter->restore();
}

bool CustomPieChartElement::chartLocked() const
{
    // A sector without a parent counts as unlocked; dragStep then has nothing to measure against
    // and returns.
    auto *chart = dynamic_cast<CustomAbstractItem *>(parentItem());
    return chart && chart->locked();
}

void CustomPieChartElement::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Not passed on: the sector, not the chart, takes the move and release.
    if (!chartLocked())
        setPosBeforeMoved(pos());
    // Accepted under a lock as well, so the sector keeps the mouse and the drag does not fall
    // through to the chart; move and release test the lock again.
    event->accept();
}

void CustomPieChartElement::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (chartLocked())
        return;
    dragStep(event->scenePos(), event->lastScenePos());
}

void CustomPieChartElement::mouseReleaseEvent(QGraphicsSceneMouseEvent *)
{
    if (chartLocked())
        return;
    dragEnd();
}

void CustomPieChartElement::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    // A locked chart keeps its sectors under the finger as under the mouse.
    if (points.size() != 1 || chartLocked())
        return;
    const QTouchEvent::TouchPoint &point = points.first();
    // The same steps as with the mouse, so limit, snap and undo are alike. A stationary point does
    // nothing.
    switch (point.state()) {
    case Qt::TouchPointPressed:
        setPosBeforeMoved(pos());
        break;
    case Qt::TouchPointMoved:
        dragStep(point.scenePos(), point.lastScenePos());
        break;
    case Qt::TouchPointReleased:
        dragEnd();
        break;
    default:
        break;
    }
}

void CustomPieChartElement::dragStep(const QPointF &scenePos, const QPointF &lastScenePos)
{
    QGraphicsItem *chart = parentItem();
    if (!chart)
        return;
    const QPointF d = scenePos - lastScenePos;
    const QPointF c = mapToParent(centerPos());
    const QPointF k = chart->boundingRect().center();
    QPointF t = c + d;
    const double away = distance(t, k);
    // With the chart's centre at 200, 150, a target of 260, 150 is 60 away and is pulled back
    // along the same line to 250, 150.
    if (away > MaxDisplacement)
        t = k + (t - k) * (MaxDisplacement / away);
    // Tested after the limit: an infinite step becomes NaN in the scaling, and a NaN distance
    // passes the comparison above.
    if (!std::isfinite(t.x()) || !std::isfinite(t.y()))
        return;
    moveBy(t.x() - c.x(), t.y() - c.y());
    WorkSpace *page = workSpace();
    if (PageRecorder *recorder = page ? page->recorder() : nullptr) {
        // Every step is recorded under the sector's own id, the one a replay has entered for it,
        // while the commit waits for dragEnd.
        RecordGroup group(recorder, RecordGroup::MoveItem);
        recorder->moveItem(id(), pos());
    }
}

void CustomPieChartElement::dragEnd()
{
    if (QGraphicsItem *chart = parentItem()) {
        const QPointF c = mapToParent(centerPos());
        const QPointF k = chart->boundingRect().center();
        // Done before the comparison below, so a small nudge of a sector at home ends where it
        // began and commits nothing.
        if (distance(c, k) < SnapBackDistance)
            moveBy(k.x() - c.x(), k.y() - c.y());
    }
    if (pos() == posBeforeMoved())
        return;
    if (ItemHost *page = host())
        page->commitMove(this, posBeforeMoved());
    // The next comparison starts from here, so a second release without a press does not commit
    // the same move again.
    setPosBeforeMoved(pos());
}
