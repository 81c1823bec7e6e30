/*
 * Draws one bar of a histogram, flat or as a box showing its front, right side and top, with the
 * value above it and the name below. The setters store what they are given, and paint() works out
 * the texts and their places anew, so the setters can be called in any order. Two rectangles in
 * item coordinates drive the geometry: the front face, and the back face, which shapes the outline
 * and the drawing only in 3D but counts for the bounding rectangle in both modes.
 */
#include "content/customhistogramitemelement.h"

#include "items/itemgeometry.h"
#include "items/paintguard.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

CustomHistogramItemElement::CustomHistogramItemElement(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
}

CustomHistogramItemElement::~CustomHistogramItemElement() = default;

void CustomHistogramItemElement::setRect(const QRectF &front, const QRectF &back)
{
    // The scene has to hear of the change while boundingRect() still gives the old area, so this
    // comes before the faces are stored.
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
    m_value = value;
    update();
}

void CustomHistogramItemElement::enable3D(bool enable)
{
    prepareGeometryChange();
    m_enable3D = enable;
    update();
}

void CustomHistogramItemElement::setDescription(const QString &description)
{
    m_description = description;
}

QRectF CustomHistogramItemElement::boundingRect() const
{
    // Width and height are the far edges themselves, not their distance
    // from x and y: that reaches the name under the bar as well.
    const double x = qMin(m_front.x(), m_back.x());
    const double y = qMin(m_front.y(), m_back.y());
    *m_boundingRect = QRectF(x, y, qMax(m_front.right(), m_back.right()),
                             qMax(m_front.bottom(), m_back.bottom()));
    return *m_boundingRect;
}

// The 3D outline is the hexagon around the three visible faces. It fits a back face shifted up and
// to the right, whose bottom left corner is hidden and so left out.
QPainterPath CustomHistogramItemElement::shape() const
{
    QPainterPath path;
    if (m_enable3D) {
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
    const QPolygonF faces[] = {
        QVector<QPointF>{m_front.topLeft(), m_front.topRight(), m_front.bottomRight(), m_front.bottomLeft()},
        QVector<QPointF>{m_front.topRight(), m_back.topRight(), m_back.bottomRight(), m_front.bottomRight()},
        QVector<QPointF>{m_back.topLeft(), m_back.topRight(), m_front.topRight(), m_front.topLeft()},
    };
    for (const QPolygonF &face : faces) {
        QPainterPath path;
        path.addPolygon(face);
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
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(m_color);
    if (m_enable3D)
        draw3D(painter);
    else
        draw2D(painter);

    const int fontHeight = painter->fontMetrics().height();
    painter->setFont(QApplication::font());
    const QFontMetrics metrics(QApplication::font());
    QString valueText;
    // Six significant digits keep the text short: 1234567 becomes 1.23457e+06.
    valueText.setNum(m_value, 'g', 6);
    // Centres the text on the front face: on a bar 40 wide, a text 24 wide starts 8 in, and one 60
    // wide starts at -10 and hangs over both sides.
    const double offset = (m_front.width() - metrics.horizontalAdvance(valueText)) * 0.5;
    // In 3D the topmost edge belongs to the back face, so the value moves there with it.
    const QPointF top = m_enable3D ? m_back.topLeft() : m_front.topLeft();
    painter->drawText(QPointF(top.x() + offset, top.y()), valueText);
    painter->drawText(QPointF(m_front.x() + (m_front.width() - metrics.horizontalAdvance(m_description)) * 0.5,
                              m_front.y() + m_front.height() + fontHeight),
                      m_description);
    painter->restore();
}
