#pragma once

#include <QObject>
#include <QStringList>

class BoardWindow;

// The host's headless check: the window opens with an empty white page of
// 1920 x 1080 pixels, the page's recording replays to its end, a page saved
// to a file opens again as it was, and Qt reports no warning while it does. Runs from the
// event loop; the process exit code is the result.
class BoardSelfTest : public QObject
{
    Q_OBJECT
public:
    // Counts Qt's warnings from now on: a message handler that still passes
    // every message on. Call it before the QApplication exists, so that the
    // warnings of start-up count too.
    static void watchMessages();

    explicit BoardSelfTest(BoardWindow *window, QObject *parent = nullptr);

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

    // Resizes the window until its View is size, without fixing any size
    // (which some platforms would warn about).
    bool fitViewTo(const QSize &size);

    BoardWindow *m_window = nullptr;
    QStringList m_failures;
};
