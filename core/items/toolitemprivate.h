#pragma once

#include "core_global.h"

#include <QList>
#include <QObject>
#include <QGraphicsScene>
#include <QPointer>

class BoundingRectItem;
class CustomAbstractItem;
class CustomToolItem;
class QGraphicsItem;
class QGraphicsScene;
class QTimer;

// The selection frame and the twelve handles of one item. They are top-level
// items of the owner's scene (never children, so the owner's scale does not
// reach them), shown, faded and re-placed by the owner.
class CORE_EXPORT ToolItemPrivate : public QObject
{
    Q_OBJECT
public:
    enum Handle {
        Rotate,
        CornerScale,
        LeftScale,
        RightScale,
        TopScale,
        BottomScale,
        Tool,
        Lock,
        Group,
        Delete,
        Clone,
        Link,
        HandleCount
    };

    explicit ToolItemPrivate(CustomAbstractItem *owner);
    ~ToolItemPrivate() override;

    // show: the set that fits the owner's state at full opacity (fade is
    // then ignored); otherwise hide everything at once, or start the fade.
    void showToolItems(bool show, bool fade);
    // Re-places the frame and the handles from the owner's geometry.
    void layoutToolItems();

    // The frame, then the handles in the order they join a scene; items a
    // scene already deleted are left out.
    QList<QGraphicsItem *> toolItems() const;
    void addToScene(QGraphicsScene *scene);
    void removeFromScene(QGraphicsScene *scene);

    CustomAbstractItem *owner() const;
    // Null until the tool items are made (when first shown or asked for by
    // handle()).
    BoundingRectItem *frame() const;
    // Makes the tool items when they do not exist yet.
    CustomToolItem *handle(Handle which) const;
    QTimer *fadeTimer() const;
    int fadeDuration() const;
    // Starts the fade the owner asks for when it is deselected.
    void startFade();

    // For an item that can no longer be selected on its own (a group
    // member): its frame and handles go at once and a running fade ends.
    // An item without a set gets none.
    static void hideNow(CustomAbstractItem *item);
    // Re-places the frame and handles of an item whose bounds changed
    // without a move (a group that gained or lost a member); an item
    // without a set gets none.
    static void relayout(CustomAbstractItem *item);

public slots:
    // One fade step.
    void animationHide();

private:
    friend class BoundingRectItem;
    void frameDestroyed();
    void makeToolItems();
    void setOpacityAndShow(const QList<Handle> &handles);
    QList<Handle> unlockedSet() const;
    bool ownerIsGroup() const;

    CustomAbstractItem *m_owner;
    BoundingRectItem *m_frame = nullptr;
    QPointer<CustomToolItem> m_handles[HandleCount];
    QTimer *m_fadeTimer = nullptr;
    // The scene the tool items belong in, remembered until they are made.
    QPointer<QGraphicsScene> m_scene;
    bool m_made = false;
    int m_fadeDuration = 500;
};
