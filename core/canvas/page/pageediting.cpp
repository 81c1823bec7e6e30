/*
 * Carries out the editing commands on a page's selection: clipboard, removal, locking, stacking,
 * transparency, mirroring, grouping, links and figure marks. A typical command asks the PageModel
 * for the selected items, often just the unlocked ones, returns when there are none, and hands the
 * list to PageActions, which deals with undo and recording. Copied items live in BoardContext, not
 * in the page, while the system clipboard gets a picture for other programs. A transparency drag
 * spans several calls, so its items and their first opacities are kept here from press to release.
 */
#include "canvas/page/pageediting.h"

#include "canvas/menus/itemtool.h"
#include "canvas/page/pageactions.h"
#include "canvas/page/pagebackground.h"
#include "canvas/page/pagemenus.h"
#include "canvas/page/pagemodel.h"
#include "canvas/page/pagerender.h"
#include "canvas/page/pageroot.h"
#include "canvas/page/workspace.h"
#include "canvas/recording/pagerecorder.h"
#include "items/customabstractitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "items/linkopener.h"
#include "platform/corerandom.h"
#include "records/itemrecord.h"
#include "shapes/customellipseitem.h"
#include "shapes/custompolygonitem.h"
#include "state/boardcontext.h"

#include <QClipboard>
#include <QCursor>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>

PageEditing::PageEditing(WorkSpace &page)
    : m_page(page)
{
}

QList<CustomAbstractItem *> PageEditing::clipboardItems()
{
    // The items still belong to the clipboard, and the next copy deletes them, so a caller must
    // not keep the pointers beyond that.
    return BoardContext::instance().clipboard();
}

void PageEditing::clearOwnClipboard()
{
    // The clipboard has to give the items up as they are deleted; a list left behind would make
    // the next paste copy deleted items.
    qDeleteAll(BoardContext::instance().takeClipboard());
}

bool PageEditing::canPaste()
{
    // Asks in the same order as paste: own items first, then a picture or a text of the system
    // clipboard.
    if (!BoardContext::instance().clipboard().isEmpty())
        return true;
    const QClipboard *clipboard = QGuiApplication::clipboard();
    return clipboard && (!clipboard->pixmap().isNull() || !clipboard->text().isEmpty());
}

void PageEditing::copySelectedItem()
{
    const QList<CustomAbstractItem *> selected = m_page.model().selectedItems();
    if (selected.isEmpty())
        return;
    // Emptied only once something is known to be selected, so a copy without a selection keeps
    // what was copied before.
    clearOwnClipboard();
    QList<CustomAbstractItem *> copies;
    for (CustomAbstractItem *item : selected) {
        // Instruments and kinds without a copy are left out.
        if (CustomAbstractItem *copy = copyCustomItem(item))
            copies << copy;
    }
    // Other programs get a picture of the first item.
    const QSize size = selected.first()->sceneBoundingRect().toRect().size();
    QPixmap picture(size);
    // Bounds that round to no width or no height give a null pixmap, which cannot be painted on.
    // The painter lives only inside this block, so it has finished before the picture goes to the
    // clipboard.
    if (!picture.isNull()) {
        picture.fill(QColor(255, 255, 255, 0));
        QPainter painter(&picture);
        m_page.render().renderItem(&painter, selected.first());
    }
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setPixmap(picture, QClipboard::Clipboard);
    // The clipboard takes over the copies. If no selected item could be copied the list is empty,
    // and paste then turns to the system clipboard, where the picture was put.
    BoardContext::instance().setClipboard(copies);
}

