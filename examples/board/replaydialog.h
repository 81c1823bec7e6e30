#pragma once

#include <QDialog>

class PagePlayer;
class QLabel;
class QProgressBar;
class QPushButton;
class QTime;
class WorkSpace;

// The board's Replay window: a PagePlayer with buttons for pause, stop,
// speed and reset, and the total time, current time and speed of the
// replay. Closing the window stops the replay first.
class ReplayDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ReplayDialog(QWidget *parent = nullptr);
    ~ReplayDialog() override;

    PagePlayer *player() const;
    // Starts replaying page's recording from its beginning.
    void play(WorkSpace *page);
    QString totalText() const;
    QString currentText() const;
    // How far the replay has come, from its current and total time: 0 to
    // 100 per cent.
    int progress() const;

    void done(int result) override;

private:
    void showState(int state);
    void showSpeed(qreal rate);
    void showTotal(const QTime &time);
    void showCurrent(const QTime &time);

    PagePlayer *m_player = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_current = nullptr;
    QLabel *m_speed = nullptr;
    QPushButton *m_pause = nullptr;
    // Milliseconds of replay time: the range is the total, the value the
    // current time.
    QProgressBar *m_progress = nullptr;
};
