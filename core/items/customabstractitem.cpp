#include "items/customabstractitem.h"

#include "canvas/page/workspace.h"
#include "items/itemgeometry.h"
#include "items/itemhost.h"
#include "platform/corelog.h"
#include "records/itemrecord.h"
#include "items/linkopener.h"
#include "items/boundingrectitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "items/toolitemprivate.h"
#include "state/useraction.h"

#include <QPainterPath>
#include <QDateTime>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QGraphicsScene>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QPolygonF>
#include <QTimer>
#include <QVarLengthArray>

#include <cmath>

CustomAbstractItem::CustomAbstractItem(QGraphicsItem *parent)
    : QGraphicsObjectEx(parent)
    , m_id(QUuid::createUuid())
    , m_pen(Qt::black, 0)
    , m_transformBeforeChanged(transform())
    , m_boundingRect(new QRectF())
{
    m_beginCreatedTime = QDateTime::currentMSecsSinceEpoch();
    m_endCreatedTime = m_beginCreatedTime;
    setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

CustomAbstractItem::~CustomAbstractItem()
{
    qCDebug(lcCore) << "Destroy CustomAbstractItem";
    delete m_toolItemPrivate;
    m_toolItemPrivate = nullptr;
    delete m_boundingRect;
    m_boundingRect = nullptr;
}

void CustomAbstractItem::lock(bool b)
{
    setFlag(ItemIsMovable, !b);
    m_locked = b;
    refreshToolItems();
}

void CustomAbstractItem::refreshToolItems()
{
    // Handles fading out after a deselection are left to their fade.
    if (m_toolItemInstalled && m_toolItemPrivate && isSelected() && m_toolItemPrivate->frame()
        && m_toolItemPrivate->frame()->isVisible())
        m_toolItemPrivate->showToolItems(true, true);
}

void CustomAbstractItem::installToolItem()
{
    // The set itself is made when first wanted (toolItemPrivate(), or the
    // item's first selection): a page reads thousands of items that are
    // never selected. A second call keeps the set it has.
    m_toolItemInstalled = true;
}

ToolItemPrivate *CustomAbstractItem::toolItemPrivate() const
{
    if (m_toolItemInstalled && !m_toolItemPrivate) {
        auto *self = const_cast<CustomAbstractItem *>(this);
        self->m_toolItemPrivate = new ToolItemPrivate(self);
    }
    return m_toolItemPrivate;
}

bool CustomAbstractItem::toolItemInstalled() const
{
    return m_toolItemInstalled;
}

bool CustomAbstractItem::locked() const
{
    return m_locked;
}

void CustomAbstractItem::setLink(const QString &link, const LinkType &type)
{
    m_link = link;
    m_linkType = type;
    refreshToolItems();
}

void CustomAbstractItem::setLink(const QString &link)
{
    m_link = link;
    refreshToolItems();
}

QString CustomAbstractItem::link() const
{
    return m_link;
}

LinkType CustomAbstractItem::linkType() const
{
    return m_linkType;
}

void CustomAbstractItem::setId(const QUuid &id)
{
    m_id = id;
}

CustomGroupItem *CustomAbstractItem::group() const
{
    QGraphicsItem *parent = parentItem();
    if (!parent || parent->type() != CustomItemTypeGroup)
        return nullptr;
    return dynamic_cast<CustomGroupItem *>(parent);
}

QUuid CustomAbstractItem::id() const
{
    return m_id;
}

void CustomAbstractItem::setPosBeforeMoved(const QPointF &pos)
{
    m_posBeforeMoved = pos;
}

QPointF CustomAbstractItem::posBeforeMoved() const
{
    return m_posBeforeMoved;
}

QPen CustomAbstractItem::pen() const
{
    return m_pen;
}

void CustomAbstractItem::setPen(const QPen &pen)
{
    if (pen == m_pen)
        return;
    prepareGeometryChange();
    m_pen = pen;
    const qreal alpha = m_pen.color().alphaF();
    if (alpha != 1.0) {
        auto *effect = new QGraphicsOpacityEffect();
        effect->setOpacity(alpha);
        setGraphicsEffect(effect);
        QColor opaque = m_pen.color();
        opaque.setAlphaF(1.0);
        m_pen.setColor(opaque);
    }
    *m_boundingRect = QRectF();
    update();
}

QBrush CustomAbstractItem::brush() const
{
    return m_brush;
}

void CustomAbstractItem::setBrush(const QBrush &brush)
{
    if (brush == m_brush)
        return;
    m_brush = brush;
    update();
}

QString CustomAbstractItem::brushFile() const
{
    return m_brushFile;
}

void CustomAbstractItem::setBrushFile(const QString &file)
{
    m_brushFile = file;
}

QBrush CustomAbstractItem::fitBrush() const
{
    const QGradient *gradient = m_brush.gradient();
    if (!gradient)
        return m_brush;
    const QRectF r = *m_boundingRect;
    QBrush fitted;
    switch (gradient->type()) {
    case QGradient::LinearGradient: {
        QLinearGradient g(r.topLeft(), r.bottomRight());
        g.setStops(gradient->stops());
        g.setSpread(gradient->spread());
        fitted = QBrush(g);
        break;
    }
    case QGradient::RadialGradient: {
        QRadialGradient g(r.center(), qMin(r.width(), r.height()) / 2, r.center());
        g.setStops(gradient->stops());
        g.setSpread(gradient->spread());
        fitted = QBrush(g);
        break;
    }
    case QGradient::ConicalGradient: {
        QConicalGradient g(r.center(), static_cast<const QConicalGradient *>(gradient)->angle());
        g.setStops(gradient->stops());
        g.setSpread(gradient->spread());
        fitted = QBrush(g);
        break;
    }
    default:
        return m_brush;
    }
    return fitted;
}

void CustomAbstractItem::popMenuWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    if (!event || event->type() != QEvent::GraphicsSceneMouseRelease)
        return;
    if (WorkSpace *page = workSpace())
        page->popupItemMenu(this, event->screenPos());
}