void PageEditing::paste()
{
    QPointF target;
    const QList<QGraphicsView *> pageViews = m_page.views();
    if (!pageViews.isEmpty()) {
        // An offset of less than 100 units each way keeps repeated pastes from piling up exactly
        // while the cursor rests.
        const int dx = CoreRandom::next() % 100;
        const int dy = CoreRandom::next() % 100;
        QGraphicsView *view = pageViews.first();
        target = view->mapToScene(view->mapFromGlobal(QCursor::pos())) + QPointF(dx, dy);
    } else {
        // Without a view there is no cursor position to map, so the target comes from the scene's
        // size: a width of 1200 gives 400 plus a random part below 200.
        const qreal x = CoreRandom::next() % 200 + m_page.sceneRect().width() / 3.0;
        const qreal y = CoreRandom::next() % 200 + m_page.sceneRect().height() / 3.0;
        target = QPointF(x, y);
    }
    // With an empty own clipboard a picture, else a text, of the system
    // clipboard is inserted (a picture near the page centre: the target is
    // not used); the insertions do their own undo and recording.
    const QList<CustomAbstractItem *> sources = BoardContext::instance().clipboard();
    if (sources.isEmpty()) {
        QClipboard *clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return;
        if (!clipboard->pixmap().isNull())
            m_page.insertPicture(clipboard->pixmap().toImage(), QPointF(0, 0), false);
        else if (!clipboard->text().isEmpty())
            m_page.insertText(clipboard->text());
        return;
    }

    QList<CustomAbstractItem *> pasted;
    QRectF united;
    for (CustomAbstractItem *source : sources) {
        // Each paste copies the clipboard's items again, so they can be pasted any number of times
        // and no page ever holds the clipboard's own.
        CustomAbstractItem *item = copyCustomItem(source);
        if (!item)
            continue;
        // The parent comes first, as the scene bounds taken below depend on it and addNew expects
        // items already under the page's root.
        item->setParentItem(m_page.parentItem());
        item->installToolItem();
        // united starts as a null rectangle, and uniting that with another gives the other, so the
        // first item needs no special case.
        united |= item->sceneBoundingRect();
        pasted << item;
    }
    if (pasted.isEmpty())
        return;
    // The set lands centred on the target, its items keeping their places
    // to one another.
    const QPointF shift = target - united.center();
    // With united centred on (50, 50) and a target of (300, 200), every item moves by (250, 150).
    // Broken bounds could make the shift infinite or not a number; the items then stay at their
    // copied places.
    if (qIsFinite(shift.x()) && qIsFinite(shift.y())) {
        for (CustomAbstractItem *item : qAsConst(pasted))
            item->moveBy(shift.x(), shift.y());
    }
    // Called after the shift, so that what is recorded and undone has the final positions.
    m_page.actions().addNew(pasted, PageActions::Report::Copies);
}

void PageEditing::cutSelectedItem()
{
    if (m_page.model().locked())
        return;
    const QList<CustomAbstractItem *> unlocked = m_page.model().selectedUnlockedItems();
    if (unlocked.isEmpty())
        return;
    // The copy must come first: removing hides the items, and Qt deselects an item when it is
    // hidden. The whole selection is copied, but only the unlocked items leave the page.
    copySelectedItem();
    m_page.actions().remove(unlocked);
}

void PageEditing::cloneSelectedItem()
{
    // Cloning goes through the clipboard, so it replaces what was copied before, and the clones
    // land where a paste would put them.
    copySelectedItem();
    paste();
}

void PageEditing::deleteSelectedItem()
{
    const QList<CustomAbstractItem *> unlocked = m_page.model().selectedUnlockedItems();
    if (unlocked.isEmpty())
        return;
    m_page.actions().remove(unlocked);
}

void PageEditing::clearAllItems()
{
    // Done before the check for unlocked items, so it happens even on a page where everything is
    // locked.
    m_page.resetTempItems();
    m_page.resetTempSelectPathItem();
    QList<CustomAbstractItem *> unlocked;
    for (CustomAbstractItem *item : m_page.model().childItems()) {
        if (!item->locked())
            unlocked << item;
    }
    if (unlocked.isEmpty())
        return;
    m_page.actions().remove(unlocked);
}

void PageEditing::selectAllItems()
{
    // Locked items are selected too; commands such as delete pick the unlocked ones out of the
    // selection themselves.
    for (CustomAbstractItem *item : m_page.model().childItems())
        item->setSelected(true);
    m_page.menus().moveSlider2GroupItem();
}

void PageEditing::selectLockedItems()
{
    PageModel &model = m_page.model();
    for (CustomAbstractItem *item : model.selectedItems())
        item->setSelected(false);
    for (CustomAbstractItem *item : model.childItems()) {
        if (item->locked())
            item->setSelected(true);
    }
}

