#pragma once

#include "core_global.h"
#include "shapes/customphysicsitem.h"

class QDataStream;

// An incline plane: the slope from beginPos down to a fixed corner at
// (50, 100) and the floor from the corner to endPos, both thick black
// lines; beginPos and endPos carry red handles and follow the pointer
// without limits. Item coordinates, y down. Drawn with fixed pens.
class CORE_EXPORT CustomInclinePlaneItem : public CustomPhysicsItem
{
    Q_OBJECT
public:
    static constexpr double EndGrabDistance = 10;
    static constexpr double BeginGrabDistance = 15;

    // beginPos (0, 0), endPos (200, 100).
    explicit CustomInclinePlaneItem(QGraphicsItem *parent = nullptr);
    // No parent, a new id; the drag state is not copied.
    explicit CustomInclinePlaneItem(const CustomInclinePlaneItem &other);
    ~CustomInclinePlaneItem() override;

    // Where slope and floor meet; never changes and is not stored.
    QPointF cornerPos() const;
    QPointF beginPos() const;
    // Plain: no new rectangle, no repaint.
    void setBeginPos(const QPointF &pos);
    QPointF endPos() const;
    void setEndPos(const QPointF &pos);
    // The box of the three points widened by 15; the argument is not used.
    void setRect(const QRectF &rect);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    // A rectangle Variant from beginPos to endPos.
    void changeShape(const Variant &value) override;

    friend CORE_EXPORT QDataStream &writeInclinePlaneItem(QDataStream &stream, CustomInclinePlaneItem *item);
    friend CORE_EXPORT QDataStream &readInclinePlaneItem(QDataStream &stream, CustomInclinePlaneItem *item);

private:
    enum Handle { NoHandle, BeginHandle, EndHandle };

    bool grabHandle(const QPointF &press) override;
    bool dragStep(const QPointF &p) override;
    void dragFinished() override;
    Variant shapeValue() const override;

    QPointF m_cornerPos{50, 100};
    QPointF m_beginPos{0, 0};
    QPointF m_endPos{200, 100};
    QPointF m_pressPoint;
    Handle m_dragged = NoHandle;
};

// Body: id, z, pos, beginPos, endPos, transform, effect field.
CORE_EXPORT QDataStream &writeInclinePlaneItem(QDataStream &stream, CustomInclinePlaneItem *item);
// Reads every field first and applies nothing when one is unusable.
CORE_EXPORT QDataStream &readInclinePlaneItem(QDataStream &stream, CustomInclinePlaneItem *item);
