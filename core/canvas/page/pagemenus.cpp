/*
 * Points the menus, toolbar and slider that pages share at one page each time one of them is about
 * to show. The widgets are created once and kept in BoardContext, and WorkSpace's static getters
 * may still return null for them, so the code tests each before use. A show method first drops the
 * widget's old signal connections, then connects its signals to this page's WorkSpace slots, sets
 * the enabled state from the page's selection and the clipboard, and places it. Without the
 * dropping, one click would act on pages that showed the widget earlier, or twice on the same
 * page. The remaining methods keep the toolbar and slider in step when the page roams, is locked
 * or follows a link.
 */
#include "canvas/page/pagemenus.h"

#include "canvas/menus/itemmenu.h"
#include "canvas/menus/itemtool.h"
#include "canvas/menus/recyclebin.h"
#include "canvas/menus/slider.h"
#include "canvas/menus/workspacemenu.h"
#include "canvas/page/pageediting.h"
#include "canvas/page/pagemodel.h"
#include "canvas/page/workspace.h"
#include "content/formula/formulatoreditor.h"
#include "content/table/tablemenu.h"
#include "content/text/texttool.h"
#include "instruments/custommeasuretoolitem.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"
#include "platform/screeninfo.h"
#include "shapes/custompolygonitem.h"
#include "state/boardcontext.h"

#include <QGraphicsView>

PageMenus::PageMenus(WorkSpace &page)
    : m_page(page)
{
}

// Fills the gaps in BoardContext's set of widgets. A slot that already holds a widget is left
// alone, so a second call creates nothing and widgets in use keep their connections.
void PageMenus::initializeStaticTool()
{
    // The shared tools have no parent: they are top-level windows and menus
    // that outlive every page.
    const Qt::WindowFlags floating = Qt::Tool | Qt::WindowStaysOnTopHint;
    BoardContext &context = BoardContext::instance();
    // This is a copy of the set. The new pointers reach the rest of the program through
    // setSharedWidgets() at the end, and returning before that would lose them.
    BoardContext::SharedWidgets widgets = context.sharedWidgets();
    if (!widgets.workspaceMenu)
        widgets.workspaceMenu = new WorkSpaceMenu();
    if (!widgets.itemMenu)
        widgets.itemMenu = new ItemMenu();
    if (!widgets.itemTool)
        widgets.itemTool = new ItemTool(nullptr, floating);
    if (!widgets.recycleBin)
        widgets.recycleBin = new RecycleBin(nullptr, floating);
    if (!widgets.slider)
        widgets.slider = new Slider();
    if (!widgets.tableMenu)
        widgets.tableMenu = new TableMenu();
    if (!widgets.textTool)
        widgets.textTool = new TextTool(nullptr, floating);
    // The formula tool runs it modally over the board.
    if (!widgets.formulatorEditor)
        widgets.formulatorEditor = new FormulatorEditor(nullptr);
    context.setSharedWidgets(widgets);
}

// Each pointer is tested, so a language change may arrive before initializeStaticTool() has run.
// The measuring instruments come from their own list in BoardContext, not from the shared set.
void PageMenus::retranslateUi()
{
    // The recycle bin and the slider have no texts.
    const BoardContext::SharedWidgets &widgets = BoardContext::instance().sharedWidgets();
    if (widgets.workspaceMenu)
        widgets.workspaceMenu->retranslateUi();
    if (widgets.itemMenu)
        widgets.itemMenu->retranslateUi();
    if (widgets.tableMenu)
        widgets.tableMenu->retranslateUi();
    if (widgets.itemTool)
        widgets.itemTool->retranslateUi();
    if (widgets.textTool)
        widgets.textTool->retranslateUi();
    for (CustomMeasureToolItem *instrument : BoardContext::instance().instruments())
        instrument->retranslateUi();
    if (widgets.formulatorEditor)
        widgets.formulatorEditor->retranslateUi();
}

