#include "canvas/recording/pageplayer.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "platform/coreplatform.h"

#include <QLoggingCategory>
#include <QPalette>
#include <QResizeEvent>
#include <QTime>
#include <QTimer>

Q_LOGGING_CATEGORY(lcPagePlayer, "core.canvas.player", QtInfoMsg)

namespace {
QTime stepsToTime(int steps)
{
    return QTime(0, 0, 0, 0).addMSecs(qint64(steps) * PagePlayer::StepMs);
}
} // namespace

PagePlayer::PagePlayer(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
    , m_view(new View(this))
    , m_replay(stream, m_view)
{
    // The rebuilt page fills the player, as the recorded one filled its View.
    m_view->setFrameShape(QFrame::NoFrame);
    // Created after the View so that it lies above it and keeps input away
    // from the replayed page. It is white at an alpha of 1 in 255: a widget
    // that takes the input, nearly invisible over the replay. Set through
    // the palette, since a style sheet reads "rgba(..., 1)" as fully opaque
    // and "rgb(..., 1)" drops the alpha.
    overlay = new QWidget(this);
    QPalette palette = overlay->palette();
    palette.setColor(QPalette::Window, QColor(255, 255, 255, 1));
    overlay->setPalette(palette);
    overlay->setAutoFillBackground(true);
    timer = new QTimer(this);
    connect(timer, &QTimer::timeout, this, &PagePlayer::parseFile);
}

PagePlayer::~PagePlayer()
{
    release();
}

void PagePlayer::resizeEvent(QResizeEvent *event)
{
    overlay->resize(event->size());
    m_view->resize(event->size());
    QWidget::resizeEvent(event);
}

QWidget *PagePlayer::mask() const
{
    return overlay;
}

PagePlayer::State PagePlayer::state() const
{
    return m_state;
}

int PagePlayer::interval() const
{
    return m_interval;
}

int PagePlayer::currentStep() const
{
    return m_currentStep;
}

int PagePlayer::totalSteps() const
{
    return m_totalSteps;
}

bool PagePlayer::atEnd() const
{
    return file.isOpen() && !m_replay.hasPendingOp() && stream.atEnd();
}

WorkSpace *PagePlayer::playerPage() const
{
    return m_replay.page();
}

View *PagePlayer::view() const
{
    return m_view;
}

const QMap<QUuid, CustomAbstractItem *> &PagePlayer::items() const
{
    return m_replay.items();
}

void PagePlayer::play(WorkSpace *page)
{
    if (!page || !page->recorder())
        return;
    // A second play would take over the open replay's file and counters.
    if (m_state != PlayerStateStopped) {
        qCWarning(lcPagePlayer) << "PagePlayer: play() ignored, a replay is open";
        return;
    }
    PageRecorder *recorder = page->recorder();
    recorder->flushBuffer();
    filePath = recorder->recorderFilePath();
    m_totalSteps = recorder->recordCount();
    file.setFileName(filePath);
    if (filePath.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPagePlayer) << "Open record file failed" << filePath;
        return;
    }
    // A new replay starts from nothing: the page the last one left goes.
    m_replay.clearPage();
    m_replay.begin(page);
    stream.setDevice(&file);
    stream.setVersion(CoreStreamVersion);
    stream.resetStatus();
    timer->start(m_interval);
    m_state = PlayerStatePlaying;
    emit totalTime(stepsToTime(m_totalSteps));
    emit state(int(PlayerStatePlaying));
}

void PagePlayer::playPause()
{
    if (!file.isOpen())
        return;
    if (timer->isActive()) {
        m_state = PlayerStatePaused;
        timer->stop();
        emit state(int(PlayerStatePaused));
    } else {
        m_state = PlayerStatePlaying;
        timer->start(m_interval);
        emit state(int(PlayerStatePlaying));
    }
}

void PagePlayer::closeReplay()
{
    timer->stop();
    stream.setDevice(nullptr);
    if (file.isOpen())
        file.close();
    m_currentStep = 0;
    m_totalSteps = 0;
    m_replay.end();
    m_state = PlayerStateStopped;
}

void PagePlayer::release()
{
    closeReplay();
    m_replay.clearPage();
}

void PagePlayer::stop()
{
    // The rebuilt page stays in the View: an ended replay shows how the
    // page came out, not an empty area.
    closeReplay();
    emit state(int(PlayerStateStopped));
}

void PagePlayer::reset()
{
    m_interval = StepMs;
    if (timer->isActive())
        timer->setInterval(m_interval);
    emit speedRate(1.0);
}

void PagePlayer::speedUp()
{
    if (!timer->isActive())
        return;
    m_interval = qMax(MinInterval, m_interval / 2);
    timer->setInterval(m_interval);
    emit speedRate(double(StepMs) / m_interval);
}

void PagePlayer::speedDown()
{
    if (!timer->isActive())
        return;
    m_interval = qMin(MaxInterval, m_interval * 2);
    timer->setInterval(m_interval);
    emit speedRate(double(StepMs) / m_interval);
}

void PagePlayer::endReplay(const char *why)
{
    qCWarning(lcPagePlayer) << "PagePlayer: replay of" << filePath << "ends early:" << why << "at byte" << file.pos();
    stop();
    emit finished();
}

void PagePlayer::parseFile()
{
    if (!file.isOpen())
        return;
    const int steps = qMax(1, StepMs / m_interval);
    for (int i = 0; i < steps; ++i) {
        if (!m_replay.hasPendingOp() && stream.atEnd()) {
            stop();
            emit finished();
            return;
        }
        if (!m_replay.replayStep()) {
            endReplay(stream.status() == QDataStream::Ok ? "a record that cannot start here"
                                                         : "a record that cannot be read");
            return;
        }
        ++m_currentStep;
        emit currentTime(stepsToTime(qMin(m_currentStep, m_totalSteps)));
        // A slot connected to the signals may have stopped the replay.
        if (!file.isOpen())
            return;
    }
}