void CustomAbstractItem::popMenuWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (points.isEmpty() || points.first().state() != Qt::TouchPointReleased)
        return;
    if (WorkSpace *page = workSpace())
        page->popupItemMenu(this, points.first().screenPos().toPoint());
}

void CustomAbstractItem::openLink()
{
    if (m_linkType == LinkTypePage) {
        if (WorkSpace *page = workSpace())
            page->emitlinkToPage(m_link, true);
        return;
    }
    LinkOpener::open(m_link);
}

void CustomAbstractItem::openLinkWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_link.isEmpty() || !event || event->type() != QEvent::GraphicsSceneMouseRelease)
        return;
    openLink();
}

void CustomAbstractItem::openLinkWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (points.isEmpty() || m_link.isEmpty() || points.first().state() != Qt::TouchPointPressed)
        return;
    openLink();
}

void CustomAbstractItem::setTranformBeforeChanged(const QTransform &transform)
{
    m_transformBeforeChanged = transform;
}

qint64 CustomAbstractItem::beginCreatedTime() const
{
    return m_beginCreatedTime;
}

qint64 CustomAbstractItem::endCreatedTime() const
{
    return m_endCreatedTime;
}

void CustomAbstractItem::resetEndCreatedTime()
{
    m_endCreatedTime = QDateTime::currentMSecsSinceEpoch();
}

void CustomAbstractItem::changeShape(const Variant &)
{
}

