/*
 * Builds, places, shows and fades the frame and handles around one page item. Nothing is built
 * until showToolItems(true) or handle() calls makeToolItems(); before that, addToScene() only
 * remembers the scene for it. Frame and handles are top-level scene items, not children of the
 * owner, so layoutToolItems() maps the owner's geometry to the scene and has to run again when
 * that geometry changes. A fade is a chain of single-shot timer ticks: startFade() arms the timer,
 * and animationHide() lowers the opacity and arms it again until the frame is transparent.
 */
#include "items/toolitemprivate.h"

#include "items/boundingrectitem.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "items/customtoolitem.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QPixmap>
#include <QTimer>

namespace {
// Handle pictures are decoded once and shared by the handles of every item.
QImage handleImage(const char *resource)
{
    // The five scale handles name the same resource: the first decodes it, the other four get
    // implicitly shared copies. A picture that fails to load is kept as a null image and not tried
    // again.
    static QHash<QByteArray, QImage> images;
    const QByteArray key(resource);
    auto it = images.constFind(key);
    if (it == images.constEnd())
        it = images.insert(key, QImage(QString::fromLatin1(resource)));
    return *it;
}

// Frame and handles share this value. Among equal z values a scene stacks by insertion order, so
// the frame, which joins first, lies under the handles.
constexpr qreal HandleZ = 5.0;

// The order in which frame and handles join a scene (frame first).
// clang-format off
const ToolItemPrivate::Handle SceneOrder[] = {
    ToolItemPrivate::CornerScale, ToolItemPrivate::LeftScale, ToolItemPrivate::RightScale,
    ToolItemPrivate::TopScale,    ToolItemPrivate::BottomScale, ToolItemPrivate::Rotate,
    ToolItemPrivate::Tool,        ToolItemPrivate::Delete,    ToolItemPrivate::Clone,
    ToolItemPrivate::Lock,        ToolItemPrivate::Group,     ToolItemPrivate::Link};
// clang-format on

struct HandleSpec
{
    ToolItemPrivate::Handle which;
    const char *icon;
    // Null for handles that work through signals. makeToolItems() tests only this pointer before
    // passing both on, so the two handlers are given or left out as a pair.
    CustomToolItem::MouseHandler mouse;
    CustomToolItem::TouchHandler touch;
};

// The anchor of a handle on the owner's bounding rect.
QPointF anchor(ToolItemPrivate::Handle which, const QRectF &r)
{
    // The result is in the owner's coordinates. For a rect at (10, 20) of 200 by 100, Group gets
    // (160, 20) and BottomScale (110, 120).
    const qreal x = r.x(), y = r.y(), w = r.width(), h = r.height();
    switch (which) {
    case ToolItemPrivate::Rotate:
    case ToolItemPrivate::TopScale:
        return QPointF(x + w / 2, y);
    case ToolItemPrivate::CornerScale:
        return QPointF(x + w, y + h);
    case ToolItemPrivate::LeftScale:
        return QPointF(x, y + h / 2);
    case ToolItemPrivate::RightScale:
        return QPointF(x + w, y + h / 2);
    case ToolItemPrivate::BottomScale:
    case ToolItemPrivate::Link:
        return QPointF(x + w / 2, y + h);
    case ToolItemPrivate::Tool:
        return QPointF(x, y + h);
    case ToolItemPrivate::Lock:
    // These two can share a corner because showToolItems() hides Delete while the owner is locked
    // and Lock while it is not.
    case ToolItemPrivate::Delete:
        return QPointF(x + w, y);
    case ToolItemPrivate::Group:
        return QPointF(x + 0.75 * w, y);
    case ToolItemPrivate::Clone:
        return QPointF(x, y);
    case ToolItemPrivate::HandleCount:
        break;
    }
    return QPointF(x, y);
}
} // namespace

ToolItemPrivate::ToolItemPrivate(CustomAbstractItem *owner)
    : QObject(owner)
    , m_owner(owner)
{
    // No handle exists yet, so this only records the scene.
    if (QGraphicsScene *scene = owner->scene())
        addToScene(scene);
}

