/*
 * Keeps two windows together: the video widget is a child resized with this window, while the
 * controller is a separate top-level window that is shown along with it. The media object and
 * audio output are held in guarded pointers and passed on to the controller, whose snapshot signal
 * is relayed as this window's own.
 */
#include "content/media/videoplayer.h"

#include "content/media/mediatool.h"

#include <QResizeEvent>
#include <phonon/AudioOutput>
#include <phonon/MediaObject>
#include <phonon/VideoWidget>

void VideoPlayer::prepareVideoMode()
{
    if (!qEnvironmentVariableIsSet("PHONON_GST_VIDEOMODE"))
        qputenv("PHONON_GST_VIDEOMODE", "software");
}

VideoPlayer::VideoPlayer(QWidget *parent)
    : QWidget(parent)
{
    prepareVideoMode();
    m_videoWidget = new Phonon::VideoWidget(this);
    m_mediaTool = new MediaTool(nullptr);
    m_mediaTool->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    connect(m_mediaTool, &MediaTool::snapshot, this, &VideoPlayer::snapshot);
    m_mediaTool->show();
    m_hideTimer.setSingleShot(true);
    m_hideTimer.setInterval(5000);
    connect(&m_hideTimer, &QTimer::timeout, m_mediaTool, &QWidget::close);
}

VideoPlayer::~VideoPlayer()
{
    // It was created without a parent, so Qt's child cleanup would not reach it.
    delete m_mediaTool;
}

void VideoPlayer::setMediaObject(Phonon::MediaObject *mediaObject)
{
    m_mediaObject = mediaObject;
    m_mediaTool->setMediaObject(mediaObject);
}

void VideoPlayer::setAudioOutput(Phonon::AudioOutput *output)
{
    m_audioOutput = output;
    m_mediaTool->setAudioOutput(output);
}

Phonon::MediaObject *VideoPlayer::mediaObject() const
{
    return m_mediaObject;
}

Phonon::AudioOutput *VideoPlayer::audioOutput() const
{
    return m_audioOutput;
}

void VideoPlayer::adjustControllerPos(const QRect &r)
{
    // With r starting at 100, 800 wide, and a bar of 457: 100 + 343 / 2 = 271.
    m_mediaTool->move(r.left() + (r.width() - m_mediaTool->width()) / 2, r.bottom() + 24);
}

void VideoPlayer::showController()
{
    m_mediaTool->show();
}

void VideoPlayer::resizeEvent(QResizeEvent *event)
{
    m_videoWidget->resize(event->size());
    QWidget::resizeEvent(event);
}

void VideoPlayer::showEvent(QShowEvent *event)
{
    m_mediaTool->show();
    QWidget::showEvent(event);
}
