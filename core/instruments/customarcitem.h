#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

#include <QPainterPath>

class QDataStream;

// The page item a protractor or compasses stroke leaves: an arc, a sector
// (the arc closed by its radii) or an angle (the two radii alone), kind
// ArcType. Geometry in item coordinates: the ellipse rectangle's top-left
// and its extent (width, height; negative components count by their
// magnitude), angles in degrees counter-clockwise with y up, as
// QPainterPath::arcTo takes them. The plain setters store a field only;
// setArc() stores all five and rebuilds the outline used for the bounds
// and the hit shape.
class CORE_EXPORT CustomArcItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    explicit CustomArcItem(QGraphicsItem *parent = nullptr);
    // No parent, a new id, no brush file; the erase regions are copied.
    explicit CustomArcItem(const CustomArcItem &other);
    ~CustomArcItem() override;

    void setArc(const QPointF &topLeft, const QPointF &extent, double startAngle, double sweepLength, int type);

    QPointF rectTopLeft() const { return m_rectTopLeft; }
    void setRectTopLeft(const QPointF &p) { m_rectTopLeft = p; }
    // The extent, named after the second point setArc() takes.
    QPointF rectBottomRight() const { return m_extent; }
    void setRectBottomRight(const QPointF &p) { m_extent = p; }
    double startAngle() const { return m_startAngle; }
    void setStartAngle(double a) { m_startAngle = a; }
    double sweepLength() const { return m_sweepLength; }
    void setSweepLength(double a) { m_sweepLength = a; }
    int arcType() const { return m_arcType; }
    void setArcType(int type) { m_arcType = type; }
    QPainterPath path() const { return m_path; }

    // The outline's bounds grown by half the integer pen width.
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

private:
    QRectF ellipseRect() const;

    QPointF m_extent;
    QPointF m_rectTopLeft;
    double m_startAngle = 0;
    double m_sweepLength = 0;
    int m_arcType = 0;
    QPainterPath m_path;
};

CORE_EXPORT QDataStream &writeArcItem(QDataStream &stream, CustomArcItem *item);
// Reads the body checked field by field; the item is untouched when a field
// fails. A brush file is loaded only when it names a picture that passes
// the record loader's checks.
CORE_EXPORT QDataStream &readArcItem(QDataStream &stream, CustomArcItem *item);
