#pragma once

class BoardSelfTest;
class BoardWindow;
class PagePlayer;
class QImage;
class QSize;
class WorkSpace;

// The board's pages as files and recordings: the empty page, its replay,
// save and open (the lesson item by item too), the board busy while a page
// opens, the lesson's replay, printing to PDF and a file that is no page.
class PageChecks
{
public:
    explicit PageChecks(BoardSelfTest &test);

    void checkEmptyPage();
    // Records one more change, replays the page in the Replay window and
    // waits for the end.
    void checkReplay();
    // Saves the page with a picture background and a colour, opens it as a
    // new page and compares the two pages' pictures.
    void checkSaveAndOpen();
    // The board is busy while it opens a page.
    void checkBusyWhileOpening();
    // The lesson saved and opened again, compared item by item, and the
    // opened page replayed.
    void checkSaveAndOpenLesson();
    void checkReplayLesson();
    void checkPrintToPdf();
    // Half the lesson's file opens as no page and says why.
    void checkFalseLoad();
    // A page whose pictures pass the budget of one page: refused, said so.
    void checkPageOverBudget();

private:
    // Replays a page opened from a file to its end.
    void checkReplayOpened(WorkSpace *opened);
    // What a player shows of its page, its View's scroll bars aside.
    QImage shownReplay(PagePlayer *player) const;
    // The top-left part of page, size large, painted as a View paints it.
    QImage pageAsShown(WorkSpace *page, const QSize &size) const;

    BoardSelfTest &m_test;
    BoardWindow *const m_window;
};
