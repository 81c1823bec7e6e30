#pragma once

#include "core_global.h"

#include <QPoint>
#include <QTimer>
#include <QWidget>
#include <phonon/phononnamespace.h>

class Ui_MediaTool;

namespace Phonon {
class AudioOutput;
class MediaObject;
} // namespace Phonon

// "hh:mm:ss" of a position in milliseconds (whole seconds, truncated).
CORE_EXPORT QString mediaTimeText(qint32 ms);

// The controller bar of a playing video: a black frameless window with a
// close button, a seek slider (milliseconds; tracking off, so a drag seeks
// once at the release and a left click jumps), the time text "current/total",
// stop, play/pause and camera buttons and a volume slider. A left-button drag
// anywhere on the bar moves it.
class CORE_EXPORT MediaTool : public QWidget
{
    Q_OBJECT

public:
    explicit MediaTool(QWidget *parent = nullptr);
    ~MediaTool() override;

    // Not owned. The volume slider drives it.
    void setAudioOutput(Phonon::AudioOutput *output);
    // Not owned. Shows its position and follows its state and total time.
    void setMediaObject(Phonon::MediaObject *mediaObject);
    Phonon::MediaObject *mediaObject() const { return m_mediaObject; }

    Ui_MediaTool *form() const { return ui; }
    qint64 totalTime() const { return m_totalTime; }
    bool isTicking() const { return m_tickTimer.isActive(); }
    bool isDragging() const { return m_dragging; }

signals:
    // The camera button: put the current frame on the page.
    void snapshot();

public slots:
    void mediaStateChanged(Phonon::State newstate, Phonon::State oldState);
    void totalTimeChanged(qint64 time);
    void playPause();
    void stop();
    void seek(int ms);
    void tick();

protected:
    // The medium's position in milliseconds; 0 without a media object.
    virtual qint64 currentTime() const;

    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Slider range 0..total, value = current time, label current/total.
    void showPosition();
    void setTimeText(qint64 current, qint64 total);

    Ui_MediaTool *ui;
    QPoint m_dragPos;
    bool m_dragging = false;
    Phonon::AudioOutput *m_audioOutput = nullptr;
    Phonon::MediaObject *m_mediaObject = nullptr;
    QTimer m_tickTimer;
    qint64 m_totalTime = 0;
};
