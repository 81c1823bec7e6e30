/*
 * Turns pointer input on a triangular set square into one gesture at a time: turning, stretching,
 * dragging or drawing along a leg. pointerPress picks the gesture by setting a flag, pointerMove
 * acts on that flag, and pointerRelease finishes the stroke or drop and clears the state. Strokes
 * are kept in item coordinates and mapped to the scene as each drawLine signal goes out. Width,
 * height and m_frame must change together, since painting reads all three.
 */
#include "instruments/customsetsquareitem.h"

#include "instruments/instrumentgeometry.h"
#include "items/paintguard.h"

#include <QAction>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QMenu>
#include <QPainter>

using InstrumentGeometry::truncatedInt;

// The ratio must not be zero because stretching divides by it. A ratio of 1 gives a 250 by 250
// square.
CustomSetsquareItem::CustomSetsquareItem(double ratio, QGraphicsItem *parent)
    : CustomMeasureToolItem(parent)
    , m_width(ratio * DefaultHeight)
    , m_ratio(ratio)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemSendsScenePositionChanges);
    m_frame = QRectF(0, 0, m_width, m_height);
    m_resetAction = m_menu->addAction(QString());
    m_quitAction = m_menu->addAction(QString());
    connect(m_resetAction, &QAction::triggered, this, &CustomSetsquareItem::doReset);
    connect(m_quitAction, &QAction::triggered, this, &CustomSetsquareItem::removeFromScene);
    // Needs both actions to exist, as it sets their texts without a null check.
    retranslateUi();
}

void CustomSetsquareItem::retranslateUi()
{
    m_resetAction->setText(tr("Reset"));
    m_quitAction->setText(tr("Quit"));
}

// Hit testing follows the triangle, not its bounding box: at 250 by 250, the point (200, 200) is
// outside.
QPainterPath CustomSetsquareItem::shape() const
{
    QPainterPath path;
    path.addPolygon(QPolygonF({QPointF(0, 0), QPointF(m_width, 0), QPointF(0, m_height)}));
    path.closeSubpath();
    return path;
}

QString CustomSetsquareItem::label() const
{
    return QString::asprintf("%.1f CM", m_measuredLength / InstrumentGeometry::PixelsPerCm);
}

QPointF CustomSetsquareItem::rotateHandle() const
{
    return QPointF(0.1 * m_width, 35);
}

QPointF CustomSetsquareItem::stretchHandle() const
{
    // At the minimum width of 200 this gives x = 100 against 20 for the rotate handle, so the
    // icons' corners stay 80 px apart.
    return QPointF(0.7 * m_width - 40, 35);
}

void CustomSetsquareItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(bodyColor());
    painter->setPen(QPen(Qt::black, 0));
    painter->drawPolygon(QPolygonF({QPointF(0, 0), QPointF(m_width, 0), QPointF(0, m_height)}), Qt::OddEvenFill);
    paintScale(painter);
    painter->drawPixmap(rotateHandle(), rotateIcon());
    painter->drawPixmap(stretchHandle(), stretchIcon());
    painter->setPen(QPen(Qt::red, 0));
    painter->drawText(QPoint(truncatedInt(m_frame.width() / 3), truncatedInt(m_frame.height() / 3)), label());
}

void CustomSetsquareItem::paintScale(QPainter *painter)
{
    painter->setPen(QPen(Qt::red, 0));
    // Both legs carry millimetres; the vertical one stops 20 px before its
    // end, the horizontal one too.
    for (int i = 0; i * 4.0 < m_width - 20; ++i) {
        // The horizontal leg bounds the loop, so verticalTick can only shorten the vertical scale.
        // At 250 by 250 the last tick is at 228.
        const double x = i * 4.0;
        const bool verticalTick = x < m_height - 20;
        if (i % 10 != 0) {
            painter->drawLine(QPointF(x, 0), QPointF(x, 10));
            if (verticalTick)
                painter->drawLine(QPointF(0, x), QPointF(10, x));
            continue;
        }
        painter->drawLine(QPointF(x, 0), QPointF(x, 20));
        painter->drawText(QPointF(x, 25), QString::number(i / 10));
        // The corner's 0 is written once, by the horizontal leg.
        if (x > 0 && verticalTick) {
            painter->drawLine(QPointF(0, x), QPointF(20, x));
            painter->drawText(QPointF(25, x), QString::number(i / 10));
        }
    }
}