void PageEditing::lockSelectedItem()
{
    const QList<CustomAbstractItem *> unlocked = m_page.model().selectedUnlockedItems();
    if (unlocked.isEmpty())
        return;
    m_page.actions().setLocked(unlocked, true);
}

void PageEditing::unlockSelectedItem()
{
    // Locked members of groups are unlocked too: the whole selection counts.
    QList<CustomAbstractItem *> locked;
    // The qualified call gets Qt's own list, which may hold any kind of graphics item; the cast
    // drops those that are not a CustomAbstractItem.
    for (QGraphicsItem *selected : m_page.QGraphicsScene::selectedItems()) {
        auto *item = dynamic_cast<CustomAbstractItem *>(selected);
        if (item && item->locked())
            locked << item;
    }
    if (locked.isEmpty())
        return;
    m_page.actions().setLocked(locked, false);
}

void PageEditing::sortSelectedItem(int order)
{
    // The numbers run from 0, the very top, to 3, the very bottom; any other does nothing.
    switch (order) {
    case 0:
        stackSelectedItems(StackMove::Top);
        break;
    case 1:
        stackSelectedItems(StackMove::Up);
        break;
    case 2:
        stackSelectedItems(StackMove::Down);
        break;
    case 3:
        stackSelectedItems(StackMove::Bottom);
        break;
    default:
        break;
    }
}

// Moves each selected item by changing the sibling order, in which a later item is drawn above an
// earlier one of equal Z. Qt offers only stackBefore, so an item rises when the ones above it are
// put before it, and sinks when it is put before the ones below.
void PageEditing::stackSelectedItems(StackMove move)
{
    PageModel &model = m_page.model();
    if (model.locked())
        return;
    const QList<CustomAbstractItem *> selected = model.selectedUnlockedItems();
    if (selected.isEmpty())
        return;
    // Items stack among their siblings; in bins, most of them would not be.
    model.root()->releaseAll();
    // The sibling order before any move; Z values are never touched, so
    // items of different Z keep their order.
    const QList<CustomAbstractItem *> siblings = model.childItems();
    for (CustomAbstractItem *item : selected) {
        // An item that is not directly on the page, such as a member of a group, is not found and
        // stays where it is.
        const int i = siblings.indexOf(item);
        if (i < 0)
            continue;
        const qreal z = item->zValue();
        switch (move) {
        case StackMove::Top:
            // For B in A B C D, C goes before B and then D does, which gives A C D B. Walking
            // upwards keeps C and D in their order.
            for (int j = i + 1; j < siblings.size(); ++j) {
                if (siblings.at(j)->zValue() == z)
                    siblings.at(j)->stackBefore(item);
            }
            break;
        case StackMove::Up:
            // Only the nearest sibling of equal Z changes places with the item; those of another Z
            // are passed over, since swapping with them would change nothing on screen.
            for (int j = i + 1; j < siblings.size(); ++j) {
                if (siblings.at(j)->zValue() == z) {
                    siblings.at(j)->stackBefore(item);
                    break;
                }
            }
            break;
        case StackMove::Down:
            for (int j = i - 1; j >= 0; --j) {
                if (siblings.at(j)->zValue() == z) {
                    item->stackBefore(siblings.at(j));
                    break;
                }
            }
            break;
        case StackMove::Bottom:
            // For C in A B C D, C goes before B and then before A, which gives C A B D. Walking
            // downwards makes the last step the lowest.
            for (int j = i - 1; j >= 0; --j) {
                if (siblings.at(j)->zValue() == z)
                    item->stackBefore(siblings.at(j));
            }
            break;
        }
    }
    m_page.update();
}

void PageEditing::changeSelectedItemTransparency(int value, bool pressed, bool released)
{
    if (pressed) {
        // The items are fixed at the press, so a selection that changes during the drag does not
        // matter. The opacities are kept in the same order, as undo matches them by index. The
        // press itself changes no opacity.
        m_transparencyItems = m_page.model().selectedUnlockedItems();
        m_transparencyOpacities.clear();
        for (CustomAbstractItem *item : qAsConst(m_transparencyItems))
            m_transparencyOpacities << item->opacity();
        return;
    }
    // value is a percentage: 40 gives an opacity of 0.4. The release comes through here too, so
    // its value is applied before the undo step is made.
    for (CustomAbstractItem *item : qAsConst(m_transparencyItems))
        item->setOpacity(value / 100.0);
    if (!released)
        return;
    m_page.actions().opacity(m_transparencyItems, value, m_transparencyOpacities);
    m_transparencyItems.clear();
    m_transparencyOpacities.clear();
}

