#pragma once

#include <QMenu>

class BoardWindow;
class CustomAbstractItem;

// The board's Insert menu: pictures from files, a caption, bar and pie
// charts, the function plotter, the mask, a movie and the apparatus of the
// chemistry and physics sets. Each goes into the middle of the page shown,
// recorded and undoable as a tool would make it.
class InsertMenu : public QMenu
{
    Q_OBJECT
public:
    explicit InsertMenu(BoardWindow *window);

    // Puts item into the middle of the current page; false (and the item
    // deleted) when no page is shown or the page is locked.
    bool insert(CustomAbstractItem *item);

private:
    // An entry that makes an item with make() and inserts it.
    template<typename Make>
    QAction *addItemAction(QMenu *menu, const QString &text, const QString &name, Make make);
    void insertPictureFile();
    void insertMovieFile();

    BoardWindow *m_window = nullptr;
};
