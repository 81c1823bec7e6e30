#pragma once

class BoardSelfTest;
class BoardWindow;
class QString;

// The lesson's items and the board's menus: every kind of item, the Edit
// and Insert menus, the languages and Quit with pages to save.
class MenuChecks
{
public:
    explicit MenuChecks(BoardSelfTest &test);

    // The lesson's items, each whole in the View, one undo step each.
    void checkEveryItem();
    void checkEditMenu();
    void checkInsertMenu();
    // The Insert entries that ask first (formula, table size) and those
    // that take a file (HTML, media).
    void checkInsertContent();
    void checkLanguages();
    // Quit with modified pages: Cancel keeps the board, then the lesson is
    // saved, the other pages discarded, and the board closes.
    void checkQuit();

private:
    // At 1280 x 800 every button of the bars shows, without Qt's overflow
    // button; a picture of the board in that language.
    void checkToolBarFits(const QString &language);

    BoardSelfTest &m_test;
    BoardWindow *const m_window;
};
