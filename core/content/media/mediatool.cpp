/*
 * Controls a Phonon media object from a small window with buttons, a position slider, a volume
 * slider and a time label. The play and stop buttons only ask the medium to change; the icon and
 * the tick timer follow when it reports its new state to mediaStateChanged(). While it plays,
 * tick() moves the slider once a second. The slider's valueChanged signal leads to seek(), so code
 * that shows a position must not let that signal out.
 */
#include "content/media/mediatool.h"

#include "content/media/progressbarstyle.h"
#include "content/media/ui_mediatool.h"
#include "platform/corelog.h"

#include <QDebug>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <phonon/AudioOutput>
#include <phonon/MediaObject>
#include <phonon/VolumeSlider>

// 3725000 ms is 3725 s, which gives 1 h, 125 / 60 = 2 min and 5 s: "01:02:05". Parts of a second
// are dropped, and hours do not wrap at 24.
QString mediaTimeText(qint32 ms)
{
    const int s = ms / 1000;
    return QString::asprintf("%02d:%02d:%02d", s / 3600, (s % 3600) / 60, s % 60);
}

MediaTool::MediaTool(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui_MediaTool)
{
    ui->setupUi(this);
    // Slider values are milliseconds, so one step is five seconds.
    ui->progressBar->setSingleStep(5000);
    auto *style = new ProgressBarStyle;
    // setStyle() does not take ownership, so the parent is what gets the style deleted.
    style->setParent(this);
    ui->progressBar->setStyle(style);
    // tick() depends on this: with tracking off, setSliderPosition() moves the handle without
    // changing the value, so no seek follows. A drag likewise seeks once, when the handle is
    // released.
    ui->progressBar->setTracking(false);
    ui->timeLabel->setText(QStringLiteral("00:00:00/00:00:00"));
    m_tickTimer.setInterval(1000);

    connect(ui->playBtn, &QToolButton::clicked, this, &MediaTool::playPause);
    connect(ui->stopBtn, &QToolButton::clicked, this, &MediaTool::stop);
    connect(ui->closeBtn, &QToolButton::clicked, this, &QWidget::close);
    connect(ui->progressBar, &QSlider::valueChanged, this, &MediaTool::seek);
    connect(ui->cameraBtn, &QToolButton::clicked, this, &MediaTool::snapshot);
    connect(&m_tickTimer, &QTimer::timeout, this, &MediaTool::tick);
}

MediaTool::~MediaTool()
{
    delete ui;
}

void MediaTool::setAudioOutput(Phonon::AudioOutput *output)
{
    m_audioOutput = output;
    ui->volumeBar->setAudioOutput(output);
}

void MediaTool::setMediaObject(Phonon::MediaObject *mediaObject)
{
    // Cuts the old object's connections to this tool, so that a replaced medium no longer changes
    // the display.
    if (m_mediaObject)
        m_mediaObject->disconnect(this);
    m_mediaObject = mediaObject;
    // Null only detaches: slider and label keep what they last showed.
    if (!m_mediaObject)
        return;
    m_totalTime = m_mediaObject->totalTime();
    connect(m_mediaObject, &Phonon::MediaObject::stateChanged, this, &MediaTool::mediaStateChanged);
    connect(m_mediaObject, &Phonon::MediaObject::totalTimeChanged, this, &MediaTool::totalTimeChanged);
    showPosition();
}

qint64 MediaTool::currentTime() const
{
    return m_mediaObject ? m_mediaObject->currentTime() : 0;
}

void MediaTool::setTimeText(qint64 current, qint64 total)
{
    ui->timeLabel->setText(mediaTimeText(qint32(current)) + QLatin1Char('/') + mediaTimeText(qint32(total)));
}

void MediaTool::showPosition()
{
    const qint64 current = currentTime();
    // Showing where the medium is must not move it: only the user's own
    // slider changes seek. A seek during start-up also makes the back end
    // drop the state changes that follow, a later stop among them.
    const QSignalBlocker quiet(ui->progressBar);
    // The range is set before the value, because the slider clamps a value to the range it has at
    // that moment.
    ui->progressBar->setRange(0, qint32(m_totalTime));
    ui->progressBar->setValue(qint32(current));
    setTimeText(current, m_totalTime);
}

