#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class BoardWindow;
class CustomTableItem;
class PagePlayer;
class QAction;
class QImage;
class QSize;
class WorkSpace;

// The host's headless check: the window opens with an empty white page of
// 1920 x 1080 pixels, the page's recording replays to its end, a page saved
// to a file opens again as it was, and Qt reports no warning while it does.
// Then a lesson page: strokes by mouse and by finger through QTest, select,
// move and group, every kind of item, save and open, replay, print to PDF,
// the Edit menu, the Insert menu, a file that is no page, the content
// tools, the languages and the shutdown.
// Runs from the event loop; the process exit code is the result.
class BoardSelfTest : public QObject
{
    Q_OBJECT
public:
    // Counts Qt's warnings from now on: a message handler that still passes
    // every message on. Call it before the QApplication exists, so that the
    // warnings of start-up count too.
    static void watchMessages();

    // Takes over window: the last check deletes it, as the board shuts down.
    explicit BoardSelfTest(BoardWindow *window, QObject *parent = nullptr);
    ~BoardSelfTest() override;

    // Where pictures of the board go for review; none when empty.
    void setScreenshotFolder(const QString &folder);

    // 0 when every check passed; failures go to standard error.
    int run();

private:
    void check(bool ok, const QString &what);
    void checkEmptyPage();
    // Saves the page with a picture background and a colour, opens it as a
    // new page and compares the two pages' pictures.
    void checkSaveAndOpen();
    // Records one more change, replays the page in the Replay window and
    // waits for the end.
    void checkReplay();
    // Forwarded touch writes one stroke per finger, once; the board is
    // busy while it opens a page; the Replay window shows its progress.
    void checkForwardedTouch();
    void checkBusyWhileOpening();

    // The lesson page, on a page of its own.
    void checkToolBar();
    void checkMouseStroke();
    void checkTouchStrokes();
    void checkSelectMoveGroup();
    void checkEveryItem();
    void checkSaveAndOpenLesson();
    void checkReplayLesson();
    void checkPrintToPdf();
    void checkEditMenu();
    void checkInsertMenu();
    // The Insert entries that ask first (formula, table size) and those
    // that take a file (HTML, media).
    void checkInsertContent();
    void checkFalseLoad();
    // A page whose pictures pass the budget of one page: refused, said so.
    void checkPageOverBudget();
    void checkShapeTools();
    // The content tools of the tool bar, each once by mouse on a page of
    // its own: text box, fill, mask, clipboard picture, print part, zoom in.
    void checkContentTools();
    // Fills the first cells of table by typing and Tab, as a teacher does.
    void fillTableByKeys(CustomTableItem *table);
    void checkLanguages();
    // At 1280 x 800 every button of the bars shows, without Qt's overflow
    // button; a picture of the board in that language.
    void checkToolBarFits(const QString &language);
    // The library's debug lines come only when the logging rules ask.
    void checkDebugLines();
    // Quit with modified pages: Cancel keeps the board, then the lesson is
    // saved, the other pages discarded, and the board closes.
    void checkQuit();
    void checkShutdown();
    // What a player shows of its page, its View's scroll bars aside.
    QImage shownReplay(PagePlayer *player) const;
    // The top-left part of page, size large, painted as a View paints it.
    QImage pageAsShown(WorkSpace *page, const QSize &size) const;
    // Replays a page opened from a file to its end.
    void checkReplayOpened(WorkSpace *opened);
    // Saves a picture of widget as name in the screenshot folder and checks
    // that it is not blank; nothing without a folder.
    void screenshot(QWidget *widget, const QString &name);

    // Window and viewport points of a scene point of the page shown.
    QPoint windowPoint(const QPointF &scenePos) const;
    QPoint viewportPoint(const QPointF &scenePos) const;
    // Mouse drag along track (scene points) with the left button.
    void drag(const QList<QPointF> &track);
    // Sets the tool as the tool bar does and lets the pages hear of it.
    void choose(int action);
    // Triggers the tool bar's action for a tool, as a click on it or on its
    // entry in a group's menu does; false when the bar has none.
    bool chooseOnBar(int action);
    // The tool actions of the tool bar: those on it and those behind its
    // group buttons, or only those of one group ("pens", "erasers",
    // "shapes", "content").
    QList<QAction *> toolActions(const QString &group = QString()) const;
    // Runs answer on the next modal dialog once it shows, while trigger
    // opens it; a dialog still open after five seconds is rejected and the
    // check fails.
    void answerDialog(const std::function<void()> &trigger, const std::function<void(QWidget *)> &answer,
                      const QString &what);
    // Visible page items of the lesson page of a kind; all kinds for 0.
    int countItems(int type) const;

    int m_lesson = -1;
    QString m_screenshots;
    QString m_lessonFile;
    // Resizes the window until its View is size, without fixing any size
    // (which some platforms would warn about).
    bool fitViewTo(const QSize &size);

    BoardWindow *m_window = nullptr;
    QStringList m_failures;
    // Files the lesson refers to (its sound); they outlive every page.
    QTemporaryDir m_files;
};
