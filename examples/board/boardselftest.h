#pragma once

#include <QObject>
#include <QStringList>

class BoardWindow;

// The host's headless check: the window opens with an empty white page of
// 1920 x 1080 pixels and Qt reports no warning while it does. Runs from the
// event loop; the process exit code is the result.
class BoardSelfTest : public QObject
{
    Q_OBJECT
public:
    // Counts Qt's warnings from now on (installs a message handler that
    // still passes every message on).
    explicit BoardSelfTest(BoardWindow *window, QObject *parent = nullptr);
    ~BoardSelfTest() override;

    // 0 when every check passed; failures go to standard error.
    int run();

private:
    void check(bool ok, const QString &what);
    void checkEmptyPage();

    BoardWindow *m_window = nullptr;
    QStringList m_failures;
};
