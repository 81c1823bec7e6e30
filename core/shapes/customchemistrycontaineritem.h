#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"
#include "shapes/shapetypes.h"

class QDataStream;

// A glass vessel of the chemistry lessons: a black outline in a rectangle of
// the kind's default size, holding a translucent blue liquid whose surface
// the user drags with the mouse or one finger. The surface stays level on
// the page however the vessel is turned. Item coordinates: the rectangle's
// top-left corner is the origin after setDefaultRect(); the solution height
// is the distance from the rectangle's top down to the surface.
class CORE_EXPORT CustomChemistryContainerItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    explicit CustomChemistryContainerItem(ChemistryContainerType type = ChemistryContainerTypeBeaker,
                                          QGraphicsItem *parent = nullptr);
    // No parent, a new id; the drag state is not copied.
    explicit CustomChemistryContainerItem(const CustomChemistryContainerItem &other);
    ~CustomChemistryContainerItem() override;

    // The default width and height of a kind; other values get the beaker's.
    static QSizeF defaultSize(int type);

    ChemistryContainerType chemistryContainerType() const;
    // Stores the kind only; setDefaultRect() follows it.
    void setChemistryContainerType(ChemistryContainerType type);
    qreal solutionHeight() const;
    // Stored as given: no clamp, no repaint.
    void setSolutionHeight(qreal height);
    qreal maximumSolutionHeight() const;
    qreal minimumSolutionHeight() const;
    bool isDragging() const;
    QRectF rect() const;
    // (0, 0, w, h) of the kind; limits 0 and h - 6, level two thirds down.
    void setDefaultRect();
    // The limits and level follow the new height as in setDefaultRect().
    void setRect(const QRectF &rect);

    // The rectangle grown by 1 on every side, also kept in the bounds cache.
    QRectF boundingRect() const override;
    // The cached bounds stroked with the item's pen.
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    bool supportsExtension(Extension extension) const override;
    void setExtension(Extension extension, const QVariant &variant) override;
    QVariant extension(const QVariant &variant) const override;

    // Sets the solution height from the value read as a real; undo, redo and
    // the player call it.
    void changeShape(const Variant &value) override;
    // The pixel eraser leaves a vessel alone.
    void erase(const QList<QPointF> &points, double width) override;
    void erase(const QRegion &region) override;
    void restorErase(const QList<QPointF> &points, double width) override;

    // One finger on the surface drags the level; otherwise the base's
    // move and pinch.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

    void drawBeaker(QPainter *painter);
    void drawFlask(QPainter *painter);
    void drawMesscylinder(QPainter *painter);
    void drawTesttube(QPainter *painter);
    void drawConicalbeaker(QPainter *painter);
    void drawSink(QPainter *painter);
    void drawLongNeckFunnel(QPainter *painter);
    void drawDistillationFlask(QPainter *painter);
    void drawPharmacyBeaker(QPainter *painter);
    void drawFunnel(QPainter *painter);
    void drawRetort(QPainter *painter);
    void drawVolumetricFlask(QPainter *painter);
    void drawSetOfCylinders(QPainter *painter);
    void drawUTesttube(QPainter *painter);
    void drawDropper(QPainter *painter);
    // Fills the part of vessel (item coordinates) below the horizontal on
    // the page through surfacePoint (scene coordinates).
    void drawSolution(QPainter *painter, const QPointF &surfacePoint, const QPainterPath &vessel);

    // The outline of the kind in item coordinates (the tube for the dropper,
    // which bounds its liquid); empty for an unknown kind.
    QPainterPath vesselOutline() const;

    friend CORE_EXPORT QDataStream &writeChemistryContainerItem(QDataStream &stream,
                                                                CustomChemistryContainerItem *item);
    friend CORE_EXPORT QDataStream &readChemistryContainerItem(QDataStream &stream, CustomChemistryContainerItem *item);

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    // Whether an item-coordinate y lies in the grab band around the surface.
    bool onSurface(double y) const;
    void beginLevelDrag();
    void moveLevel(double delta);
    // Flags back, then one undo step and one record group for the drag.
    void endLevelDrag();
    // Draws the outline, then the liquid below the surface.
    void drawVessel(QPainter *painter, const QPainterPath &outline);
    QPointF surfaceScenePoint() const;

    ChemistryContainerType m_type = ChemistryContainerTypeBeaker;
    QRectF m_rect;
    double m_solutionHeight = 0;
    bool m_dragging = false;
    double m_heightAtPress = 0;
    double m_maxHeight = 0;
    double m_minHeight = 0;
    GraphicsItemFlags m_dragSavedFlags;
};

// Body of the item record: id, type, solution height, z, pos, transform,
// effect field. The rectangle comes back from the type.
CORE_EXPORT QDataStream &writeChemistryContainerItem(QDataStream &stream, CustomChemistryContainerItem *item);
// Reads every field first and applies nothing when one is unusable.
CORE_EXPORT QDataStream &readChemistryContainerItem(QDataStream &stream, CustomChemistryContainerItem *item);
