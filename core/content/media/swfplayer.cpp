#include "content/media/swfplayer.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QPalette>

SwfPlayer::SwfPlayer(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setWindowFlags(Qt::WindowStaysOnTopHint);
    // Supplied by the host application; without it the window has no icon.
    setWindowIcon(QIcon(QStringLiteral(":/quorin.png")));
    QPalette black = palette();
    black.setBrush(QPalette::All, backgroundRole(), QBrush(QColor(0, 0, 0)));
    setPalette(black);
    setAutoFillBackground(true);

    m_screen = new QLabel(this);
    // The page draws its play icon over the middle of the embedded player:
    // the text keeps to the foot of the panel, clear of it.
    m_screen->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    m_screen->setContentsMargins(8, 8, 8, 16);
    m_screen->setWordWrap(true);
    QPalette text = m_screen->palette();
    text.setColor(QPalette::All, QPalette::WindowText, QColor(255, 255, 255));
    m_screen->setPalette(text);
    m_screen->setText(placeholderText());
}

SwfPlayer::~SwfPlayer()
{
    stop();
}

void SwfPlayer::play()
{
    m_playing = true;
}

void SwfPlayer::stop()
{
    m_playing = false;
}

void SwfPlayer::loadMovie(const QString &file)
{
    m_movieFile = file;
    m_screen->setText(placeholderText());
}

QString SwfPlayer::placeholderText() const
{
    const QString notAvailable = tr("Flash playback is not available");
    const QString name = QFileInfo(m_movieFile).fileName();
    return name.isEmpty() ? notAvailable : name + QLatin1Char('\n') + notAvailable;
}

void SwfPlayer::resizeEvent(QResizeEvent *event)
{
    m_screen->resize(event->size());
    QWidget::resizeEvent(event);
}

void SwfPlayer::closeEvent(QCloseEvent *event)
{
    stop();
    // A working player starts afresh here; the panel only shows the name
    // again.
    loadMovie(m_movieFile);
    emit closeSignal();
    event->ignore();
}
