/*
 * Wraps a PagePlayer in a dialog and keeps labels, a progress bar and the pause button in step
 * with it. Button clicks go straight to the player, and its signals come back to the show methods,
 * which turn them into text and bar values. The bar also holds the replay's position in
 * milliseconds, from which progress() works out its percentage.
 */
#include "replaydialog.h"

#include "canvas/recording/pageplayer.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>

namespace {
QString timeText(const QTime &time)
{
    return time.toString(QStringLiteral("hh:mm:ss.zzz"));
}

// Counts from midnight, so 00:01:02.500 gives 62500; an invalid time counts as 0.
int milliseconds(const QTime &time)
{
    return time.isValid() ? QTime(0, 0).msecsTo(time) : 0;
}
} // namespace

ReplayDialog::ReplayDialog(QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("Replay"));
    m_player = new PagePlayer(this);

    m_pause = new QPushButton(tr("Pause"), this);
    auto *stop = new QPushButton(tr("Stop"), this);
    auto *slower = new QPushButton(tr("Slower"), this);
    auto *faster = new QPushButton(tr("Faster"), this);
    auto *reset = new QPushButton(tr("Normal speed"), this);
    m_total = new QLabel(timeText(QTime(0, 0)), this);
    m_current = new QLabel(timeText(QTime(0, 0)), this);
    m_speed = new QLabel(this);
    showSpeed(1.0);
    m_progress = new QProgressBar(this);
    // Qt draws a bar whose minimum and maximum are both 0 as busy, so it starts at 0 of 1 until a
    // total time arrives.
    m_progress->setRange(0, 1);
    m_progress->setValue(0);
    m_progress->setFormat(tr("%p %"));

    auto *controls = new QHBoxLayout;
    controls->addWidget(m_pause);
    controls->addWidget(stop);
    controls->addWidget(slower);
    controls->addWidget(faster);
    controls->addWidget(reset);
    controls->addStretch();
    controls->addWidget(m_current);
    controls->addWidget(new QLabel(QStringLiteral("/"), this));
    controls->addWidget(m_total);
    controls->addWidget(m_speed);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_player, 1);
    layout->addWidget(m_progress);
    layout->addLayout(controls);
    // The player fits whatever size the window gets; headless platforms
    // warn about size hints they cannot pass on.
    layout->setSizeConstraint(QLayout::SetNoConstraint);

    connect(m_pause, &QPushButton::clicked, m_player, &PagePlayer::playPause);
    connect(stop, &QPushButton::clicked, m_player, &PagePlayer::stop);
    connect(slower, &QPushButton::clicked, m_player, &PagePlayer::speedDown);
    connect(faster, &QPushButton::clicked, m_player, &PagePlayer::speedUp);
    connect(reset, &QPushButton::clicked, m_player, &PagePlayer::reset);
    connect(m_player, &PagePlayer::totalTime, this, &ReplayDialog::showTotal);
    connect(m_player, &PagePlayer::currentTime, this, &ReplayDialog::showCurrent);
    connect(m_player, &PagePlayer::speedRate, this, &ReplayDialog::showSpeed);
    connect(m_player, QOverload<int>::of(&PagePlayer::state), this, &ReplayDialog::showState);
}

ReplayDialog::~ReplayDialog()
{
    // Stops while the labels and the bar still exist: the player's signals write to them, and the
    // child widgets go later, in the base class's destructor.
    m_player->stop();
}

PagePlayer *ReplayDialog::player() const
{
    return m_player;
}

void ReplayDialog::play(WorkSpace *page)
{
    // Cleared before the player starts, so that a time it reports from within play() is not
    // overwritten.
    m_current->setText(timeText(QTime(0, 0)));
    m_progress->setValue(0);
    m_player->play(page);
}

QString ReplayDialog::totalText() const
{
    return m_total->text();
}

QString ReplayDialog::currentText() const
{
    return m_current->text();
}

int ReplayDialog::progress() const
{
    const int total = m_progress->maximum();
    // The product is taken in 64 bits, as value * 100 would overflow an int after nearly six
    // hours. The division truncates: 999 of 1000 ms gives 99.
    return total > 0 ? int(qint64(m_progress->value()) * 100 / total) : 0;
}

void ReplayDialog::showTotal(const QTime &time)
{
    m_total->setText(timeText(time));
    // An empty recording has no range to show; the bar then stays empty
    // rather than busy.
    const int total = milliseconds(time);
    m_progress->setRange(0, qMax(total, 1));
    m_progress->setValue(qMin(m_progress->value(), m_progress->maximum()));
}

void ReplayDialog::showCurrent(const QTime &time)
{
    m_current->setText(timeText(time));
    // QProgressBar ignores values outside its range, so a time past the total is clamped: 5200 of
    // 5000 ms shows as 5000.
    m_progress->setValue(qBound(0, milliseconds(time), m_progress->maximum()));
}

// QDialog sends accept(), reject() and the closing of the window through here, so one override
// covers them; the destructor covers a dialog deleted while open.
void ReplayDialog::done(int result)
{
    m_player->stop();
    QDialog::done(result);
}

void ReplayDialog::showState(int state)
{
    // A stopped replay has nothing to pause, and its button goes back from Resume to Pause.
    m_pause->setEnabled(state != PagePlayer::PlayerStateStopped);
    m_pause->setText(state == PagePlayer::PlayerStatePaused ? tr("Resume") : tr("Pause"));
}

void ReplayDialog::showSpeed(qreal rate)
{
    m_speed->setText(tr("x%1").arg(rate));
}
