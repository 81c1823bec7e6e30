#pragma once

#include "core_global.h"

#include <QList>

class CustomAbstractItem;
class CustomGroupItem;
class QString;
class WorkSpace;

// What the user does with the selected items: the own clipboard, cut,
// clone and delete, selecting, locking, stacking, transparency, mirroring,
// grouping, links and the figure toggles, and copying a whole page. Every
// change goes through PageActions. WorkSpace forwards its names of these
// here; what the members do is described there.
class CORE_EXPORT PageEditing
{
public:
    explicit PageEditing(WorkSpace &page);
    PageEditing(const PageEditing &) = delete;
    PageEditing &operator=(const PageEditing &) = delete;

    static QList<CustomAbstractItem *> clipboardItems();
    static void clearOwnClipboard();
    // Paste has something to paste: the own clipboard, or a picture or
    // text on the system clipboard.
    static bool canPaste();

    void copySelectedItem();
    void paste();
    void cutSelectedItem();
    void cloneSelectedItem();
    void deleteSelectedItem();
    void clearAllItems();
    void selectAllItems();
    void selectLockedItems();
    void lockSelectedItem();
    void unlockSelectedItem();

    // The stacking moves: each selected item among its equal-Z siblings.
    enum class StackMove { Top, Up, Down, Bottom };
    void sortSelectedItem(int order);
    void stackSelectedItems(StackMove move);
    void changeSelectedItemTransparency(int value, bool pressed, bool released);
    void mirrorSelectedItems(qreal sx, qreal sy);
    void addSelectedItemToGroup();
    void removeSelectedItemFromGroup();
    void setSelectedItemLink(const QString &link);
    void openSelectedItemLink();
    QString linkOfSelectedItem() const;
    static bool isGroupItemDrop2TableEnable(CustomGroupItem *group);

    void showSelected2DSignal();
    void showSelectedIncircle();
    void showSelectedExcircle();

    void cloneWorkspace(WorkSpace *source);

private:
    WorkSpace &m_page;
    // The items under a transparency drag and their opacities at its press.
    QList<CustomAbstractItem *> m_transparencyItems;
    QList<double> m_transparencyOpacities;
};
