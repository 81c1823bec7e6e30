#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

class BoardWindow;
class QAction;
class QPoint;
class QPointF;
class QSize;
class QWidget;

// The host's headless check: the window opens with an empty white page of
// 1920 x 1080 pixels, the page's recording replays to its end, a page saved
// to a file opens again as it was, and Qt reports no warning while it does.
// Then a lesson page: strokes by mouse and by finger through QTest, select,
// move and group, every kind of item, save and open, replay, print to PDF,
// the Edit menu, the Insert menu, a file that is no page, the content
// tools, the languages and the shutdown.
// Runs from the event loop; the process exit code is the result. The
// checks live in PageChecks, InputChecks and MenuChecks; this runner holds
// the board, the failures, the messages and what the checks share.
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

    // For the checks.
    // How long a modal dialog may take to show or a step to finish before
    // the check fails: generous, for slow machines and sanitizer builds.
    static constexpr int DialogPatienceMs = 30000;

    BoardWindow *window() const { return m_window; }
    // The lesson page's index; -1 before it is made.
    int lesson() const { return m_lesson; }
    // Where the lesson was saved; empty before.
    QString lessonFile() const;
    void setLessonFile(const QString &file);
    // The folder of the files the lesson refers to (its sound), and a file
    // in it; they outlive every page.
    QString filesFolder() const;
    QString filePath(const QString &name) const;

    // A failure, said as what, unless ok.
    void check(bool ok, const QString &what);
    // A message containing text is expected from now on: it is counted
    // from zero and kept off standard error instead of failing the test.
    // Empty: none is any more, and the count stays for reading.
    static void expectWarning(const QString &text);
    // The expected messages seen since the last expectWarning(text).
    static int expectedWarningsSeen();
    // Printing goes to the PDF file pdf instead of asking; empty asks again.
    static void printTo(const QString &pdf);
    // Waits for the window system to show the widget, without a test library.
    static bool waitExposed(QWidget *widget, int timeoutMs);

    // Saves a picture of widget as name in the screenshot folder and checks
    // that it is not blank; nothing without a folder.
    void screenshot(QWidget *widget, const QString &name);
    // Resizes the window until its View is size, without fixing any size
    // (which some platforms would warn about).
    bool fitViewTo(const QSize &size);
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
    // opens it; a dialog still open after DialogPatienceMs is rejected and
    // the check fails.
    void answerDialog(const std::function<void()> &trigger, const std::function<void(QWidget *)> &answer,
                      const QString &what);
    // Visible page items of the lesson page of a kind; all kinds for 0.
    int countItems(int type) const;

private:
    // The library's debug lines come only when the logging rules ask.
    void checkDebugLines();
    // The board goes, and with it every page's record file.
    void checkShutdown();

    BoardWindow *m_window = nullptr;
    int m_lesson = -1;
    QString m_screenshots;
    QString m_lessonFile;
    QStringList m_failures;
    // Files the lesson refers to (its sound); they outlive every page.
    QTemporaryDir m_files;
};