QRegion CustomAbstractItem::eraseFootprint(const QList<QPointF> &points, double width) const
{
    if (points.isEmpty() || !qIsFinite(width))
        return QRegion();
    // As mapFromScene() maps, without inverting the transform per point. An
    // item placed by a shift alone (nearly every stroke) maps each point
    // where it is used, with no copy of the trail: a long trail passes one
    // item in a few places.
    const QTransform toScene = sceneTransform();
    const bool shiftOnly = toScene.type() <= QTransform::TxTranslate;
    const QTransform toItem = shiftOnly ? QTransform() : toScene.inverted();
    const double dx = toScene.dx();
    const double dy = toScene.dy();
    const double w = QLineF(mapFromScene(QPointF(0, 0)), mapFromScene(QPointF(0, width))).length();
    // Integer regions: keep far-off input from overflowing the conversions.
    const double limit = 1e8;
    if (!qIsFinite(w) || w > limit)
        return QRegion();
    // std::isfinite() is inlined; these loops run over the whole trail.
    const auto usable = [limit](double v) { return std::isfinite(v) && qAbs(v) <= limit; };
    const QRectF clip = boundingRect().adjusted(-2, -2, 2, 2);
    const bool clipUsable = clip.isValid() && qIsFinite(clip.width()) && qIsFinite(clip.height());
    // The disc at a and the piece from a to b lie within w / 2 of the
    // segment: one far from the item adds nothing, and a long trail has
    // few near any one item.
    const double reach = w / 2 + 1;
    const auto far = [&](const QPointF &a, const QPointF &b) {
        return clipUsable
               && (qMax(a.x(), b.x()) + reach < clip.left() || qMin(a.x(), b.x()) - reach > clip.right()
                   || qMax(a.y(), b.y()) + reach < clip.top() || qMin(a.y(), b.y()) - reach > clip.bottom());
    };
    const int n = int(points.size());
    QVarLengthArray<int, 256> near;
    QPolygonF mapped;
    if (shiftOnly) {
        // One pass: a shift keeps the order of coordinates, so the extremes
        // of the trail tell whether every mapped point is finite and within
        // the limit, and the segments near the item are noted on the way.
        double left = points.first().x(), right = left, top = points.first().y(), bottom = top;
        bool finite = true;
        QPointF b(points.first().x() - dx, points.first().y() - dy);
        for (int i = 0; i < n; ++i) {
            const QPointF &p = points.at(i);
            finite = finite && std::isfinite(p.x()) && std::isfinite(p.y());
            left = qMin(left, p.x());
            right = qMax(right, p.x());
            top = qMin(top, p.y());
            bottom = qMax(bottom, p.y());
            const QPointF a = b;
            b = QPointF(p.x() - dx, p.y() - dy);
            if (i > 0 && !far(a, b))
                near.append(i - 1);
        }
        if (!finite || !usable(left - dx) || !usable(right - dx) || !usable(top - dy) || !usable(bottom - dy))
            return QRegion();
    } else {
        mapped.reserve(n);
        for (int i = 0; i < n; ++i) {
            const QPointF q = toItem.map(points.at(i));
            if (!usable(q.x()) || !usable(q.y()))
                return QRegion();
            mapped << q;
            if (i > 0 && !far(mapped.at(i - 1), q))
                near.append(i - 1);
        }
    }
    const auto at = [&](int i) {
        const QPointF &p = points.at(i);
        return shiftOnly ? QPointF(p.x() - dx, p.y() - dy) : mapped.at(i);
    };

    // Building an integer region costs one step per scan line, so a huge
    // width or a far-off segment could stall the page. Only the item's own
    // area can ever be erased: pieces are clipped to it (with a margin)
    // before they become regions.
    const QPolygonF clipPolygon(clip);
    auto clipped = [&](const QPolygonF &piece) {
        if (!clipUsable || piece.boundingRect().intersects(clip) == false)
            return QRegion();
        return QRegion(piece.intersected(clipPolygon).toPolygon(), Qt::WindingFill);
    };
    // Every disc of one call has the same whole width: one scan conversion,
    // moved by whole units to each place.
    QRegion unitDisc;
    auto disc = [&](const QPointF &p) {
        const QRectF box(p.x() - w / 2, p.y() - w / 2, w, w);
        if (clipUsable && !box.intersects(clip))
            return QRegion();
        // Ordinary widths keep the exact integer ellipse.
        if (w <= 512 || !clipUsable) {
            if (unitDisc.isEmpty())
                unitDisc = QRegion(0, 0, int(w), int(w), QRegion::Ellipse);
            return unitDisc.translated(int(box.x()), int(box.y()));
        }
        QPainterPath ellipse;
        ellipse.addEllipse(box);
        return clipped(ellipse.toFillPolygon());
    };
    auto large = [&](const QPolygonF &piece) {
        const QRectF r = piece.boundingRect();
        // A long trail crosses the item in a few places: pieces away from
        // it would only cost a scan conversion and a union each.
        if (clipUsable && !r.intersects(clip))
            return QRegion();
        if (clipUsable && (r.width() > 512 || r.height() > 512))
            return clipped(piece);
        return QRegion(piece.toPolygon(), Qt::WindingFill);
    };
    // Joined in one sweep at the end: joining piece by piece passes over
    // the growing region each time.
    QVector<QRect> rects;
    // A disc and a piece have a rectangle or so per row.
    rects.reserve(int(std::min((near.size() + 1) * 2 * (std::min(w, 512.0) + 2), 4096.0)));
    const auto add = [&rects](const QRegion &piece) {
        for (const QRect &r : piece)
            rects.append(r);
    };
    for (int i : near) {
        const QPointF a = at(i);
        const QPointF b = at(i + 1);
        const QPointF normal = segmentNormal(a, b) * w;
        add(disc(a));
        const QPolygonF quad({a - normal / 2, a + normal / 2, b + normal / 2, b - normal / 2});
        add(large(quad));
    }
    add(disc(at(n - 1)));
    return unitedRects(rects);
}

void CustomAbstractItem::erase(const QList<QPointF> &points, double width)
{
    if (points.isEmpty() || !isPixelErasable())
        return;
    QRegion region = eraseFootprint(points, width);
    if (!m_eraseRegion.isEmpty())
        region += m_eraseRegion.top();
    m_eraseRegion.clear();
    m_eraseRegion.push(region);
    update();
}