void MediaTool::totalTimeChanged(qint64 time)
{
    m_totalTime = time;
    showPosition();
}

void MediaTool::tick()
{
    const qint64 current = currentTime();
    ui->progressBar->setSliderPosition(qint32(current));
    setTimeText(current, m_totalTime);
}

void MediaTool::seek(int ms)
{
    if (m_mediaObject && m_mediaObject->isSeekable())
        m_mediaObject->seek(ms);
}

void MediaTool::stop()
{
    if (m_mediaObject)
        m_mediaObject->stop();
}

void MediaTool::playPause()
{
    if (!m_mediaObject)
        return;
    switch (m_mediaObject->state()) {
    // Loading counts as not playing, so a click asks for play; buffering counts as playing, so a
    // click pauses.
    case Phonon::LoadingState:
    case Phonon::StoppedState:
    case Phonon::PausedState:
        m_mediaObject->play();
        break;
    case Phonon::PlayingState:
    case Phonon::BufferingState:
        m_mediaObject->pause();
        break;
    case Phonon::ErrorState:
        qCritical("Play video error occured: %d", int(m_mediaObject->errorType()));
        break;
    }
}

void MediaTool::mediaStateChanged(Phonon::State newstate, Phonon::State oldState)
{
    qCDebug(lcCore) << "media type" << int(newstate);
    switch (newstate) {
    case Phonon::LoadingState:
        // A new medium may have another length, so the total is read again before the position is
        // shown.
        m_totalTime = m_mediaObject ? m_mediaObject->totalTime() : 0;
        showPosition();
        ui->playBtn->setIcon(QIcon(QStringLiteral(":/mediatool_play.png")));
        break;
    case Phonon::StoppedState:
        // The gstreamer back end reports the end of loading as stopped;
        // playing goes on from there, so the bar stays.
        if (oldState == Phonon::LoadingState) {
            m_totalTime = m_mediaObject ? m_mediaObject->totalTime() : m_totalTime;
            showPosition();
            break;
        }
        m_tickTimer.stop();
        {
            // Unblocked, the jump to 0 would reach seek() as if the user had moved the slider.
            const QSignalBlocker quiet(ui->progressBar);
            ui->progressBar->setValue(0);
        }
        setTimeText(0, m_totalTime);
        ui->playBtn->setIcon(QIcon(QStringLiteral(":/mediatool_play.png")));
        // Any stop other than the end of loading also closes the tool.
        close();
        break;
    case Phonon::PlayingState:
        m_tickTimer.start();
        ui->playBtn->setIcon(QIcon(QStringLiteral(":/mediatool_pause.png")));
        break;
    case Phonon::BufferingState:
        break;
    case Phonon::PausedState: {
        m_tickTimer.stop();
        ui->playBtn->setIcon(QIcon(QStringLiteral(":/mediatool_play.png")));
        const qint64 current = currentTime();
        // A pause within the last second is shown as the end. With a total of 60000, a pause at
        // 59400 fills the bar, while one at 59000 leaves it alone.
        if (m_totalTime < current + 1000) {
            const QSignalBlocker quiet(ui->progressBar);
            ui->progressBar->setValue(qint32(m_totalTime));
            setTimeText(m_totalTime, m_totalTime);
        }
        break;
    }
    case Phonon::ErrorState:
        m_tickTimer.stop();
        qCritical("Play video error occured: %d", m_mediaObject ? int(m_mediaObject->errorType()) : 0);
        break;
    }
}

void MediaTool::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        // Global coordinates are needed because the window moves along with the pointer, which
        // would shift local ones.
        m_dragPos = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void MediaTool::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        move(pos() + (event->globalPos() - m_dragPos));
        // Moving the anchor on makes each event add only the new distance: a pointer going from
        // 100 to 110 to 115 moves the window by 10, then 5.
        m_dragPos = event->globalPos();
    }
    QWidget::mouseMoveEvent(event);
}

void MediaTool::mouseReleaseEvent(QMouseEvent *event)
{
    // The release of any button ends the drag.
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}
