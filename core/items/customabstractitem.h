#pragma once

#include "core_global.h"
#include "items/pointinfo.h"
#include "items/qgraphicsobjectex.h"

#include <QBrush>
#include <QPen>
#include <QPixmap>
#include <QRegion>
#include <QStack>
#include <QTransform>
#include <QUuid>

class CustomGroupItem;
class QGraphicsSceneMouseEvent;
class QGraphicsSceneContextMenuEvent;
class QTimer;
class ToolItemPrivate;
class Variant;

enum LinkType {
    LinkTypeExternal = 0,
    // The link text names a page of the host.
    LinkTypePage = 1
};

// Base of every page item: identity, link, lock, pen and brush, the bounds
// cache, the pixel-erase region, creation times and the operations the
// selection handles call. Items are hidden, not deleted, when they leave a
// page, so undo can bring them back.
class CORE_EXPORT CustomAbstractItem : public QGraphicsObjectEx
{
    Q_OBJECT
    friend class ToolItemPrivate;

public:
    explicit CustomAbstractItem(QGraphicsItem *parent = nullptr);
    ~CustomAbstractItem() override;

    // A locked item cannot be moved or transformed by the user.
    virtual void lock(bool b);
    virtual bool locked() const;
    virtual void setLink(const QString &link, const LinkType &type);
    // Keeps the link type.
    virtual void setLink(const QString &link);
    virtual QString link() const;
    virtual LinkType linkType() const;
    virtual void setId(const QUuid &id);
    virtual QUuid id() const;
    virtual void setPosBeforeMoved(const QPointF &pos);
    virtual QPointF posBeforeMoved() const;
    virtual QPen pen() const;
    // A translucent pen colour becomes an opacity effect of the whole item
    // and the pen itself opaque.
    virtual void setPen(const QPen &pen);
    virtual QBrush brush() const;
    virtual void setBrush(const QBrush &brush);
    // The group this item belongs to: its parent when that is a group item,
    // else null. Hides QGraphicsItem::group(), which a call through a
    // QGraphicsItem pointer still reaches.
    CustomGroupItem *group() const;

    // Handle callbacks; the handles forward their input here, so a class
    // that overrides one gets its own behaviour from the handle.
    virtual void horLeftScaleWithMouseEvent(QGraphicsSceneMouseEvent *event);
    virtual void horLeftScaleWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points);
    virtual void horRightScaleWithMouseEvent(QGraphicsSceneMouseEvent *event);
    virtual void horRightScaleWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points);
    virtual void verTopScaleWithMouseEvent(QGraphicsSceneMouseEvent *event);
    virtual void verTopScaleWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points);
    virtual void verBottomScaleWithMouseEvent(QGraphicsSceneMouseEvent *event);
    virtual void verBottomScaleWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points);
    virtual void scaleWithMouseEvent(QGraphicsSceneMouseEvent *event);
    virtual void scaleWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points);
    virtual void rotateWithMouseEvent(QGraphicsSceneMouseEvent *event);
    virtual void rotateWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points);
    virtual void popMenuWithMouseEvent(QGraphicsSceneMouseEvent *event);
    virtual void popMenuWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points);
    virtual void openLinkWithMouseEvent(QGraphicsSceneMouseEvent *event);
    virtual void openLinkWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points);

    // Creates the selection frame and handles; they follow the item's
    // selection, visibility, geometry and scene from then on.
    virtual void installToolItem();
    // True once the item has reported its own creation to its page's
    // recorder (a polygon does when its drawing ends): inserting it then
    // records no second creation.
    virtual bool reportedCreation() const { return false; }
    virtual void setTranformBeforeChanged(const QTransform &transform);
    virtual qint64 beginCreatedTime() const;
    virtual qint64 endCreatedTime() const;
    virtual void resetEndCreatedTime();
    // Shape items that a drag reshapes override it.
    virtual void changeShape(const Variant &value);

    // Kinds the pixel eraser leaves alone answer false; erase and
    // restorErase then change nothing.
    virtual bool isPixelErasable() const { return true; }
    // Pixel erase; points in scene coordinates, width in scene units. The
    // erased area is kept as one region in item coordinates.
    virtual void erase(const QList<QPointF> &points, double width);
    virtual void erase(const QRegion &region);
    // Takes the footprint of an erase stroke out of the erased area.
    virtual void restorErase(const QList<QPointF> &points, double width);
    virtual QPixmap fastCatchPixmap() const;
    virtual QStack<QRegion> eraseRegion() const;
    // Puts a saved erase state back exactly (undo of a pixel erase). Classes
    // with a cache picture override it to refresh the picture.
    virtual void setEraseRegion(const QStack<QRegion> &regions);

    // Writes the item's record (type and body).
    virtual void tempSave(QDataStream &stream);

    // Touch points that concern the item, from the page's input dispatch:
    // one finger drags (and may glide or drop on the recycle bin), two
    // fingers scale and rotate.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

    // Null until installToolItem().
    ToolItemPrivate *toolItemPrivate() const;
    bool toolItemInstalled() const;

    QString brushFile() const;
    void setBrushFile(const QString &file);

    QPainterPath shape() const override;
    bool isObscuredBy(const QGraphicsItem *item) const override;
    QPainterPath opaqueArea() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;

