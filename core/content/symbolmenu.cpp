/*
 * Wraps one of six symbol keyboards, chosen by index, as the single entry of a popup menu. The
 * caller owns the parentless menu; the menu owns the action and the action owns the keyboard.
 */
#include "content/symbolmenu.h"

#include "content/equalwidget.h"
#include "content/greecewidget.h"
#include "content/numwidget.h"
#include "content/operactionwidget.h"
#include "content/otherwidget.h"
#include "content/pairswidget.h"

#include <QMenu>
#include <QWidgetAction>

QMenu *createSymbolMenu(int index)
{
    auto *menu = new QMenu;
    QWidget *keyboard = nullptr;
    switch (index) {
    case 0: keyboard = new GreeceWidget; break;
    case 1: keyboard = new NumWidget; break;
    case 2: keyboard = new OperactionWidget; break;
    case 3: keyboard = new PairsWidget; break;
    case 4: keyboard = new OtherWidget; break;
    case 5: keyboard = new EqualWidget; break;
    // An unknown index gives an empty menu, not null.
    default: return menu;
    }
    auto *action = new QWidgetAction(menu);
    action->setDefaultWidget(keyboard);
    menu->addAction(action);
    return menu;
}
