#pragma once

#include <QMenu>

#include <functional>

class BoardWindow;
class WorkSpace;

// The board's Insert menu: files by type (pictures, movies, Flash),
// a caption, bar and pie charts, the function plotters, the mask, the
// apparatus of the chemistry and physics sets and the measuring
// instruments. The page shown inserts each near its middle, recorded and
// undoable.
class InsertMenu : public QMenu
{
    Q_OBJECT
public:
    explicit InsertMenu(BoardWindow *window);

    // Hands file to the page shown, which inserts it by its suffix; a file
    // of no known kind is reported by the page's fileDropped.
    void insertFile(const QString &file);

private:
    // An entry that runs insert on the page shown; nothing without one.
    QAction *addPageAction(QMenu *menu, const QString &text, const QString &name,
                           std::function<void(WorkSpace *)> insert);
    void chooseFile(const QString &title, const QString &filter);

    BoardWindow *m_window = nullptr;
};
