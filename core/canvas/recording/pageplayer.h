#pragma once

#include "core_global.h"
#include "canvas/recording/recordreplay.h"

#include <QDataStream>
#include <QFile>
#include <QMap>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class CustomAbstractItem;
class QTime;
class QTimer;
class View;
class WorkSpace;

// Replays the record file of a recording page as a short film of how the
// page was made. The player rebuilds the page in a WorkSpace of its own
// (no recorder, no undo stack) shown in a View of its own, under a nearly
// transparent overlay that keeps input away from it.
//
// Time base: one replay step stands for 32 ms of recording. The timer fires
// every interval() ms (2 to 256) and each tick replays 32 / interval steps
// (at least one). A step is one record, except that a stroke's end record
// joins the record after it and a touch bracket (15 ... 16) is one step.
//
// The record file is untrusted: every field goes through the checked
// reader toolkit. An opcode that cannot start a record or a stream that is
// no longer readable ends the replay (stop(), then finished()); a
// non-finite point, transform, scale or rotation skips that one change.
// All pictures of one replay share one PictureBudget, as a page load does:
// a picture beyond it is a record that cannot be read.
//
// When a replay ends (its last record, stop() or a record that cannot be
// read) the rebuilt page stays shown as it came out, until the next play()
// or the player goes, so that the View never falls back to an empty area.
//
// Everything runs on the GUI thread. The player owns the page it rebuilds;
// the recorded page is only watched (a guarded pointer) and may go on
// recording meanwhile.
class CORE_EXPORT PagePlayer : public QWidget
{
    Q_OBJECT
public:
    enum State { PlayerStatePlaying = 0, PlayerStatePaused = 1, PlayerStateStopped = 2 };
    Q_ENUM(State)

    // Recording time of one step, and the bounds of the tick interval.
    static constexpr int StepMs = 32;
    static constexpr int MinInterval = 2;
    static constexpr int MaxInterval = 256;

    explicit PagePlayer(QWidget *parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    // Releases the file, the rebuilt page and its items, without signals.
    ~PagePlayer() override;

    // Starts replaying page from its first record, on a page of its own
    // (the page an earlier replay left goes). Does nothing for a null page
    // or one that does not record, and (with a warning) while a replay is
    // open or when the record file cannot be opened.
    void play(WorkSpace *page);
    // Pauses a running replay or resumes a paused one; nothing when stopped.
    void playPause();
    // Ends the replay, leaving the rebuilt page shown; emits state(2) always.
    void stop();
    // Back to 32 ms per tick; emits speedRate(1.0).
    void reset();

    QWidget *mask() const;
    State state() const;
    // Tick interval in milliseconds.
    int interval() const;
    int currentStep() const;
    int totalSteps() const;
    // Whether every record of the file has been replayed, so that the next
    // step ends the replay; false while stopped.
    bool atEnd() const;
    // The page being rebuilt, or the one the last replay left shown; null
    // before the first replay starts.
    WorkSpace *playerPage() const;
    View *view() const;
    // Every item the replay made, by the id the recording gave it; kept
    // with the page the replay leaves.
    const QMap<QUuid, CustomAbstractItem *> &items() const;

public slots:
    // Halve or double the interval (2..256 ms); only while the timer runs.
    void speedUp();
    void speedDown();

signals:
    void state(int state);
    void totalTime(const QTime &time);
    void currentTime(const QTime &time);
    void speedRate(qreal rate);
    void finished();

protected slots:
    // One timer tick.
    void parseFile();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Closes the file and resets the counters and the state, without signals.
    void closeReplay();
    // Both, for the destructor.
    void release();
    void endReplay(const char *why);

    QTimer *timer = nullptr;
    // Before the replay, which shows the page it rebuilds in it.
    View *m_view = nullptr;
    QWidget *overlay = nullptr;
    QString filePath;
    QFile file;
    QDataStream stream;
    int m_totalSteps = 0;
    int m_interval = StepMs;
    int m_currentStep = 0;
    State m_state = PlayerStateStopped;
    // After the stream, which it reads.
    RecordReplay m_replay;
};
