#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"
#include "shapes/shapetypes.h"

#include <QPolygonF>

class QDataStream;
class QGraphicsEllipseItem;
class QGraphicsLineItem;

// A closed polygon of straight edges, outlined with the item's pen and
// filled with its brush, that can show its angles and side lengths and its
// inscribed and circumscribed circles. Free polygons are clicked vertex by
// vertex, the other kinds spanned by one drag (the page's polygon tool
// drives setStartPoint, drawPolygon and endDraw); in the select tool the
// mouse or one finger drags single vertices. Item coordinates; the tools
// place the item so that they coincide with scene coordinates.
class CORE_EXPORT CustomPolygonItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    explicit CustomPolygonItem(PolygonType type = PolygonTypeFree, QGraphicsItem *parent = nullptr);
    // No parent, a new id, no drawing in progress; the fill rule and the
    // brush file are not copied.
    explicit CustomPolygonItem(const CustomPolygonItem &other);
    ~CustomPolygonItem() override;

    QPolygonF polygon() const;
    // An equal list changes nothing.
    void setPolygon(const QPolygonF &polygon);
    Qt::FillRule fillRule() const;
    void setFillRule(Qt::FillRule rule);
    PolygonType polygonType() const;

    void setShowPlanedSignal(bool show);
    bool isShowPlanedSignal() const;
    void setShowIncircle(bool show);
    bool isShowIncircle() const;
    void setShowExcircle(bool show);
    bool isShowExcircle() const;
    // The circumscribed circle (item coordinates), kept for the bounds and
    // the record; plain accessors.
    QPointF center() const;
    void setCenter(const QPointF &center);
    double r() const;
    void setR(double r);

    // The pen also widens the circles, so the bounds follow it.
    void setPen(const QPen &pen) override;

    // Drawing; scene points.
    void setStartPoint(const QPointF &scenePoint);
    void drawPolygon(const QPointF &scenePoint);
    // Ends one press-drag-release; true once the polygon is complete, which
    // it reports to its page's recorder itself.
    bool endDraw(const QPointF &scenePoint);
    // Completes a free polygon still being drawn: the pointer's last spot
    // becomes its last vertex.
    void endDraw();
    bool isDrawing() const;
    bool isDragging() const;

    // Whether the polygon has an inscribed, resp. circumscribed circle: a
    // triangle, or a rectangle-kind polygon whose sides qualify. A failing
    // test clears the matching show flag.
    bool isInCircleEnable();
    bool isExCircleEnable();
    // Whether the circumscribed circle is drawn (and so bounds the item).
    bool isExcircleDrawn() const;
    void drawInCircer(QPainter *painter);
    void drawExcircle(QPainter *painter);
    double calcDegree(const QPointF &vertex, const QPointF &a, const QPointF &b) const;

    // The circumscribed circle's square when it is drawn; otherwise the
    // vertex box (pen width 0) or the stroked outline's control box.
    QRectF boundingRect() const override;
    // A selected polygon takes presses anywhere in its box.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;
    // Once endDraw has reported the polygon to a recorder.
    bool reportedCreation() const override;

    // One finger on a vertex drags it in the select tool; otherwise the
    // base's move and pinch.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

    friend CORE_EXPORT QDataStream &writePolygonItem(QDataStream &stream, CustomPolygonItem *item);
    friend CORE_EXPORT QDataStream &readPolygonItem(QDataStream &stream, CustomPolygonItem *item);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // A rectangle-kind quad on the page is a square (all sides equal), or
    // a rectangle when opposite is set (opposite sides equal); both need
    // equal diagonals.
    bool sidesQualify(bool opposite) const;
    // The circle tests without their side effect on the show flags.
    bool circleOffered(bool circumscribed) const;
    // Recomputes whether the circumscribed circle is drawn and where, before
    // any bounds change, and lays the handles out again.
    void refreshGeometry();
    void layoutHandles();
    // The first vertex closer than the grab distance, or -1.
    int vertexAt(const QPointF &itemPoint) const;
    void beginVertexDrag(int index);
    void moveVertex(const QPointF &itemPoint);
    void endVertexDrag();
    QGraphicsLineItem *newRubberBand(const QPointF &from);
    // Vertices of a free drawing: the start point and the ends of the fixed
    // edges, then the rubber band's end when withRubberBand; the children
    // are deleted.
    QPolygonF takeDrawing(bool withRubberBand);
    void reportCreation();
    void drawMarks(QPainter *painter);

    QPolygonF m_polygon;
    Qt::FillRule m_fillRule = Qt::OddEvenFill;
    QGraphicsLineItem *m_rubberBand = nullptr;
    QGraphicsEllipseItem *m_startMarker = nullptr;
    // The fixed edges in the order they were drawn.
    QList<QGraphicsLineItem *> m_edges;
    QPointF m_startPoint;
    PolygonType m_type = PolygonTypeFree;
    bool m_showPlanedSignal = false;
    bool m_dragging = false;
    int m_draggedVertex = -1;
    GraphicsItemFlags m_dragSavedFlags;
    bool m_showIncircle = false;
    bool m_showExcircle = false;
    bool m_reportedCreation = false;
    QPointF m_center;
    double m_r = 0;
    bool m_excircleDrawn = false;
    // What the angle and side marks cover; null while they are off.
    QRectF m_marksRect;
};

// Body of the item record: id, pen, brush, brush file, z, opacity, pos,
// transform, vertices, circle centre and radius, the three show flags, the
// erase regions and the effect field. The kind, fill rule, lock and link are
// not stored: a polygon reads back as a free one.
CORE_EXPORT QDataStream &writePolygonItem(QDataStream &stream, CustomPolygonItem *item);
// Reads every field first and applies nothing when one is unusable.
CORE_EXPORT QDataStream &readPolygonItem(QDataStream &stream, CustomPolygonItem *item);