void CustomSetsquareItem::doReset()
{
    resetTransform();
    m_height = DefaultHeight;
    // Derived from the ratio, so earlier stretching leaves no trace.
    m_width = m_ratio * DefaultHeight;
    m_measuredLength = 0;
    setFrame(QRectF(0, 0, m_width, m_height));
    centreInScene();
}

void CustomSetsquareItem::leftScene()
{
    // Keeps a stretched size, unlike doReset.
    setFrame(QRectF(0, 0, m_width, m_height));
}

void CustomSetsquareItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    CustomMeasureToolItem::mousePressEvent(event);
    // Lines and drags also select the square as any item press would.
    if (m_drawing || m_dragging)
        QGraphicsObjectEx::mousePressEvent(event);
}

QPointF CustomSetsquareItem::lineEndFor(const QPointF &p) const
{
    // Dropping the coordinate across the leg keeps the stroke straight: from (30, 0), a pointer at
    // (90, 14) ends it at (90, 0).
    return m_drawingVertical ? QPointF(m_lineStart.x(), p.y()) : QPointF(p.x(), m_lineStart.y());
}

void CustomSetsquareItem::pointerPress(const Pointer &pointer)
{
    startPointer(pointer.scenePos);
    const QPointF p = pointer.pos;
    // Handles are tested before the bands, and the rotate handle wins if both are hit.
    m_rotating = InstrumentGeometry::hitsHandle(p, rotateHandle());
    m_stretching = !m_rotating && InstrumentGeometry::hitsHandle(p, stretchHandle());
    if (m_rotating || m_stretching) {
        m_pivot = mapToScene(QPointF(0, 0));
        return;
    }
    if (p.y() < DrawBand) {
        m_lineStart = QPointF(p.x(), 0);
        m_drawingVertical = false;
    } else if (p.x() < DrawBand) {
        m_lineStart = QPointF(0, p.y());
        m_drawingVertical = true;
    } else {
        m_dragging = true;
        return;
    }
    m_drawing = true;
    const QPointF start = mapToScene(m_lineStart);
    emit drawLine(start, start, false, true);
}

void CustomSetsquareItem::pointerMove(const Pointer &pointer)
{
    m_tap = false;
    if (m_stretching) {
        // Touch counts horizontal scene movement, while the mouse counts movement along the item's
        // own x axis, which turns with the square.
        const double step = pointer.touch ? pointer.scenePos.x() - pointer.lastScenePos.x()
                                          : pointer.pos.x() - pointer.lastPos.x();
        m_width += step;
        if (m_width <= MinimumWidth)
            m_width = MinimumWidth;
        // Computed after the clamp so that the proportions also hold at the minimum width.
        m_height = m_width / m_ratio;
        setFrame(QRectF(0, 0, m_width, m_height));
        update();
    } else if (m_rotating) {
        rotateTo(pointer.scenePos);
        return;
    } else if (m_dragging) {
        dragTo(pointer.scenePos);
        return;
    } else if (m_drawing) {
        m_lineEnd = lineEndFor(pointer.pos);
        emit drawLine(mapToScene(m_lineStart), mapToScene(m_lineEnd), false, false);
        // Measured in item coordinates, so turning the square does not affect it.
        m_measuredLength = QLineF(m_lineStart, m_lineEnd).length();
        update();
    }
    m_previousScenePos = pointer.scenePos;
}

void CustomSetsquareItem::pointerRelease(const Pointer &pointer)
{
    if (m_tap) {
        retranslateUi();
        popupMenuIfTap();
    }
    // Also runs after a tap in a band, so a stroke begun by pointerPress still gets its end
    // signal.
    if (m_drawing) {
        m_lineEnd = lineEndFor(pointer.pos);
        emit drawLine(mapToScene(m_lineStart), mapToScene(m_lineEnd), true, false);
    }
    if (m_dragging)
        dropOnRecycleBin(pointer.screenPos);
    // Cleared last because the steps above read the flags and the line start. m_measuredLength
    // stays for the label.
    clearInputFlags();
    m_drawingVertical = false;
    m_lineStart = QPointF();
    m_lineEnd = QPointF();
}