void CustomAbstractItem::erase(const QRegion &region)
{
    if (!isPixelErasable())
        return;
    m_eraseRegion.clear();
    m_eraseRegion.push(region);
    update();
}

void CustomAbstractItem::restorErase(const QList<QPointF> &points, double width)
{
    if (points.isEmpty() || !isPixelErasable())
        return;
    if (!m_eraseRegion.isEmpty()) {
        const QRegion remaining = m_eraseRegion.top() - eraseFootprint(points, width);
        m_eraseRegion.clear();
        m_eraseRegion.push(remaining);
    }
    update();
}

QPixmap CustomAbstractItem::fastCatchPixmap() const
{
    return QPixmap();
}

QStack<QRegion> CustomAbstractItem::eraseRegion() const
{
    return m_eraseRegion;
}

void CustomAbstractItem::setEraseRegion(const QStack<QRegion> &regions)
{
    m_eraseRegion = regions;
    update();
}

void CustomAbstractItem::tempSave(QDataStream &stream)
{
    writeCustomItem(stream, this);
}

QPainterPath CustomAbstractItem::shape() const
{
    QPainterPath path;
    path.addRect(*m_boundingRect);
    return path;
}

bool CustomAbstractItem::isObscuredBy(const QGraphicsItem *item) const
{
    return QGraphicsItem::isObscuredBy(item);
}

QPainterPath CustomAbstractItem::opaqueArea() const
{
    if (m_brush.isOpaque())
        return isClipped() ? clipPath() : shape();
    return QGraphicsItem::opaqueArea();
}

void CustomAbstractItem::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
}

void CustomAbstractItem::cloneSelf(const QPointF &p)
{
    CustomAbstractItem *copy = copyCustomItem(this);
    if (!copy)
        return;
    if (QGraphicsItem *parent = parentItem()) {
        boundingRect(); // classes with lazy bounds fill the cache here
        const QPointF topLeft = mapToScene(m_boundingRect->topLeft());
        copy->setParentItem(parent);
        copy->setPos(pos() + p - topLeft);
    }
    copy->installToolItem();
    if (ItemHost *page = host())
        page->addCopies({copy});
}

void CustomAbstractItem::removeFromWorkspace()
{
    if (ItemHost *page = host())
        page->removeItems({this}, ItemHost::Order::PushThenRecord);
}

void CustomAbstractItem::unlock()
{
    if (ItemHost *page = host())
        page->unlockItems({this});
    else
        lock(false);
}

void CustomAbstractItem::ungroup()
{
}

void CustomAbstractItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // On X11 the menu comes at the press and takes the release, so a
    // pending press must not leave the item unselectable.
    restoreSavedFlags();
    WorkSpace *page = workSpace();
    if (UserAction::currentAction() != ActionSelect || !page) {
        event->ignore();
        return;
    }
    if (!isSelected()) {
        page->clearSelection();
        setSelected(true);
    }
    page->popupItemMenu(this, event->screenPos());
}

QVariant CustomAbstractItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    const bool selecting = change == ItemSelectedChange && value.toBool();
    // A selected item moves and restacks on its own, out of any bin.
    if (selecting) {
        if (WorkSpace *page = workSpace())
            page->releaseFromBin(this);
        // Its frame follows it when the page roams. Strokes ask for these
        // notices only now: a page roams thousands of them.
        if (m_toolItemInstalled && !(flags() & ItemSendsScenePositionChanges))
            setFlag(ItemSendsScenePositionChanges);
    }
    if (m_toolItemInstalled && (m_toolItemPrivate || selecting)) {
        ToolItemPrivate *set = toolItemPrivate();
        switch (change) {
        case ItemPositionChange:
        case ItemPositionHasChanged:
        case ItemScenePositionHasChanged:
        case ItemRotationChange:
        case ItemRotationHasChanged:
        case ItemScaleChange:
        case ItemScaleHasChanged:
            set->layoutToolItems();
            break;
        case ItemVisibleChange:
            if (!value.toBool())
                set->showToolItems(false, false);
            break;
        case ItemSelectedChange:
            if (value.toBool()) {
                set->showToolItems(true, true);
                set->layoutToolItems();
            } else {
                set->startFade();
            }
            break;
        case ItemSceneChange:
            // The frame and handles leave the old scene with the item.
            set->removeFromScene(scene());
            break;
        case ItemSceneHasChanged:
            if (auto *newScene = value.value<QGraphicsScene *>()) {
                set->addToScene(newScene);
                set->layoutToolItems();
            }
            break;
        default:
            break;
        }
    }
    if (WorkSpace *page = workSpace())
        page->itemChange(this);
    return value;
}
