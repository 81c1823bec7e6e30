#pragma once

#include "items/customabstractitem.h"
#include "items/customitemtype.h"

#include <QStringList>

// A plain page item for tests: fixed bounds, filled with its brush (red by
// default) except where it was pixel-erased (and only where the paint guard
// allows), selectable, movable and telling geometry changes. Its
// handle callbacks log what reached them.
class TestItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    static constexpr int Type = CustomItemTypeEllipse;

    explicit TestItem(const QRectF &bounds = QRectF(0, 0, 100, 50), QGraphicsItem *parent = nullptr);
    // The copy constructor the copy factory calls: no parent, a new id.
    explicit TestItem(TestItem *source);

    // Makes copyCustomItem and the record writer know this class.
    static void registerKind();

    int type() const override;
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void rotateWithMouseEvent(QGraphicsSceneMouseEvent *event) override;
    void rotateWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points) override;
    void scaleWithMouseEvent(QGraphicsSceneMouseEvent *event) override;
    void horLeftScaleWithMouseEvent(QGraphicsSceneMouseEvent *event) override;
    void popMenuWithMouseEvent(QGraphicsSceneMouseEvent *event) override;
    void openLinkWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

    QStringList calls;
    int paints = 0;

    // Open the protected slots and helpers to tests.
    using CustomAbstractItem::cloneSelf;
    using CustomAbstractItem::contextMenuEvent;
    using CustomAbstractItem::eraseFootprint;
    using CustomAbstractItem::fitBrush;
    using CustomAbstractItem::removeFromWorkspace;
    using CustomAbstractItem::unlock;
};