// Describes the click and the selection to the menu, wires the menu to this page and opens it at
// screenPos, which is in global coordinates. Nothing happens without a menu or an item.
void PageMenus::popupItemMenu(CustomAbstractItem *item, const QPoint &screenPos)
{
    ItemMenu *menu = WorkSpace::itemMenu();
    if (!menu || !item)
        return;
    // Locked items are left out of the count. With three items selected and two of them locked,
    // unlockedCount is 1 and singleType is the type of the one that is free, whichever item was
    // clicked.
    const QList<CustomAbstractItem *> unlocked = m_page.model().selectedUnlockedItems();
    ItemMenu::Selection selection;
    selection.clickedLocked = item->locked();
    selection.clickedType = item->type();
    selection.unlockedCount = unlocked.size();
    // singleType and the two circle flags describe one item, so they keep their defaults when no
    // unlocked item or more than one is selected.
    if (unlocked.size() == 1) {
        selection.singleType = unlocked.first()->type();
        // The type test is what makes the static_cast below valid. It has to stay in front of it.
        if (selection.singleType == CustomItemTypePolygon) {
            // Both tests run: each clears its flag when the polygon no
            // longer has that circle.
            auto *polygon = static_cast<CustomPolygonItem *>(unlocked.first());
            selection.exCircleEnable = polygon->isExCircleEnable();
            selection.inCircleEnable = polygon->isInCircleEnable();
        }
    }
    menu->enableFor(selection);

    // The shared menu serves whichever page popped it up last.
    QObject::disconnect(menu, &ItemMenu::clone, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::cut, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::copy, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::paste, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::del, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::lock, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::unlock, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::group, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::ungroup, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::sort, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::mirrorLR, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::mirrorUD, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::openLink, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::show3D, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::show3DExpand, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::show2DSignal, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::showInCirclr, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::showExCirclr, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::backgroundCenter, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::backgroundTile, nullptr, nullptr);
    QObject::disconnect(menu, &ItemMenu::backgroundStrech, nullptr, nullptr);
    WorkSpace *page = &m_page;
    // Passing the page as receiver lets Qt drop these connections by itself when the page is
    // destroyed, so the menu, which lives on, cannot call a page that is gone.
    QObject::connect(menu, &ItemMenu::cut, page, &WorkSpace::cutSelectedItem);
    QObject::connect(menu, &ItemMenu::clone, page, &WorkSpace::cloneSelectedItem);
    QObject::connect(menu, &ItemMenu::paste, page, &WorkSpace::paste);
    QObject::connect(menu, &ItemMenu::del, page, &WorkSpace::deleteSelectedItem);
    QObject::connect(menu, &ItemMenu::copy, page, &WorkSpace::copySelectedItem);
    QObject::connect(menu, &ItemMenu::group, page, &WorkSpace::addSelectedItemToGroup);
    QObject::connect(menu, &ItemMenu::ungroup, page, &WorkSpace::removeSelectedItemFromGroup);
    QObject::connect(menu, &ItemMenu::lock, page, &WorkSpace::lockSelectedItem);
    QObject::connect(menu, &ItemMenu::unlock, page, &WorkSpace::unlockSelectedItem);
    QObject::connect(menu, &ItemMenu::mirrorLR, page, &WorkSpace::mirrorSelectedItemLR);
    QObject::connect(menu, &ItemMenu::mirrorUD, page, &WorkSpace::mirrorSelectedItemUD);
    QObject::connect(menu, &ItemMenu::openLink, page, &WorkSpace::openSelectedItemLink);
    QObject::connect(menu, &ItemMenu::show3D, page, &WorkSpace::show3DModel);
    QObject::connect(menu, &ItemMenu::show3DExpand, page, &WorkSpace::show3DModelExpand);
    QObject::connect(menu, &ItemMenu::sort, page, &WorkSpace::sortSelectedItem);
    QObject::connect(menu, &ItemMenu::show2DSignal, page, &WorkSpace::showSelected2DSignal);
    QObject::connect(menu, &ItemMenu::showExCirclr, page, &WorkSpace::showSelectedExcircle);
    QObject::connect(menu, &ItemMenu::showInCirclr, page, &WorkSpace::showSelectedIncircle);
    QObject::connect(menu, &ItemMenu::backgroundCenter, page, &WorkSpace::setBackground);
    QObject::connect(menu, &ItemMenu::backgroundTile, page, &WorkSpace::setBackground);
    QObject::connect(menu, &ItemMenu::backgroundStrech, page, &WorkSpace::setBackground);
    // The menu takes the mouse: the press that opened it never gets its
    // release here, and an item left grabbing would take the next click.
    if (QGraphicsItem *grabber = m_page.mouseGrabberItem())
        grabber->ungrabMouse();
    menu->popup(screenPos);
}

