#pragma once

#include "items/customabstractitem.h"
#include "items/customitemtype.h"

class QDataStream;

// Binds page items so that they are selected, moved, transformed, copied,
// stored and removed as one. Members become child items; entering and
// leaving the group never moves a member on screen. The group draws nothing
// and its bounds are the union of its members'.
class CORE_EXPORT CustomGroupItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    explicit CustomGroupItem(QGraphicsItem *parent = nullptr);
    // Deep copy: new copies of the members, without parent, with a new id.
    explicit CustomGroupItem(const CustomGroupItem &other);
    ~CustomGroupItem() override;

    void addToGroup(CustomAbstractItem *item);
    void removeFromGroup(CustomAbstractItem *item);
    void removeAllFromGroup();

    // The members in the order they were added. Hides QGraphicsItem's
    // childItems(), which also lists children that are not members; call
    // through a QGraphicsItem pointer to get Qt's.
    QList<CustomAbstractItem *> childItems() const;
    // Group-local position of each member when it was added; removals keep
    // their entries.
    QList<QPointF> posList() const;

    void setPen(const QPen &pen) override;
    void setBrush(const QBrush &brush) override;
    // A Double or Float sets the pen width, a Color its colour, an Int its
    // style; every member's setPen runs whatever the type.
    void setPenVariant(const QVariant &value);

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

public slots:
    void ungroup() override;

signals:
    // The group's transform changed; relayed through nested groups.
    void transformHasChanged();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    // The transform that keeps an item's placement once it sits at pos
    // under its new parent, given its transform t to that parent.
    static QTransform placementTransform(const QGraphicsItem *item, const QTransform &t, const QPointF &pos);

    QList<CustomAbstractItem *> m_members;
    QList<QPointF> m_posList;
};

// The group's record body: id, z, opacity, position, transform, effect
// field, member count and the members' complete records.
CORE_EXPORT QDataStream &writeGroupItem(QDataStream &stream, CustomGroupItem *group);
// Reads the members while the group still has no placement of its own, so
// each keeps the group-local placement it was written with.
CORE_EXPORT QDataStream &readGroupItem(QDataStream &stream, CustomGroupItem *group);
