#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"
#include "shapes/shapetypes.h"

class QDataStream;

// A school solid drawn as a flat oblique picture computed from one drag
// point: the silhouette filled with the item's brush and outlined with its
// pen, visible edges in the pen, hidden edges in a dotted copy of it.
// Item coordinates: the origin is where the drag began (the page places the
// item at the press point), y points down. Has no meta-object of its own.
class CORE_EXPORT CustomSolidFigureItem : public CustomAbstractItem
{
public:
    // The record reader's constructor; the solid starts as an ellipsoid.
    explicit CustomSolidFigureItem(QGraphicsItem *parent = nullptr);
    CustomSolidFigureItem(SolidFigureType type, QGraphicsItem *parent);
    // No parent, a new id; the first point is (0, 0) and the brush file empty.
    explicit CustomSolidFigureItem(const CustomSolidFigureItem &other);
    ~CustomSolidFigureItem() override;

    SolidFigureType solidFigureType() const;
    // Values outside the enumeration are kept and saved, and draw nothing.
    void setSolidFigureType(SolidFigureType type);
    QPointF firstPos() const;
    void setFirstPos(const QPointF &pos);
    QPointF lastPos() const;
    // Stores the drag point exactly and makes the figure rectangle the
    // normalised box between the origin and it; a NaN coordinate keeps the
    // rectangle as it was.
    void setLastPos(const QPointF &pos);
    QRectF rect() const;
    // Stored as given, not normalised.
    void setRect(const QRectF &rect);

    // The figure rectangle widened by the whole integer pen width.
    QRectF boundingRect() const override;
    // The whole figure rectangle, stroked with the pen.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    bool supportsExtension(Extension extension) const override;
    void setExtension(Extension extension, const QVariant &variant) override;
    QVariant extension(const QVariant &variant) const override;

    friend CORE_EXPORT QDataStream &writeSolidFigureItem(QDataStream &stream, CustomSolidFigureItem *item);
    friend CORE_EXPORT QDataStream &readSolidFigureItem(QDataStream &stream, CustomSolidFigureItem *item);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    void paintEllipsoid(QPainter *painter);
    void paintTprism(QPainter *painter);
    void paintOctahedron(QPainter *painter);
    void paintTaper(QPainter *painter);
    void paintDihedron(QPainter *painter);
    void paintCuboid(QPainter *painter);
    void paintCylinder(QPainter *painter);
    void paintTetrahedron(QPainter *painter);

private:
    // The drawings work on the drag and first points cut toward zero.
    struct Grid;
    Grid grid() const;
    QPen dottedPen() const;

    QRectF m_rect;
    QPointF m_lastPos;
    QPointF m_firstPos;
    SolidFigureType m_solidFigureType = SolidFigureTypeEllipsoid;
};

// Body of the item record: id, type, z, pos, drag point, first point, rect,
// pen, brush, brush file, opacity, transform, erase regions, effect field.
CORE_EXPORT QDataStream &writeSolidFigureItem(QDataStream &stream, CustomSolidFigureItem *item);
// Reads every field first and applies nothing when one is unusable.
CORE_EXPORT QDataStream &readSolidFigureItem(QDataStream &stream, CustomSolidFigureItem *item);
