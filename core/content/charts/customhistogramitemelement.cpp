/*
 * Draws one bar with its value and name, and works out the area they cover. The chart hands over
 * finished rectangles, so nothing is scaled here. valueBaseline and nameBaseline place the texts
 * for both boundingRect and paint, which keeps the drawn texts within the bounds; a change of
 * placement belongs in those two methods. Setters that can alter the bounds announce it before
 * they store the new value, while a new colour needs only a repaint.
 */
#include "content/charts/customhistogramitemelement.h"

#include "items/itemgeometry.h"
#include "items/paintguard.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

CustomHistogramItemElement::CustomHistogramItemElement(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
}

CustomHistogramItemElement::~CustomHistogramItemElement() = default;

void CustomHistogramItemElement::setRect(const QRectF &front, const QRectF &back)
{
    // Must come before the new rectangles are stored: the scene still needs the old bounds to find
    // the item in its index and to clear the old picture.
    prepareGeometryChange();
    m_front = front;
    m_back = back;
    *m_boundingRect = QRectF();
    update();
}

void CustomHistogramItemElement::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void CustomHistogramItemElement::setValue(double value)
{
    // The value's text is part of the bounds.
    prepareGeometryChange();
    m_value = value;
    *m_boundingRect = QRectF();
    update();
}

void CustomHistogramItemElement::enable3D(bool enable)
{
    // The value moves between the front and the back top edge, so the bounds can change although
    // both rectangles stay the same.
    prepareGeometryChange();
    m_enable3D = enable;
    *m_boundingRect = QRectF();
    update();
}

void CustomHistogramItemElement::setDescription(const QString &description)
{
    prepareGeometryChange();
    m_description = description;
    *m_boundingRect = QRectF();
}

QString CustomHistogramItemElement::valueText() const
{
    QString text;
    text.setNum(m_value, 'g', 6);
    return text;
}

QPointF CustomHistogramItemElement::valueBaseline(const QFontMetricsF &metrics) const
{
    // Centred over the front face, standing on the top edge (the back
    // face's in 3D).
    const double offset = (m_front.width() - metrics.horizontalAdvance(valueText())) * 0.5;
    // One offset serves both edges because the faces are equally wide. A bar of 48 with a text of
    // 20 gives 14; a text of 60 gives -6 and sticks out on both sides.
    const QPointF top = m_enable3D ? m_back.topLeft() : m_front.topLeft();
    return QPointF(top.x() + offset, top.y());
}

QPointF CustomHistogramItemElement::nameBaseline(const QFontMetricsF &metrics) const
{
    // Centred under the bar, one line below its foot.
    return QPointF(m_front.x() + (m_front.width() - metrics.horizontalAdvance(m_description)) * 0.5,
                   m_front.y() + m_front.height() + metrics.height());
}

QRectF CustomHistogramItemElement::boundingRect() const
{
    // The faces and both texts: the item caches its picture in device
    // coordinates, and the cache keeps to these bounds. A name wider than
    // the bar and the value above it lie outside the faces.
    const QFontMetricsF metrics(QApplication::font());
    // Text is drawn from its baseline, so its box reaches up by the ascent and down by the
    // descent.
    const auto textRect = [&metrics](const QString &text, const QPointF &baseline) {
        return QRectF(baseline.x(), baseline.y() - metrics.ascent(), metrics.horizontalAdvance(text),
                      metrics.ascent() + metrics.descent());
    };
    // A negative value gives the faces a negative height, which normalizing turns round. The back
    // face counts in 2D as well.
    QRectF bounds = m_front.normalized() | m_back.normalized();
    bounds |= textRect(valueText(), valueBaseline(metrics));
    // An empty name would still add a box of zero width and full text height, and stretch the
    // bounds downwards.
    if (!m_description.isEmpty())
        bounds |= textRect(m_description, nameBaseline(metrics));
    // Antialiased edges of the faces and glyphs.
    *m_boundingRect = bounds.adjusted(-2, -2, 2, 2);
    return *m_boundingRect;
}

QPainterPath CustomHistogramItemElement::shape() const
{
    QPainterPath path;
    if (m_enable3D) {
        // The outline of the whole block in six corners; the front's top right and the back's
        // bottom left lie inside it. The texts add nothing to the shape.
        path.moveTo(m_back.topLeft());
        path.lineTo(m_front.topLeft());
        path.lineTo(m_front.bottomLeft());
        path.lineTo(m_front.bottomRight());
        path.lineTo(m_back.bottomRight());
        path.lineTo(m_back.topRight());
        path.closeSubpath();
    } else {
        path.addRect(m_front);
    }
    return shapeFromPath(path, QPen(Qt::black, 0));
}

void CustomHistogramItemElement::draw2D(QPainter *painter)
{
    painter->drawRect(m_front);
}

void CustomHistogramItemElement::draw3D(QPainter *painter)
{
    // The front, right side and top, the faces that show when the back lies to the right and
    // above.
    const QPolygonF faces[] = {
        QVector<QPointF>{m_front.topLeft(), m_front.topRight(), m_front.bottomRight(), m_front.bottomLeft()},
        QVector<QPointF>{m_front.topRight(), m_back.topRight(), m_back.bottomRight(), m_front.bottomRight()},
        QVector<QPointF>{m_back.topLeft(), m_back.topRight(), m_front.topRight(), m_front.topLeft()},
    };
    for (const QPolygonF &face : faces) {
        QPainterPath path;
        path.addPolygon(face);
        // addPolygon leaves the path open, and the pen would miss the fourth edge.
        path.closeSubpath();
        painter->drawPath(path);
    }
}

void CustomHistogramItemElement::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this) || !painter->isActive())
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Width 0 is a cosmetic pen: the outline stays one device pixel wide at any zoom.
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(m_color);
    if (m_enable3D)
        draw3D(painter);
    else
        draw2D(painter);

    // Both texts in the application font, placed as the bounds place them.
    const QFont font = QApplication::font();
    painter->setFont(font);
    // Measured for the device being painted, whose resolution can differ from the screen's, so the
    // texts stay centred there.
    const QFontMetricsF metrics(font, painter->device());
    painter->drawText(valueBaseline(metrics), valueText());
    painter->drawText(nameBaseline(metrics), m_description);
    painter->restore();
}