signals:
    // Declared for applications; the library never emits them.
    void itemChanged();
    void stopInertiaMove_signal(QPointF);

protected slots:
    // The clone handle's release: a copy whose top-left corner lands on the
    // scene point p.
    virtual void cloneSelf(const QPointF &p);
    virtual void removeFromWorkspace();
    virtual void unlock();
    virtual void inertiaMove();
    virtual void ungroup();

protected:
    // The brush with its gradient fitted to the bounds cache rectangle.
    QBrush fitBrush() const;
    // Region an erase stroke covers, in item coordinates; empty for no
    // points or non-finite input.
    QRegion eraseFootprint(const QList<QPointF> &points, double width) const;

    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    // Called when the item loses the mouse grab (QEvent::UngrabMouse).
    virtual void ungrabMouseEvent(QEvent *event);
    bool sceneEvent(QEvent *event) override;

    // Drag track: keeps the last five samples (scene point, monotonic ms).
    void appendTrack(const QPointF &scenePos, qint64 time);
    // Starts the glide when the track shows a fast enough drag; always
    // empties the track.
    bool startInertiaMove();
    // Ends the glide and records the whole move as one undo step.
    void stopInertiaMove();
    // Whether a glide is running; false for an item that never glided.
    bool gliding() const;
    // The glide's timer, made at the first glide: a page holds thousands
    // of items that never glide.
    QTimer *inertiaTimer();
    // Handle drags; points in scene coordinates. side: 0 left, 1 right,
    // 2 top, 3 bottom edge.
    void horScaleSelf(const QPointF &last, const QPointF &current, int side);
    void scaleSelf(const QPointF &last, const QPointF &current);
    void rotateSelf(const QPointF &last, const QPointF &current);

    QUuid m_id;
    QString m_link;
    LinkType m_linkType = LinkTypeExternal;
    QPen m_pen;
    QBrush m_brush;
    QString m_brushFile;
    bool m_locked = false;
    bool m_toolItemInstalled = false;
    QPointF m_posBeforeMoved;
    QTransform m_transformBeforeChanged;
    GraphicsItemFlags m_savedFlags;
    // Whether m_savedFlags still waits to be put back after a press.
    bool m_flagsSaved = false;
    ToolItemPrivate *m_toolItemPrivate = nullptr;
    // Item coordinates; classes whose bounds follow their drawing fill it
    // lazily in boundingRect() and empty it on every geometry change.
    QRectF *m_boundingRect = nullptr;
    qint64 m_beginCreatedTime = 0;
    qint64 m_endCreatedTime = 0;
    QStack<QRegion> m_eraseRegion;
    QList<_PointInfo> m_track;
    double m_glideDirection = 0;
    double m_glideWidth = 0;
    double m_glideTime = 0;
    double m_glideStep = 0;
    QTimer *m_inertiaTimer = nullptr;
    static constexpr int InertiaIntervalMs = 40;

    // Touch building blocks for classes that route touch their own way.
    // Pushes one move step from the position before move when the item moved.
    void pushMoveCommand();
    // Sends the item back and hides it when the point lies on the recycle
    // bin; true when it did.
    bool dropOnRecycleBin(const QPoint &screenPos);
    void recordMove(const QPointF &pos);
    // Whether two fingers' states make a pinch step: both moved, or one
    // moved while the other stayed.
    static bool isPinchStep(const QTouchEvent::TouchPoint &a, const QTouchEvent::TouchPoint &b);
    // One two-finger step: scale and turn about the bounds' centre; a step
    // that cannot be computed (fingers on one spot) changes nothing.
    void pinchStep(const QTouchEvent::TouchPoint &a, const QTouchEvent::TouchPoint &b);
    // Ends a handle drag or pinch: optional snap, one undo step.
    void commitTransform(bool snap);

private:
    enum HandleOperation { HandleLeft, HandleRight, HandleTop, HandleBottom, HandleCorner, HandleRotate };

    void openLink();
    void restoreSavedFlags();
    // Turns the top edge onto a nearby axis; true when it turned.
    bool applyRotationSnap();
    // Applies a transform step about an item point when it stays finite.
    bool transformAbout(const QPointF &fixed, double sx, double sy, double angle);
    void runHandleOperation(HandleOperation op, const QPointF &last, const QPointF &current);
    void handleMouse(QGraphicsSceneMouseEvent *event, HandleOperation op);
    void handleTouch(const QList<QTouchEvent::TouchPoint> &points, HandleOperation op, bool snap);
    // Shows the handles again when they are on screen, to match a changed
    // lock or link.
    void refreshToolItems();
};
