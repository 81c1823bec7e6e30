/*
 * Paints an item and its descendants through a given painter, and builds one picture of all page
 * items over the visited area. The public render calls differ in the target rectangle they pass to
 * renderItemTo(), which maps the item's scene bounds onto it and starts the recursive
 * paintSubtree(). While a render runs, the flag and current item kept here let a paint() find out
 * that it is drawing into a picture. renderWorkSpaceItem() rearranges the live page for its render
 * and must put it back before returning.
 */
#include "canvas/page/pagerender.h"

#include "canvas/page/pagemodel.h"
#include "canvas/page/pageroot.h"
#include "canvas/page/workspace.h"
#include "items/customabstractitem.h"
#include "items/customgroupitem.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QStyleOptionGraphicsItem>

PageRender::PageRender(WorkSpace &page)
    : m_page(page)
{
}

// Stretches the item over the whole device without keeping its proportions: a 200 by 100 item on a
// 400 by 400 device is scaled by 2 across and 4 down.
void PageRender::renderItem(QPainter *painter, QGraphicsItem *item)
{
    if (!painter || !painter->device())
        return;
    renderItemTo(painter, item, QRectF(0, 0, painter->device()->width(), painter->device()->height()));
}

void PageRender::renderPageItem(QPainter *painter, QGraphicsItem *item)
{
    // Target and source are the same rectangle here, so the item is drawn at scene coordinates and
    // the painter's own transform decides where it lands.
    if (item)
        renderItemTo(painter, item, item->sceneBoundingRect());
}

void PageRender::renderItemTo(QPainter *painter, QGraphicsItem *item, const QRectF &target)
{
    if (!painter || !item || !painter->isActive())
        return;
    const QRectF source = item->sceneBoundingRect();
    // Written as !(x > 0) so that NaN is refused too; a zero side would divide by zero in the
    // scale below.
    if (!(source.width() > 0) || !(source.height() > 0) || !qIsFinite(source.width()) || !qIsFinite(source.height()))
        return;

    // A paint() that renders another item keeps the outer render's state.
    const bool outerRender = m_isRenderItem;
    QGraphicsItem *const outerItem = m_currentRenderItem;
    m_isRenderItem = true;
    m_currentRenderItem = item;
    painter->save();
    // The target is in the painter's present coordinates, so the clip is set before any transform
    // changes.
    painter->setClipRect(target, Qt::IntersectClip);
    QTransform toDevice;
    // The last call applies first to a point. With a source at (10, 20) sized 200 by 100 and a
    // target of 400 by 400 at the origin, (110, 70) becomes (100, 50), then (200, 200).
    toDevice.translate(target.left(), target.top());
    toDevice.scale(target.width() / source.width(), target.height() / source.height());
    toDevice.translate(-source.left(), -source.top());
    const QTransform base = painter->worldTransform();
    // Only the item's own subtree is painted: the cost follows the item,
    // not the page. Its own opacity and effect, and those of its
    // ancestors, stay out of the picture, since whatever shows the picture
    // applies them.
    paintSubtree(painter, item, item, toDevice * base, 1.0);
    painter->restore();
    m_isRenderItem = outerRender;
    m_currentRenderItem = outerItem;
}

void PageRender::paintSubtree(QPainter *painter, QGraphicsItem *root, QGraphicsItem *item,
                              const QTransform &sceneToDevice, qreal opacity)
{
    const QTransform itemToDevice = item->sceneTransform() * sceneToDevice;
    const bool clipChildren = item->flags() & QGraphicsItem::ItemClipsChildrenToShape;
    const QList<QGraphicsItem *> children = item->childItems(); // in stacking order
    auto paintChildren = [&](bool behind) {
        // Visibility is judged only up to root, so a root hidden on the page still renders.
        for (QGraphicsItem *child : children) {
            const bool childBehind = (child->flags() & QGraphicsItem::ItemStacksBehindParent) || child->zValue() < 0;
            // Items that ignore transformations sit at a view's scale, not
            // the item's.
            if (childBehind != behind || !child->isVisibleTo(root)
                || (child->flags() & QGraphicsItem::ItemIgnoresTransformations))
                continue;
            // Opacities multiply down the tree: 0.5 inside 0.5 paints at 0.25.
            const qreal childOpacity = (child->flags() & QGraphicsItem::ItemIgnoresParentOpacity)
                                           ? child->opacity()
                                           : opacity * child->opacity();
            if (childOpacity <= 0)
                continue;
            if (clipChildren) {
                painter->save();
                // The shape is in the item's coordinates, so its transform must be set before the
                // clip.
                painter->setWorldTransform(itemToDevice);
                painter->setClipPath(item->shape(), Qt::IntersectClip);
            }
            paintSubtree(painter, root, child, sceneToDevice, childOpacity);
            if (clipChildren)
                painter->restore();
        }
    };
    paintChildren(true);
    if (!(item->flags() & QGraphicsItem::ItemHasNoContents)) {
        painter->save();
        painter->setWorldTransform(itemToDevice);
        painter->setOpacity(opacity);
        if (item->flags() & QGraphicsItem::ItemClipsToShape)
            painter->setClipPath(item->shape(), Qt::IntersectClip);
        QStyleOptionGraphicsItem option;
        option.state = QStyle::State_None;
        if (item->isEnabled())
            option.state |= QStyle::State_Enabled;
        option.exposedRect = item->boundingRect();
        option.rect = option.exposedRect.toAlignedRect();
        option.palette = m_page.palette();
        item->paint(painter, &option, nullptr);
        painter->restore();
    }
    paintChildren(false);
}

QPixmap PageRender::renderWorkSpaceItem()
{
    PageModel &model = m_page.model();
    PageRoot *root = model.root();
    const QPointF start = root->scenePos();
    m_page.roam(-start);
    // Items inside bins are not direct children of the root, so the list taken below would miss
    // them.
    root->releaseAll();
    // A group takes every page item, so one render paints them all in their
    // stacking order. It refuses locked items, which are unlocked meanwhile.
    auto *group = new CustomGroupItem(root);
    const QList<QGraphicsItem *> children = root->childItems();
    QList<CustomAbstractItem *> relock;
    for (CustomAbstractItem *item : model.childItems()) {
        if (item->locked()) {
            relock << item;
            item->lock(false);
        }
    }
    for (QGraphicsItem *child : children) {
        auto *item = dynamic_cast<CustomAbstractItem *>(child);
        if (item && item != group)
            group->addToGroup(item);
    }

    const QRectF area = model.areaRect();
    // Sides are cut to whole pixels; an area under one pixel gives a null picture, which skips the
    // painting but not the restoring.
    QPixmap picture(int(area.width()), int(area.height()));
    if (!picture.isNull()) {
        picture.fill(QColor(255, 255, 255, 0));
        QPainter painter(&picture);
        painter.translate(root->x() - area.left(), root->y() - area.top());
        renderPageItem(&painter, group);
    }

    // Deleting a graphics item deletes its children, so the group must be emptied first.
    group->removeAllFromGroup();
    delete group;
    for (CustomAbstractItem *item : qAsConst(relock))
        item->lock(true);
    m_page.roam(start);
    m_page.update();
    return picture;
}
