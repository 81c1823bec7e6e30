#pragma once

#include "core_global.h"

class CustomAbstractItem;
class QPoint;
class QPointF;
class QString;
class WorkSpace;

// The page's side of the widgets every page shares (item and page menus,
// item toolbar, slider): wiring them to this page when they show, and the
// item toolbar following the page's roam, lock, links and screen
// annotation. WorkSpace forwards its names of these here; what the members
// do is described there.
class CORE_EXPORT PageMenus
{
public:
    explicit PageMenus(WorkSpace &page);
    PageMenus(const PageMenus &) = delete;
    PageMenus &operator=(const PageMenus &) = delete;

    // Create and retranslate the shared widgets (WorkSpace's statics).
    static void initializeStaticTool();
    static void retranslateUi();

    void popupItemMenu(CustomAbstractItem *item, const QPoint &screenPos);
    void popupWorkspaceMenu(const QPoint &screenPos);
    void showItemTool();
    void moveSlider2GroupItem();
    void moveSlider2UnlockPage();

    // The page roamed by delta: the item toolbar stays beside its item.
    void followRoam(const QPointF &delta);
    // The page was locked or unlocked: the toolbar is disabled or enabled,
    // an unlock hides the slider.
    void lockChanged(bool locked);
    // Emits the page's linkToPage; the next showItemTool() shows nothing.
    void followLink(const QString &link, bool flag);
    // Screen annotation began over the page.
    void hideItemTool();

private:
    // Where a shared floating widget goes: a scene point in global screen
    // coordinates through the first view; false without a view.
    bool mapToScreen(const QPointF &scenePos, QPoint &screenPos) const;

    WorkSpace &m_page;
    bool m_skipItemTool = false;
};