// The menu for the page itself. It is wired afresh like the item menu, but its state depends on
// the clipboard alone and not on the selection.
void PageMenus::popupWorkspaceMenu(const QPoint &screenPos)
{
    WorkSpaceMenu *menu = WorkSpace::workspaceMenu();
    if (!menu)
        return;
    // Runs before the line below, so that the paste entry's own state is the last one set.
    menu->setActionsEnabled(true);
    // Paste is found by its position. An entry put in front of it in WorkSpaceMenu would take over
    // this enabled state.
    menu->entries().first()->setEnabled(PageEditing::canPaste());
    QObject::disconnect(menu, &WorkSpaceMenu::paste, nullptr, nullptr);
    QObject::disconnect(menu, &WorkSpaceMenu::selectAll, nullptr, nullptr);
    QObject::disconnect(menu, &WorkSpaceMenu::clear, nullptr, nullptr);
    QObject::disconnect(menu, &WorkSpaceMenu::setBackgroundColor, nullptr, nullptr);
    QObject::disconnect(menu, &WorkSpaceMenu::chooseBackgroundImage, nullptr, nullptr);
    QObject::disconnect(menu, &WorkSpaceMenu::clearBackgroundImage, nullptr, nullptr);
    QObject::disconnect(menu, &WorkSpaceMenu::chooseTextureImage, nullptr, nullptr);
    QObject::disconnect(menu, &WorkSpaceMenu::clearTextureImage, nullptr, nullptr);
    WorkSpace *page = &m_page;
    QObject::connect(menu, &WorkSpaceMenu::paste, page, &WorkSpace::paste);
    QObject::connect(menu, &WorkSpaceMenu::selectAll, page, &WorkSpace::selectAllItems);
    QObject::connect(menu, &WorkSpaceMenu::clear, page, &WorkSpace::clearAllItems);
    // WorkSpace overloads setBackgroundColor; qOverload<>() picks the one without parameters,
    // since the plain name would be ambiguous here.
    QObject::connect(menu, &WorkSpaceMenu::setBackgroundColor, page, qOverload<>(&WorkSpace::setBackgroundColor));
    QObject::connect(menu, &WorkSpaceMenu::chooseBackgroundImage, page, &WorkSpace::chooseBackgroundImage);
    QObject::connect(menu, &WorkSpaceMenu::clearBackgroundImage, page, &WorkSpace::clearBackgroundImage);
    QObject::connect(menu, &WorkSpaceMenu::chooseTextureImage, page, &WorkSpace::chooseTextureImage);
    QObject::connect(menu, &WorkSpaceMenu::clearTextureImage, page, &WorkSpace::clearTextureImage);
    menu->popup(screenPos);
}

// A page shown in several views is mapped through the first one alone. When false is returned,
// screenPos has not been touched and must not be used.
bool PageMenus::mapToScreen(const QPointF &scenePos, QPoint &screenPos) const
{
    const QList<QGraphicsView *> pageViews = m_page.views();
    if (pageViews.isEmpty())
        return false;
    QGraphicsView *view = pageViews.first();
    screenPos = view->mapToGlobal(view->mapFromScene(scenePos));
    return true;
}

// Brings the toolbar up beside the first selected item, or hides it when nothing is selected. Its
// buttons are set from the whole selection, while the slider value and the position come from the
// first item.
void PageMenus::showItemTool()
{
    // Set by followLink() and good for one call: it is cleared here, so the call after this one
    // shows the toolbar again.
    if (m_skipItemTool) {
        m_skipItemTool = false;
        return;
    }
    ItemTool *tool = WorkSpace::itemTool();
    if (!tool)
        return;
    const QList<CustomAbstractItem *> selected = m_page.model().selectedItems();
    if (selected.isEmpty()) {
        tool->hide();
        return;
    }
    QObject::disconnect(tool, &ItemTool::cut, nullptr, nullptr);
    QObject::disconnect(tool, &ItemTool::paste, nullptr, nullptr);
    QObject::disconnect(tool, &ItemTool::copy, nullptr, nullptr);
    QObject::disconnect(tool, &ItemTool::lock, nullptr, nullptr);
    QObject::disconnect(tool, &ItemTool::unlock, nullptr, nullptr);
    QObject::disconnect(tool, &ItemTool::ungroup, nullptr, nullptr);
    QObject::disconnect(tool, &ItemTool::transparencyValue, nullptr, nullptr);
    CustomAbstractItem *first = selected.first();
    // Opacity runs from 0 to 1 and the slider takes percent, so 0.5 becomes 50. The value is set
    // while transparencyValue is disconnected; set after the connect, a signal from the slider
    // could change the opacity of the selected items.
    tool->setSliderValue(int(first->opacity() * 100));
    WorkSpace *page = &m_page;
    QObject::connect(tool, &ItemTool::cut, page, &WorkSpace::cutSelectedItem);
    QObject::connect(tool, &ItemTool::paste, page, &WorkSpace::paste);
    QObject::connect(tool, &ItemTool::copy, page, &WorkSpace::copySelectedItem);
    QObject::connect(tool, &ItemTool::lock, page, &WorkSpace::lockSelectedItem);
    QObject::connect(tool, &ItemTool::unlock, page, &WorkSpace::unlockSelectedItem);
    QObject::connect(tool, &ItemTool::ungroup, page, &WorkSpace::removeSelectedItemFromGroup);
    QObject::connect(tool, &ItemTool::transparencyValue, page, &WorkSpace::changeSelectedItemTransparency);

    const QList<CustomAbstractItem *> unlocked = m_page.model().selectedUnlockedItems();
    // One unlocked item is enough to offer locking. Unlocking is offered when the whole selection
    // is locked, because the selection is known not to be empty here.
    if (!unlocked.isEmpty())
        tool->setLockEnable();
    else
        tool->setUnLockEnable();
    tool->setPasteEnable(PageEditing::canPaste());
    // Starts from false because the tool still has the state of its last showing. A single
    // unlocked group among the selected items turns it on.
    tool->setUngroupEnable(false);
    for (CustomAbstractItem *item : unlocked) {
        if (item->type() == CustomItemTypeGroup) {
            tool->setUngroupEnable(true);
            break;
        }
    }

    const QRectF bounds = first->sceneBoundingRect();
    QPoint topLeft;
    // Without a view there is no screen position. The toolbar is then left as it was, shown or
    // hidden, though already wired to this page.
    if (!mapToScreen(bounds.topLeft(), topLeft))
        return;
    tool->move(ItemTool::placement(topLeft, bounds.height(), tool->size(), ScreenInfo::desktopSize()));
    tool->show();
    // lockChanged() keeps this state up to date while the toolbar is showing. It is set here as
    // well because the toolbar may last have served a page with a different lock state.
    tool->setEnabled(!m_page.model().locked());
}