void ToolItemPrivate::makeToolItems()
{
    // Made when first wanted: most page items are never selected, and a
    // page of thousands of strokes would otherwise build thirteen scene
    // items for each as it loads.
    if (m_made)
        return;
    // Not reset when a scene deletes the handles: they are not built a second time, and the other
    // methods test each pointer before use.
    m_made = true;
    CustomAbstractItem *owner = m_owner;
    m_frame = new BoundingRectItem();
    m_frame->m_set = this;
    m_frame->setZValue(HandleZ);
    // A pen of width 0 is cosmetic: the dashes stay one pixel wide at any zoom.
    m_frame->setPen(QPen(QColor(49, 49, 123), 0, Qt::DashLine));
    m_frame->hide();

    using A = CustomAbstractItem;
    // Each row names its handle and is stored under that value, so the order of the rows does not
    // matter.
    const HandleSpec specs[] = {
        {CornerScale, ":/scale.png", &A::scaleWithMouseEvent, &A::scaleWithTouchEvent},
        {LeftScale, ":/scale.png", &A::horLeftScaleWithMouseEvent, &A::horLeftScaleWithTouchEvent},
        {RightScale, ":/scale.png", &A::horRightScaleWithMouseEvent, &A::horRightScaleWithTouchEvent},
        {TopScale, ":/scale.png", &A::verTopScaleWithMouseEvent, &A::verTopScaleWithTouchEvent},
        {BottomScale, ":/scale.png", &A::verBottomScaleWithMouseEvent, &A::verBottomScaleWithTouchEvent},
        {Rotate, ":/rotate.png", &A::rotateWithMouseEvent, &A::rotateWithTouchEvent},
        {Tool, ":/tool.png", &A::popMenuWithMouseEvent, &A::popMenuWithTouchEvent},
        {Delete, ":/delete1.png", nullptr, nullptr},
        {Clone, ":/clone1.png", nullptr, nullptr},
        {Lock, ":/lock.png", nullptr, nullptr},
        {Group, ":/group.png", nullptr, nullptr},
        {Link, ":/link.png", &A::openLinkWithMouseEvent, &A::openLinkWithTouchEvent},
    };
    for (const HandleSpec &entry : specs) {
        auto *handle = new CustomToolItem();
        handle->setImage(handleImage(entry.icon));
        handle->hide();
        handle->setZValue(HandleZ);
        if (entry.mouse)
            handle->setHandlers(owner, entry.mouse, entry.touch);
        m_handles[entry.which] = handle;
    }

    m_handles[CornerScale]->setCursor(Qt::SizeFDiagCursor);
    m_handles[LeftScale]->setCursor(Qt::SizeHorCursor);
    m_handles[RightScale]->setCursor(Qt::SizeHorCursor);
    m_handles[TopScale]->setCursor(Qt::SizeVerCursor);
    m_handles[BottomScale]->setCursor(Qt::SizeVerCursor);
    m_handles[Tool]->setCursor(Qt::PointingHandCursor);
    m_handles[Link]->setCursor(Qt::PointingHandCursor);
    // A hot spot of -1 is the picture's centre.
    static const QCursor unlockCursor(QPixmap(QStringLiteral(":/unlock.png")), -1, -1);
    static const QCursor ungroupCursor(QPixmap(QStringLiteral(":/ungroup.png")), -1, -1);
    m_handles[Lock]->setCursor(unlockCursor);
    m_handles[Group]->setCursor(ungroupCursor);

    // Clone acts when the handle is released, the other three as soon as it is pressed.
    connect(m_handles[Delete], &CustomToolItem::pressed, owner, &A::removeFromWorkspace);
    connect(m_handles[Clone], &CustomToolItem::released, owner, &A::cloneSelf);
    connect(m_handles[Lock], &CustomToolItem::pressed, owner, &A::unlock);
    connect(m_handles[Group], &CustomToolItem::pressed, owner, &A::ungroup);

    // The earlier addToScene() had nothing to add, so it is repeated for the remembered scene.
    if (m_scene)
        addToScene(m_scene);
}

ToolItemPrivate::~ToolItemPrivate()
{
    delete m_fadeTimer;
    m_fadeTimer = nullptr;
    if (m_frame) {
        // Cut the way back first, so that the dying frame no longer refers to this object.
        // Deleting a graphics item also takes it out of its scene.
        m_frame->m_set = nullptr;
        delete m_frame;
        m_frame = nullptr;
    }
    // A scene that died first deleted its handles already; the guarded
    // pointers are null for those.
    for (Handle which : SceneOrder)
        delete m_handles[which].data();
}

