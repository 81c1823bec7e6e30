#pragma once

#include "core_global.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class MediaTool;

namespace Phonon {
class AudioOutput;
class MediaObject;
class VideoWidget;
} // namespace Phonon

// The window a playing video shows in: a Phonon video widget filling it,
// and the controller bar (MediaTool), a frameless always-on-top window of
// its own, owned here. The media item embeds this window in the page.
class CORE_EXPORT VideoPlayer : public QWidget
{
    Q_OBJECT

public:
    explicit VideoPlayer(QWidget *parent = nullptr);
    ~VideoPlayer() override;

    // The gstreamer back end must paint video through QPainter so that it
    // composes inside a graphics proxy and into rendered pictures: sets
    // PHONON_GST_VIDEOMODE to "software" unless the host set it. Called
    // before the first video widget exists.
    static void prepareVideoMode();

    // Not owned; handed on to the controller.
    void setMediaObject(Phonon::MediaObject *mediaObject);
    void setAudioOutput(Phonon::AudioOutput *output);
    Phonon::MediaObject *mediaObject() const;
    Phonon::AudioOutput *audioOutput() const;

    Phonon::VideoWidget *videoWidget() const { return m_videoWidget; }
    MediaTool *mediaTool() const { return m_mediaTool; }

    // Centres the controller below r (screen coordinates), 24 px under it.
    void adjustControllerPos(const QRect &r);
    void showController();

    // Set up to close the controller after 5 s; nothing starts it.
    const QTimer &hideTimer() const { return m_hideTimer; }

signals:
    // The controller's camera button.
    void snapshot();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<Phonon::MediaObject> m_mediaObject;
    QPointer<Phonon::AudioOutput> m_audioOutput;
    Phonon::VideoWidget *m_videoWidget = nullptr;
    MediaTool *m_mediaTool = nullptr;
    QTimer m_hideTimer;
};
