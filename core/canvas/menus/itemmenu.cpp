/*
 * Builds a context menu once and turns its entries' triggers into signals, leaving the work to
 * whoever is connected. The constructor creates the entries without text, wires them, then has
 * retranslateUi() fill in the words. Before a popup, enableFor() resets the enabled states and
 * applies the rules of one selection, so nothing carries over from the previous popup. The four
 * order entries share one path: a number stored in the action travels through order() into sort().
 */
#include "canvas/menus/itemmenu.h"

#include "items/customitemtype.h"

#include <QAction>
#include <QIcon>

namespace {
// The entry starts with an empty text because retranslateUi() supplies it. A null icon gives an
// entry without a picture. The menu passed in owns the action, so the member pointers need no
// delete.
QAction *addEntry(QMenu *menu, const char *icon)
{
    QAction *a = menu->addAction(QString());
    if (icon)
        a->setIcon(QIcon(QString::fromLatin1(icon)));
    return a;
}
} // namespace

ItemMenu::ItemMenu(QWidget *parent)
    : QMenu(parent)
{
    m_clone = addEntry(this, ":/clone.png");
    m_cut = addEntry(this, ":/cut.png");
    m_copy = addEntry(this, ":/copy.png");
    m_paste = addEntry(this, ":/paste.png");
    m_delete = addEntry(this, ":/delete.png");
    addSeparator();
    m_lockMenu = addMenu(QString());
    m_lock = addEntry(m_lockMenu, ":/lock.png");
    m_unlock = addEntry(m_lockMenu, ":/unlock.png");
    m_groupMenu = addMenu(QString());
    m_group = addEntry(m_groupMenu, ":/group.png");
    m_ungroup = addEntry(m_groupMenu, ":/ungroup.png");
    m_invertMenu = addMenu(QString());
    m_mirrorLR = addEntry(m_invertMenu, ":/mirror_lr.png");
    m_mirrorUD = addEntry(m_invertMenu, ":/mirror_ud.png");
    m_orderMenu = addMenu(QString());
    m_top = addEntry(m_orderMenu, ":/top.png");
    m_up = addEntry(m_orderMenu, ":/up.png");
    m_down = addEntry(m_orderMenu, ":/down.png");
    m_bottom = addEntry(m_orderMenu, ":/bottom.png");
    // These numbers are what sort() finally carries: choosing Down reaches order() with data 2 and
    // emits sort(2).
    m_top->setData(0);
    m_up->setData(1);
    m_down->setData(2);
    m_bottom->setData(3);
    m_show3D = addEntry(this, nullptr);
    m_show3DExpand = addEntry(this, nullptr);
    addSeparator();
    m_show2DSignal = addEntry(this, nullptr);
    m_showInCircle = addEntry(this, nullptr);
    m_showExCircle = addEntry(this, nullptr);
    addSeparator();
    m_link = addEntry(this, nullptr);
    m_openLink = addEntry(this, nullptr);
    m_property = addEntry(this, nullptr);

    connect(m_clone, &QAction::triggered, this, &ItemMenu::clone);
    connect(m_cut, &QAction::triggered, this, &ItemMenu::cut);
    connect(m_copy, &QAction::triggered, this, &ItemMenu::copy);
    connect(m_paste, &QAction::triggered, this, &ItemMenu::paste);
    connect(m_delete, &QAction::triggered, this, &ItemMenu::del);
    connect(m_lock, &QAction::triggered, this, &ItemMenu::lock);
    connect(m_unlock, &QAction::triggered, this, &ItemMenu::unlock);
    connect(m_group, &QAction::triggered, this, &ItemMenu::group);
    connect(m_ungroup, &QAction::triggered, this, &ItemMenu::ungroup);
    connect(m_mirrorLR, &QAction::triggered, this, &ItemMenu::mirrorLR);
    connect(m_mirrorUD, &QAction::triggered, this, &ItemMenu::mirrorUD);
    // One connection on the submenu serves its four entries, since QMenu::triggered passes the
    // chosen action along. An entry added here without data would read as 0 and act like Top.
    connect(m_orderMenu, &QMenu::triggered, this, &ItemMenu::order);
    connect(m_show3D, &QAction::triggered, this, &ItemMenu::show3D);
    connect(m_show3DExpand, &QAction::triggered, this, &ItemMenu::show3DExpand);
    connect(m_show2DSignal, &QAction::triggered, this, &ItemMenu::show2DSignal);
    connect(m_showInCircle, &QAction::triggered, this, &ItemMenu::showInCirclr);
    connect(m_showExCircle, &QAction::triggered, this, &ItemMenu::showExCirclr);
    connect(m_link, &QAction::triggered, this, &ItemMenu::link);
    connect(m_openLink, &QAction::triggered, this, &ItemMenu::openLink);
    connect(m_property, &QAction::triggered, this, &ItemMenu::property);
    // Must come after the last entry is created, as it dereferences every action and submenu
    // pointer.
    retranslateUi();
}

