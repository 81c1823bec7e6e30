#pragma once

#include <QMenu>

#include <functional>

class BoardWindow;
class CustomAbstractItem;
class CustomMathFormulaItem;
class QPixmap;
class WorkSpace;

// The board's Insert menu: files by type (pictures, audio and video,
// Flash), an HTML page, a formula, tables, a caption, bar and pie charts,
// the function plotters, the mask, the apparatus of the chemistry and
// physics sets and the measuring instruments. The page shown inserts each,
// recorded and undoable; the board then centres the new item in the visible
// part of the page, each new one a step further down and to the right than
// the one before, so that items inserted one after another do not cover
// each other exactly.
class InsertMenu : public QMenu
{
    Q_OBJECT
public:
    explicit InsertMenu(BoardWindow *window);

    // Hands file to the page shown, which inserts it by its suffix; a file
    // of no known kind is reported by the page's fileDropped.
    void insertFile(const QString &file);
    // Puts the HTML page file on the page shown, a third of the page wide;
    // false, said in the status bar, when the file cannot be read.
    bool insertHtml(const QString &file);
    // Runs the formula editor on an empty formula and puts the accepted
    // formula on the page shown, about its middle.
    void editFormula();
    // Asks for rows and columns, then inserts such a table.
    void chooseTableSize();

    // A table of empty cells about the middle of page, through the page's
    // own table insertion (recorded and undoable); nothing on a locked page.
    static void insertTable(WorkSpace *page, int rows, int columns);

    // Moves item, just inserted into page, so that its middle lies at the
    // middle of the visible page plus the offset of the insertion count,
    // and records the move as the page's tools do.
    static void placeInView(WorkSpace *page, CustomAbstractItem *item);
    // The offset of the next insertion: steps of InsertStep pixels down and
    // to the right, starting again after InsertSteps of them.
    static QPointF nextInsertOffset();
    static constexpr int InsertStep = 30;
    static constexpr int InsertSteps = 6;

    // Size of a new table's cells, and the most rows or columns the size
    // dialog offers.
    static constexpr int TableCellWidth = 120;
    static constexpr int TableCellHeight = 40;
    static constexpr int MaxTableSide = 30;

private:
    // The formula (its MathML and picture) about the middle of page,
    // recorded and undoable; null for the empty formula or a locked page.
    static CustomMathFormulaItem *insertFormula(WorkSpace *page, const QString &mathML, const QPixmap &picture);

    // An entry that runs insert on the page shown; nothing without one.
    QAction *addPageAction(QMenu *menu, const QString &text, const QString &name,
                           std::function<void(WorkSpace *)> insert);
    // Runs insert on page and places the one item it added, if any.
    static void insertAndPlace(WorkSpace *page, const std::function<void(WorkSpace *)> &insert);
    void chooseFile(const QString &title, const QString &filter);

    BoardWindow *m_window = nullptr;
};
