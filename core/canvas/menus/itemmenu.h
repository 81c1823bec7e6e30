#pragma once

#include "core_global.h"

#include <QMenu>

class QAction;

// The shared context menu of page items. It knows nothing of pages: each
// action only emits its signal, and the page that pops the menu up wires the
// signals to itself first.
class CORE_EXPORT ItemMenu : public QMenu
{
    Q_OBJECT
public:
    explicit ItemMenu(QWidget *parent = nullptr);

    // Every action except the three figure toggles ("Show 2DSignal",
    // "Show Incircle", "Show Excircle"), which their items enable.
    void setActionsEnabled(bool enabled);

    // What the enabling rules of a popup look at: the clicked item, and the
    // unlocked selection (its size and, for exactly one item, its type and
    // whether the figure can show its inscribed and circumscribed circles).
    struct Selection
    {
        bool clickedLocked = false;
        int clickedType = 0;
        int unlockedCount = 0;
        int singleType = 0;
        bool inCircleEnable = false;
        bool exCircleEnable = false;
    };
    // Every action on, the three figure toggles off, then the rules for s.
    void enableFor(const Selection &s);
    void retranslateUi();

    QAction *cloneAction() const { return m_clone; }
    QAction *cutAction() const { return m_cut; }
    QAction *copyAction() const { return m_copy; }
    QAction *pasteAction() const { return m_paste; }
    QAction *deleteAction() const { return m_delete; }
    QAction *lockAction() const { return m_lock; }
    QAction *unlockAction() const { return m_unlock; }
    QAction *groupAction() const { return m_group; }
    QAction *ungroupAction() const { return m_ungroup; }
    QAction *mirrorLRAction() const { return m_mirrorLR; }
    QAction *mirrorUDAction() const { return m_mirrorUD; }
    QAction *topAction() const { return m_top; }
    QAction *upAction() const { return m_up; }
    QAction *downAction() const { return m_down; }
    QAction *bottomAction() const { return m_bottom; }
    QAction *show3DAction() const { return m_show3D; }
    QAction *show3DExpandAction() const { return m_show3DExpand; }
    QAction *show2DSignalAction() const { return m_show2DSignal; }
    QAction *showInCircleAction() const { return m_showInCircle; }
    QAction *showExCircleAction() const { return m_showExCircle; }
    QAction *linkAction() const { return m_link; }
    QAction *openLinkAction() const { return m_openLink; }
    QAction *propertyAction() const { return m_property; }

signals:
    void clone();
    void cut();
    void copy();
    void paste();
    void del();
    void lock();
    void unlock();
    void backgroundCenter(int type);
    void backgroundTile(int type);
    void backgroundStrech(int type);
    void mirrorLR();
    void mirrorUD();
    void link();
    void openLink();
    void property();
    void group();
    void ungroup();
    void sort(int order);
    void show3D();
    void show3DExpand();
    void show2DSignal();
    void showInCirclr();
    void showExCirclr();

public slots:
    // Emits sort() with the order entry's data: 0 top, 1 up, 2 down, 3 bottom.
    void order(QAction *action);
    // The menu has no entries for these; the application may invoke them.
    void setBackgroundCenter();
    void setBackgroundTile();
    void setBackgroundStrech();

private:
    QList<QAction *> itemActions() const;

    QMenu *m_lockMenu;
    QMenu *m_groupMenu;
    QMenu *m_invertMenu;
    QMenu *m_orderMenu;
    QAction *m_clone, *m_cut, *m_copy, *m_paste, *m_delete;
    QAction *m_lock, *m_unlock, *m_group, *m_ungroup, *m_mirrorLR, *m_mirrorUD;
    QAction *m_top, *m_up, *m_down, *m_bottom;
    QAction *m_show3D, *m_show3DExpand, *m_show2DSignal, *m_showInCircle, *m_showExCircle;
    QAction *m_link, *m_openLink, *m_property;
};