// Holds the entries that share the common on/off switch. The three figure toggles are left out,
// and so are the submenus' own actions, which means a submenu still opens when its entries are
// disabled.
QList<QAction *> ItemMenu::itemActions() const
{
    return {m_clone,    m_cut, m_copy, m_paste, m_delete, m_lock,   m_unlock,       m_group, m_ungroup,  m_mirrorLR,
            m_mirrorUD, m_top, m_up,   m_down,  m_bottom, m_show3D, m_show3DExpand, m_link,  m_openLink, m_property};
}

void ItemMenu::setActionsEnabled(bool enabled)
{
    for (QAction *a : itemActions())
        a->setEnabled(enabled);
}

// The first matching case wins: a locked click, then two or more unlocked items, then exactly one.
// With an unlocked click and a count of 0 no case applies, and the reset state stands.
void ItemMenu::enableFor(const Selection &s)
{
    setActionsEnabled(true);
    // The toggles are not in itemActions(), so without this loop they would keep their state from
    // the last popup.
    for (QAction *a : {m_show2DSignal, m_showInCircle, m_showExCircle})
        a->setEnabled(false);
    const auto disable = [](std::initializer_list<QAction *> actions) {
        for (QAction *a : actions)
            a->setEnabled(false);
    };
    // Tested before the counts, so a locked click gets this reduced set even with three unlocked
    // items selected. Clone, copy, paste, unlock and open link stay on, plus the 3D entries for a
    // solid figure.
    if (s.clickedLocked) {
        disable({m_cut, m_delete, m_lock, m_group, m_ungroup, m_mirrorLR, m_mirrorUD, m_top, m_up, m_down, m_bottom,
                 m_link, m_property});
        if (s.clickedType != CustomItemTypeSolidFigure)
            disable({m_show3D, m_show3DExpand});
    } else if (s.unlockedCount >= 2) {
        // These entries act on a single item. Ungroup goes off here even if the selection contains
        // groups.
        disable({m_link, m_openLink, m_property, m_show3D, m_show3DExpand, m_ungroup});
    } else if (s.unlockedCount == 1) {
        // Grouping takes at least two items.
        m_group->setEnabled(false);
        const bool solid = s.singleType == CustomItemTypeSolidFigure;
        const bool polygon = s.singleType == CustomItemTypePolygon;
        m_show3D->setEnabled(solid);
        m_show3DExpand->setEnabled(solid);
        // A polygon with exCircleEnable set and inCircleEnable clear gets the 2D signal and
        // excircle entries but no incircle; an ellipse gets the 2D signal only.
        m_show2DSignal->setEnabled(polygon || s.singleType == CustomItemTypeEllipse);
        m_showExCircle->setEnabled(polygon && s.exCircleEnable);
        m_showInCircle->setEnabled(polygon && s.inCircleEnable);
        m_ungroup->setEnabled(s.singleType == CustomItemTypeGroup);
    }
}

// Touches only texts and titles, so it can run again after a language change without disturbing
// enabled states, order data or connections.
void ItemMenu::retranslateUi()
{
    m_clone->setText(tr("Clone"));
    m_cut->setText(tr("Cut"));
    m_copy->setText(tr("Copy"));
    m_paste->setText(tr("Paste"));
    m_delete->setText(tr("Delete"));
    m_lockMenu->setTitle(tr("Lock"));
    m_lock->setText(tr("Lock"));
    m_unlock->setText(tr("Unlock"));
    m_groupMenu->setTitle(tr("Group"));
    m_group->setText(tr("Group"));
    m_ungroup->setText(tr("Ungroup"));
    m_invertMenu->setTitle(tr("Invert"));
    m_mirrorLR->setText(tr("Left/Right"));
    m_mirrorUD->setText(tr("Up/Down"));
    m_orderMenu->setTitle(tr("Order"));
    m_top->setText(tr("Top"));
    m_up->setText(tr("Up"));
    m_down->setText(tr("Down"));
    m_bottom->setText(tr("Bottom"));
    m_show3D->setText(tr("Show 3D"));
    m_show3DExpand->setText(tr("Show 3D Expand"));
    m_show2DSignal->setText(tr("Show 2DSignal"));
    m_showInCircle->setText(tr("Show Incircle"));
    m_showExCircle->setText(tr("Show Excircle"));
    m_link->setText(tr("Link..."));
    m_openLink->setText(tr("Open Link"));
    m_property->setText(tr("Property..."));
}

void ItemMenu::order(QAction *action)
{
    if (action)
        emit sort(action->data().toInt());
}

// The three background slots take no argument and supply the type themselves: 0 here, 1 for tile,
// 2 for stretch.
void ItemMenu::setBackgroundCenter()
{
    emit backgroundCenter(0);
}

void ItemMenu::setBackgroundTile()
{
    emit backgroundTile(1);
}

void ItemMenu::setBackgroundStrech()
{
    emit backgroundStrech(2);
}