void PageEditing::mirrorSelectedItems(qreal sx, qreal sy)
{
    if (m_page.model().locked())
        return;
    const QList<CustomAbstractItem *> items = m_page.model().selectedUnlockedItems();
    if (items.isEmpty())
        return;
    QList<QTransform> oldTransforms;
    QList<QTransform> newTransforms;
    for (CustomAbstractItem *item : items) {
        const QPointF c = item->boundingRect().center();
        const QTransform old = item->transform();
        QTransform mirrored = old;
        // Flipped about the centre of its own bounds, before its transform.
        mirrored.translate(c.x(), c.y());
        // The call made last acts on a point first: the centre goes to the origin, the scale
        // flips, the centre goes back, then the old transform follows. With sx -1 and a centre at
        // x 50, a point at x 10 lands at x 90.
        mirrored.scale(sx, sy);
        mirrored.translate(-c.x(), -c.y());
        oldTransforms << old;
        newTransforms << mirrored;
    }
    // The items still have their old transforms here; this call sets the new ones, records them
    // and makes the undo step. The three lists must match index by index.
    m_page.actions().transform(items, oldTransforms, newTransforms, true);
}

void PageEditing::addSelectedItemToGroup()
{
    PageRoot *root = m_page.model().root();
    QList<CustomAbstractItem *> selected;
    for (QGraphicsItem *child : root->pageItems()) {
        if (!child->isSelected())
            continue;
        if (auto *item = dynamic_cast<CustomAbstractItem *>(child))
            selected << item;
    }
    if (selected.size() < 2)
        return;
    auto *group = new CustomGroupItem(root);
    group->installToolItem();
    QList<CustomAbstractItem *> members;
    QList<QUuid> ids;
    for (CustomAbstractItem *item : qAsConst(selected)) {
        // Whether the item was taken shows only in its parent afterwards, so that is what is
        // tested.
        group->addToGroup(item);
        // A locked item is refused; recording or undoing it as a member
        // would group it on replay and on redo.
        if (item->parentItem() != group)
            continue;
        members << item;
        ids << item->id();
    }
    // Counted again because items may have been refused: of two selected items with one locked, a
    // single member is left and no group is made. The member must be released before the delete,
    // since deleting a graphics item deletes its children.
    if (members.size() < 2) {
        group->removeAllFromGroup();
        delete group;
        return;
    }
    group->setSelected(true);
    m_page.actions().grouped(group, members, ids);
    ItemTool *tool = WorkSpace::itemTool();
    if (tool && tool->isVisible())
        tool->setUngroupEnable(true);
}

void PageEditing::removeSelectedItemFromGroup()
{
    const QList<CustomAbstractItem *> unlocked = m_page.model().selectedUnlockedItems();
    // The type test is what makes the static_cast below valid. With several items selected nothing
    // is ungrouped, even if one of them is a group.
    if (unlocked.size() != 1 || unlocked.first()->type() != CustomItemTypeGroup)
        return;
    // The group's own ungrouping records, pushes and gives the members back.
    static_cast<CustomGroupItem *>(unlocked.first())->ungroup();
}

void PageEditing::setSelectedItemLink(const QString &link)
{
    const QList<CustomAbstractItem *> unlocked = m_page.model().selectedUnlockedItems();
    // With more than one unlocked item selected, no link is set on any of them.
    if (unlocked.size() == 1)
        unlocked.first()->setLink(link, LinkTypeExternal);
}

void PageEditing::openSelectedItemLink()
{
    const QList<CustomAbstractItem *> selected = m_page.model().selectedItems();
    if (selected.size() != 1)
        return;
    CustomAbstractItem *item = selected.first();
    if (item->link().isEmpty())
        return;
    // A link to a page is left to whoever listens to the page's signal; other links go to
    // LinkOpener.
    if (item->linkType() == LinkTypePage)
        emit m_page.linkToPage(item->link(), true);
    else
        LinkOpener::open(item->link());
}

