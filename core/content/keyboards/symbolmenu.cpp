/*
 * Chooses a keyboard by index and wraps it in a new menu on each call. The keyboard's signals are
 * not connected here; they can be reached through the action's default widget.
 */
#include "content/keyboards/symbolmenu.h"

#include "content/keyboards/equalwidget.h"
#include "content/keyboards/greecewidget.h"
#include "content/keyboards/numwidget.h"
#include "content/keyboards/operactionwidget.h"
#include "content/keyboards/otherwidget.h"
#include "content/keyboards/pairswidget.h"

#include <QMenu>
#include <QWidgetAction>

QMenu *createSymbolMenu(int index)
{
    auto *menu = new QMenu;
    QWidget *keyboard = nullptr;
    switch (index) {
    // clang-format off
    case 0: keyboard = new GreeceWidget; break;
    case 1: keyboard = new NumWidget; break;
    case 2: keyboard = new OperactionWidget; break;
    case 3: keyboard = new PairsWidget; break;
    case 4: keyboard = new OtherWidget; break;
    case 5: keyboard = new EqualWidget; break;
    // Returns before an action is made, so none is created without a keyboard.
    default: return menu;
        // clang-format on
    }
    // The action is a child of the menu, so deleting the menu also deletes the action and its
    // keyboard.
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(keyboard);
    menu->addAction(action);
    return menu;
}