// Clears the pointer to a frame that is gone, so that the null tests elsewhere skip it.
void ToolItemPrivate::frameDestroyed()
{
    m_frame = nullptr;
}

CustomAbstractItem *ToolItemPrivate::owner() const
{
    return m_owner;
}

// Builds nothing, unlike handle(): null before the first showing and after frameDestroyed().
BoundingRectItem *ToolItemPrivate::frame() const
{
    return m_frame;
}

CustomToolItem *ToolItemPrivate::handle(Handle which) const
{
    // Asking for one handle builds the whole set, even when the index turns out to be out of range
    // and the result is null.
    const_cast<ToolItemPrivate *>(this)->makeToolItems();
    return (which >= 0 && which < HandleCount) ? m_handles[which].data() : nullptr;
}

QTimer *ToolItemPrivate::fadeTimer() const
{
    // Made when first wanted, like the handles: a page loads thousands of
    // items that never fade their handles.
    if (!m_fadeTimer) {
        auto *self = const_cast<ToolItemPrivate *>(this);
        self->m_fadeTimer = new QTimer(self);
        m_fadeTimer->setSingleShot(true);
        connect(m_fadeTimer, &QTimer::timeout, self, &ToolItemPrivate::animationHide);
    }
    return m_fadeTimer;
}

int ToolItemPrivate::fadeDuration() const
{
    return m_fadeDuration;
}

void ToolItemPrivate::startFade()
{
    // A tenth of the duration goes with the 0.1 of opacity each tick removes. With a duration of
    // 1000, ten ticks 100 ms apart take the frame from 1.0 to about 0, and the eleventh hides
    // everything.
    fadeTimer()->start(m_fadeDuration / 10);
}

// Also ends a running fade. A null item, or one without a handle set, is ignored.
void ToolItemPrivate::hideNow(CustomAbstractItem *item)
{
    if (item && item->m_toolItemPrivate)
        item->m_toolItemPrivate->showToolItems(false, false);
}

void ToolItemPrivate::relayout(CustomAbstractItem *item)
{
    if (item && item->m_toolItemPrivate)
        item->m_toolItemPrivate->layoutToolItems();
}

QList<QGraphicsItem *> ToolItemPrivate::toolItems() const
{
    // Holds only what exists now: empty before makeToolItems(), shorter once a scene has deleted
    // some.
    QList<QGraphicsItem *> items;
    if (m_frame)
        items << m_frame;
    for (Handle which : SceneOrder) {
        if (m_handles[which])
            items << m_handles[which].data();
    }
    return items;
}

void ToolItemPrivate::addToScene(QGraphicsScene *scene)
{
    if (!scene)
        return;
    m_scene = scene;
    for (QGraphicsItem *item : toolItems()) {
        // Adding an item to the scene it is already in draws a warning from Qt; one in another
        // scene is moved over by addItem().
        if (item->scene() != scene)
            scene->addItem(item);
    }
}

void ToolItemPrivate::removeFromScene(QGraphicsScene *scene)
{
    if (!scene)
        return;
    // Only the scene being left is forgotten; a different one recorded since then is still needed
    // by makeToolItems().
    if (m_scene == scene)
        m_scene = nullptr;
    for (QGraphicsItem *item : toolItems()) {
        // removeItem() hands ownership back, so the items survive for the next addToScene() or for
        // the destructor.
        if (item->scene() == scene)
            scene->removeItem(item);
    }
}

bool ToolItemPrivate::ownerIsGroup() const
{
    return m_owner->type() == CustomItemTypeGroup;
}

QList<ToolItemPrivate::Handle> ToolItemPrivate::unlockedSet() const
{
    // Lock and Link are left out because they depend on the owner's lock state and link text,
    // which showToolItems() checks itself.
    QList<Handle> set{Rotate, CornerScale, LeftScale, RightScale, TopScale, BottomScale, Tool, Delete, Clone};
    if (ownerIsGroup())
        set << Group;
    return set;
}

void ToolItemPrivate::setOpacityAndShow(const QList<Handle> &handles)
{
    for (Handle which : handles) {
        if (CustomToolItem *h = m_handles[which]) {
            // An interrupted fade may have left the handle half transparent.
            h->setOpacity(1.0);
            h->show();
        }
    }
}