QString PageEditing::linkOfSelectedItem() const
{
    const QList<CustomAbstractItem *> selected = m_page.model().selectedItems();
    // An empty result can mean no selection, several selected items or one item without a link.
    return selected.size() == 1 ? selected.first()->link() : QString();
}

bool PageEditing::isGroupItemDrop2TableEnable(CustomGroupItem *group)
{
    if (!group)
        return true;
    // Looks through nested groups as well: a text in a group within this group is enough for
    // false. A null or empty group gives true.
    for (CustomAbstractItem *member : group->childItems()) {
        const int type = member->type();
        if (type == CustomItemTypeTable || type == CustomItemTypeText)
            return false;
        if (type == CustomItemTypeGroup && !isGroupItemDrop2TableEnable(static_cast<CustomGroupItem *>(member)))
            return false;
    }
    return true;
}

namespace {
// The figure toggles switch a flag of the first unlocked selected item when
// it is a polygon (or, for the measurements, an ellipse); then the whole
// page repaints. Nothing without an unlocked selection.
void toggleFigure(WorkSpace &page, void (*polygonToggle)(CustomPolygonItem *),
                  void (*ellipseToggle)(CustomEllipseItem *) = nullptr)
{
    const QList<CustomAbstractItem *> unlocked = page.model().selectedUnlockedItems();
    if (unlocked.isEmpty())
        return;
    CustomAbstractItem *item = unlocked.first();
    // Each cast relies on the type tested just before it. Without an ellipseToggle an ellipse is
    // left as it is, though the page still repaints.
    if (item->type() == CustomItemTypePolygon)
        polygonToggle(static_cast<CustomPolygonItem *>(item));
    else if (item->type() == CustomItemTypeEllipse && ellipseToggle)
        ellipseToggle(static_cast<CustomEllipseItem *>(item));
    page.update();
}
} // namespace

void PageEditing::showSelected2DSignal()
{
    toggleFigure(
        m_page, [](CustomPolygonItem *polygon) { polygon->setShowPlanedSignal(!polygon->isShowPlanedSignal()); },
        [](CustomEllipseItem *ellipse) { ellipse->setShowPlanedSignal(!ellipse->isShowPlanedSignal()); });
}

void PageEditing::showSelectedIncircle()
{
    // No ellipse function is passed, so this mark is switched on polygons only.
    toggleFigure(m_page, [](CustomPolygonItem *polygon) { polygon->setShowIncircle(!polygon->isShowIncircle()); });
}

void PageEditing::showSelectedExcircle()
{
    toggleFigure(m_page, [](CustomPolygonItem *polygon) { polygon->setShowExcircle(!polygon->isShowExcircle()); });
}

void PageEditing::cloneWorkspace(WorkSpace *source)
{
    // Cloning a page onto itself would add a second copy of each of its own items.
    if (!source || source == &m_page)
        return;
    // The scene rectangle comes before the backgrounds, because their setters fit the picture and
    // the texture to the rectangle the page has at that moment.
    m_page.setSceneRect(source->sceneRect(), 0);
    m_page.setBackgroundBrush(source->backgroundBrush());
    PageBackground &background = m_page.background();
    const QImage picture = source->backgroundImage();
    if (!picture.isNull())
        background.setBackgroundImage(picture, 0);
    const QImage texture = source->backgroundTexture();
    if (!texture.isNull())
        background.setBackgroundTexture(texture);
    QList<CustomAbstractItem *> copies;
    for (CustomAbstractItem *item : source->childItems()) {
        CustomAbstractItem *copy = copyCustomItem(item);
        if (!copy)
            continue;
        copy->setParentItem(m_page.parentItem());
        // pos counts from the parent, so the same numbers give the copy the same place under this
        // page's root as the source item has under its own.
        copy->setPos(item->pos());
        copy->installToolItem();
        copies << copy;
    }
    // The copies are handed to the recorder together, once all of them stand in place, and do not
    // pass through PageActions.
    if (!copies.isEmpty() && m_page.recorder())
        m_page.recorder()->copyItems(copies, true);
}
