#pragma once

class BoardSelfTest;
class BoardWindow;
class CustomTableItem;

// Input as a teacher gives it, through QTest's mouse and touch: forwarded
// touch, the tool bar's tools, strokes by mouse and by two fingers on the
// lesson, select, move and group, every shape tool and the content tools.
class InputChecks
{
public:
    explicit InputChecks(BoardSelfTest &test);

    // Forwarded touch writes one stroke per finger, once.
    void checkForwardedTouch();
    // Every tool of the bar becomes the current tool when triggered.
    void checkToolBar();
    void checkMouseStroke();
    void checkTouchStrokes();
    void checkSelectMoveGroup();
    // Every shape of the Shapes button drawn by mouse, on a page of its own.
    void checkShapeTools();
    // The content tools of the tool bar, each once by mouse on a page of
    // its own: text box, fill, mask, clipboard picture, print part, zoom in.
    void checkContentTools();

private:
    // Fills the first cells of table by typing and Tab, as a teacher does.
    void fillTableByKeys(CustomTableItem *table);

    BoardSelfTest &m_test;
    BoardWindow *const m_window;
};