void ToolItemPrivate::showToolItems(bool show, bool fade)
{
    if (show) {
        makeToolItems();
        // A pending tick would start dimming the handles that are about to be shown.
        if (m_fadeTimer)
            m_fadeTimer->stop();
        if (m_owner->locked()) {
            setOpacityAndShow({Lock});
            for (Handle which :
                 {Rotate, CornerScale, LeftScale, RightScale, TopScale, BottomScale, Tool, Delete, Clone, Group}) {
                if (m_handles[which])
                    m_handles[which]->hide();
            }
        } else {
            setOpacityAndShow(unlockedSet());
            if (m_handles[Lock])
                m_handles[Lock]->hide();
        }
        // Decided after both branches, since a link can be opened on a locked owner as well.
        if (m_handles[Link]) {
            if (m_owner->link().isEmpty())
                m_handles[Link]->hide();
            else
                setOpacityAndShow({Link});
        }
        if (m_frame) {
            m_frame->setOpacity(1.0);
            m_frame->show();
        }
        return;
    }
    if (fade) {
        // Everything stays visible for now; the hiding is left to animationHide().
        startFade();
        return;
    }
    // A fade still running would go on stepping items already hidden.
    if (m_fadeTimer)
        m_fadeTimer->stop();
    for (QGraphicsItem *item : toolItems())
        item->hide();
}

void ToolItemPrivate::animationHide()
{
    // The small threshold absorbs rounding: taking 0.1 from 1.0 ten times need not give exactly 0.
    // Without a frame there is no opacity to measure, so the fade ends at once.
    if (!m_frame || m_frame->opacity() <= 0.000001) {
        for (QGraphicsItem *item : toolItems())
            item->hide();
        return;
    }
    // Chosen anew at each tick, to match the handles showToolItems() shows for the current lock
    // state.
    const QList<Handle> fading = m_owner->locked() ? QList<Handle>{Lock} : unlockedSet();
    auto lower = [](QGraphicsItem *item) { item->setOpacity(item->opacity() - 0.1); };
    for (Handle which : fading) {
        if (m_handles[which])
            lower(m_handles[which]);
    }
    if (m_handles[Link] && m_handles[Link]->isVisible())
        lower(m_handles[Link]);
    // The frame measures the progress of the fade: were it not lowered here, the test at the top
    // would not be met and the timer would be armed again without end.
    lower(m_frame);
    startFade();
}

void ToolItemPrivate::layoutToolItems()
{
    const QRectF r = m_owner->boundingRect();
    // Mapping a rect gives a polygon, so the frame follows a turned owner instead of becoming an
    // upright box around it.
    if (m_frame)
        m_frame->setPolygon(m_owner->mapToScene(r));

    // The handles turn with the owner: the angle of its "up" direction.
    const QPointF centre = m_owner->mapToScene(r.center());
    QLineF up(centre, m_owner->mapToScene(QPointF(r.center().x(), r.top())));
    if (up.length() <= 0) // a flat item still has a direction
        up = QLineF(centre, m_owner->mapToScene(r.center() - QPointF(0, 1)));
    // QLineF counts angles counter-clockwise from the x axis, setRotation() clockwise. An upright
    // owner has "up" at 90, giving 0; after a quarter turn clockwise it is at 0, giving 90.
    qreal handleAngle = -(up.angle() - 90);
    if (!qIsFinite(handleAngle))
        handleAngle = 0;

    const Handle order[] = {Rotate,     Delete,   Group,       Lock, CornerScale, LeftScale,
                            RightScale, TopScale, BottomScale, Tool, Clone,       Link};
    for (Handle which : order) {
        CustomToolItem *h = m_handles[which];
        if (!h)
            continue;
        const QRectF b = h->boundingRect();
        const QPointF p = m_owner->mapToScene(anchor(which, r));
        // Rotate stands on its anchor instead of being centred there, which keeps it clear of
        // TopScale's centre at the same point. A 30 by 30 picture starting at (0, 0), with its
        // anchor at (100, 50), goes to (85, 20) and turns about its own (15, 30), which is the
        // anchor again.
        if (which == Rotate) {
            h->setPos(p.x() - b.width() / 2, p.y() - b.height());
            h->setTransformOriginPoint(b.x() + b.width() / 2, b.y() + b.height());
        } else {
            // Centre on the anchor and turn about that centre, so that the rotation does not move
            // the handle off its place.
            h->setPos(p - b.center());
            h->setTransformOriginPoint(b.center());
        }
        h->setRotation(handleAngle);
    }
}