// Offers grouping through the slider, below the selected items. A group needs at least two
// unlocked items, so with fewer the slider is not touched.
void PageMenus::moveSlider2GroupItem()
{
    const QList<CustomAbstractItem *> unlocked = m_page.model().selectedUnlockedItems();
    Slider *bar = WorkSpace::slider();
    if (!bar || unlocked.size() < 2)
        return;
    // Starts as a null rectangle, which Qt ignores when uniting. Items spanning x 0 to 100 and 200
    // to 300 with bottoms at 80 and 120 give a union 300 wide, and the anchor is the scene point
    // (150, 120).
    QRectF bounds;
    for (CustomAbstractItem *item : unlocked)
        bounds |= item->sceneBoundingRect();
    QPoint anchor;
    if (!mapToScreen(QPointF(bounds.center().x(), bounds.bottom()), anchor))
        return;
    // The slider has one finished signal for two uses, grouping and unlocking the page. Whichever
    // method showed it last decides what finishing it does.
    QObject::disconnect(bar, &Slider::finished, nullptr, nullptr);
    QObject::connect(bar, &Slider::finished, &m_page, &WorkSpace::addSelectedItemToGroup);
    bar->setText(WorkSpace::tr("Move To Group Item"));
    bar->move(Slider::placement(anchor, bar->size(), ScreenInfo::desktopSize()));
    bar->show();
}

// Offers unlocking the page through the same slider, centred near the bottom edge of the scene
// rectangle.
void PageMenus::moveSlider2UnlockPage()
{
    const QList<QGraphicsView *> shown = m_page.views();
    Slider *bar = WorkSpace::slider();
    if (!bar || shown.isEmpty())
        return;
    QGraphicsView *view = shown.first();
    const QRectF rect = m_page.sceneRect();
    const QPoint bottom = view->viewport()->mapToGlobal(
        view->mapFromScene(QPointF(rect.left() + rect.width() / 2, rect.bottom())));
    QObject::disconnect(bar, &Slider::finished, nullptr, nullptr);
    QObject::connect(bar, &Slider::finished, &m_page, qOverload<>(&WorkSpace::unlock));
    bar->setText(WorkSpace::tr("Move To Unlock Page"));
    bar->show();
    // Centres the slider on the point and leaves 20 pixels below it. With the point at (960, 1080)
    // and a slider of 200 by 40, the corner goes to (860, 1020). The size is read after the text
    // is set and the slider shown.
    bar->move(bottom.x() - bar->width() / 2, bottom.y() - bar->height() - 20);
}

void PageMenus::followRoam(const QPointF &delta)
{
    // The item toolbar stays beside the item it serves.
    ItemTool *tool = WorkSpace::itemTool();
    if (tool && tool->isVisible())
        tool->move(tool->pos() + delta.toPoint());
}

// PageModel::setLocked() calls this before it stores the new state, so the argument has to be used
// here; asking the model would still give the old one.
void PageMenus::lockChanged(bool locked)
{
    if (!locked) {
        // An unlock hides the slider whichever of its two uses it was showing for.
        Slider *bar = WorkSpace::slider();
        if (bar && bar->isVisible())
            bar->hide();
    }
    if (ItemTool *tool = WorkSpace::itemTool())
        tool->setEnabled(!locked);
}

// The flag is set before the signal goes out, because a directly connected slot runs inside the
// emit and may already lead to showItemTool().
void PageMenus::followLink(const QString &link, bool flag)
{
    m_skipItemTool = true;
    emit m_page.linkToPage(link, flag);
    if (ItemTool *tool = WorkSpace::itemTool())
        tool->hide();
}

void PageMenus::hideItemTool()
{
    ItemTool *tool = WorkSpace::itemTool();
    if (tool && tool->isVisible())
        tool->hide();
}
