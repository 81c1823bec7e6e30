#pragma once

#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>

class BoardLanguage;
class QAction;
class QActionGroup;
class QDockWidget;
class QListWidget;
class QMenu;
class QToolBar;
class QToolButton;
class QUndoGroup;
class QUndoStack;
class TouchForwarder;
class View;
class WorkSpace;

// The example host's main window: one View showing the current page, a page
// list with next and previous, a tool bar that sets the current tool, and
// undo and redo of the current page. Each page has its own undo stack in one
// undo group; the window owns pages and stacks and deletes them before the
// View.
class BoardWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit BoardWindow(QWidget *parent = nullptr);
    ~BoardWindow() override;

    View *view() const;
    int pageCount() const;
    int currentIndex() const;
    WorkSpace *currentPage() const;
    WorkSpace *page(int index) const;

    // Forwarded-touch mode and the busy indication of long work.
    TouchForwarder *touchForwarder() const;
    // Whether the board shows that it is busy (cursor and status bar).
    bool isBusy() const;
    BoardLanguage *language() const;
    // The file a page was last saved to or opened from; empty when none.
    QString pageFile(int index) const;
    // Whether the page differs from what was last saved or opened (a new
    // page: from how it started): what a save would write has changed.
    bool isModified(int index) const;
    // Asks, page by page, whether to save the modified pages (Save,
    // Discard, Cancel) and saves those the user wants kept. false when the
    // user cancelled or a save did not happen: the board must stay open.
    bool maybeSave();

signals:
    // Long work starts (busy true, with the status-bar message) or ends.
    void busyChanged(bool busy, const QString &message);

public slots:
    // Appends a page and shows it.
    void addPage();
    // The page stream of a page: its header, then its shown items bottom
    // first. Written whole or not at all: a failed save (false, with the
    // reason in error) leaves the file as it was.
    bool save(int index, const QString &file, QString *error = nullptr);
    // Appends the page saved in file and shows it; a file that does not
    // read whole leaves no page behind and returns false.
    bool openPage(const QString &file, QString *error = nullptr);
    // Prints a page on one sheet, asking through PrintService; false with
    // the reason when the user cancelled or the printer could not start.
    bool printPage(int index, QString *error = nullptr);
    // Opens file as openPage() does and reports a failure in the status bar.
    bool openAndReport(const QString &file);
    // Saves the current page to file and says in the status bar how it went.
    bool saveAndReport(const QString &file);
    // false when the user cancelled or the page was not saved.
    bool saveAs();
    // Saves to the page's file, asking for one when it has none.
    bool saveCurrentPage();
    void openPageFile();
    void printCurrentPage();
    void showPage(int index);
    void nextPage();
    void previousPage();
    // Replays the current page's recording in a Replay window.
    void replayPage();

protected:
    void changeEvent(QEvent *event) override;
    // Quit and closing the window ask to save modified pages first.
    void closeEvent(QCloseEvent *event) override;
    // The current tool changed: the tool bar shows it.
    void customEvent(QEvent *event) override;

private:
    struct Page
    {
        WorkSpace *page = nullptr;
        QUndoStack *stack = nullptr;
        QString file;
        // Digest of the page stream last saved or opened, or of the new page.
        QByteArray saved;
    };

    // Digest of what save() would write for the page now.
    QByteArray pageDigest(int index) const;
    // The page stream of page; empty when it cannot be written.
    static QByteArray pageBytes(WorkSpace *page);
    // What tells two page streams apart as pages: all but the View's size.
    static QByteArray digest(QByteArray pageStream);

    // Menus and tool bars, made again in the current language after a
    // language change.
    void createActions();
    void removeActions();
    void createLanguageMenu();
    void retranslateUi();
    // Gives a new page its stack and recorder, lists it and shows it.
    void appendPage(WorkSpace *page, QUndoStack *stack);
    // A fresh page with its stack, recording.
    WorkSpace *newPage(QUndoStack **stack);
    // A checkable action that makes action the current tool.
    QAction *addToolAction(QActionGroup *group, const QString &text, int action);
    // One button on bar for a group of tools (object name "group." + name):
    // it shows the group's tool last chosen and opens a menu of all of them.
    QToolButton *addToolGroup(QToolBar *bar, const QString &name, const QString &title, const QList<QAction *> &tools);
    // Checks the tool bar's action of the current tool, or none.
    void showCurrentTool();
    // An entry that runs an operation of the current page.
    QAction *addPageAction(QMenu *menu, const QString &text, QKeySequence::StandardKey key, void (WorkSpace::*slot)());
    void connectPage(WorkSpace *page);
    void renumberPages();

    // Forwarded-touch mode and the busy indication of long work.
    void createTouchActions();
    void beginBusy(const QString &message);
    void endBusy();
    TouchForwarder *m_touchForwarder = nullptr;
    int m_busy = 0;
    BoardLanguage *m_language = nullptr;
    // Holds the actions that are not a menu's own, so that a rebuild can
    // delete them at once.
    QObject *m_actions = nullptr;
    bool m_retranslatePending = false;
    // The tools of the tool bar; goes with the bar at a rebuild.
    QPointer<QActionGroup> m_toolGroup;

    View *m_view = nullptr;
    QUndoGroup *m_undoGroup = nullptr;
    QListWidget *m_pageList = nullptr;
    QDockWidget *m_pagesDock = nullptr;
    QList<Page> m_pages;
    int m_current = -1;
};
