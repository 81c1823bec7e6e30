/*
 * Builds a frameless bar with a draggable knob, a text label and an overlay that runs a light spot
 * across the text. Two paths run side by side: setVisible() drives a timer whose ticks move the
 * spot, and an event filter on the knob turns its mouse events into a drag. A release far enough
 * to the right emits finished() and hides the bar, which also stops the timer.
 */
#include "canvas/menus/slider.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

namespace {
constexpr int KnobStartX = 4;
constexpr double ShimmerStep = 0.03;
constexpr int ShimmerTickMs = 50;
constexpr int ShimmerPauseMs = 1000;

// The knob's drag is shared by every bar, as only one is ever dragged.
bool s_armed = false;
int s_lastGlobalX = 0;
} // namespace

// The spot is a hole: the gradient is clear at its centre and dark further out, so the overlay,
// lying above the label, dims the text everywhere else. The position is a fraction of the
// overlay's width.
QString Slider::shimmerStyleSheet(double position)
{
    static const QString Template = QStringLiteral(
        "background: qradialgradient(spread:pad, cx:%1, cy:0.5, radius:0.3, fx:%2, fy:0.5, "
        "stop:0.280682 rgba(65, 65, 65, 0), stop:0.670455 rgba(65, 65, 65, 150)); \n border-style: none;");
    return Template.arg(position).arg(position);
}

Slider::Slider(QWidget *parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    setObjectName(QStringLiteral("Slider"));
    resize(270, 61);
    // Translucent colours are written rgba(): Qt 5 still reads an alpha given
    // to rgb(), but warns each time a style sheet holds one.
    setStyleSheet(QStringLiteral("background: rgba(141, 141, 141, 150);"));
    setWindowTitle(QString());

    m_background = new QWidget(this);
    m_background->setObjectName(QStringLiteral("background"));
    m_background->setGeometry(4, 8, 261, 47);
    m_background->setStyleSheet(QStringLiteral(
        "background: rgba(65, 65, 65, 150);\nborder-style: solid;\nborder-width: 1px;\nborder-radius: 12px;"));

    m_knob = new QWidget(m_background);
    m_knob->setObjectName(QStringLiteral("slider"));
    m_knob->setGeometry(4, 4, 60, 39);
    m_knob->setStyleSheet(QStringLiteral(
        "background: rgb(200, 200, 200);\nbackground-image: url(:/slider.png);\nborder-style: none;\nborder-radius: 10px;"));

    m_label = new QLabel(m_background);
    m_label->setObjectName(QStringLiteral("label"));
    m_label->setGeometry(70, 10, 184, 31);
    QFont font = m_label->font();
    font.setPointSize(11);
    font.setBold(true);
    m_label->setFont(font);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    const QColor clear(65, 65, 65, 0);
    for (QPalette::ColorRole role : {QPalette::Button, QPalette::Base, QPalette::Window}) {
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
            pal.setColor(group, role, clear);
    }
    m_label->setPalette(pal);
    m_label->setStyleSheet(QStringLiteral("background: rgba(65, 65, 65, 0);\nborder-style: none;"));
    m_label->setAlignment(Qt::AlignCenter);
    m_label->raise();
    m_knob->raise();
    QMetaObject::connectSlotsByName(this);
    m_label->setText(tr("Move To Group Item"));

    const int bh = m_background->height();
    m_knob->move(m_knob->x(), (bh - m_knob->height()) / 2);
    m_label->move(m_label->x(), (bh - m_label->height()) / 2);

    m_shimmer = new QWidget(m_background);
    m_shimmer->setGeometry(0, 0, m_background->width(), m_background->height());
    // 70 / 261 gives a start of about 0.268, so the spot passes 1.0 after 25 steps of 0.03, or
    // about 1.25 seconds.
    m_position = double(m_label->x()) / m_background->width();
    m_shimmer->setStyleSheet(shimmerStyleSheet(m_position));
    // The overlay was created last and lies on top; unless the knob is raised again, it would
    // cover the knob and take its mouse events.
    m_knob->raise();
    m_knob->installEventFilter(this);

    m_timer = new QTimer(this);
    m_timer->setInterval(ShimmerTickMs);
    connect(m_timer, &QTimer::timeout, this, &Slider::attentionGatter);
}

void Slider::setText(const QString &text)
{
    m_label->setText(text);
}

void Slider::setVisible(bool visible)
{
    if (visible && !m_timer->isActive())
        m_timer->start();
    else if (!visible && m_timer->isActive())
        m_timer->stop();
    QWidget::setVisible(visible);
}

double Slider::startPosition() const
{
    return double(m_label->x()) / m_background->width();
}

void Slider::attentionGatter()
{
    // The single shot below can restart the timer after the bar was hidden during a pause; this
    // stops it again on the first tick.
    if (!isVisible())
        m_timer->stop();
    if (m_position >= 1.0) {
        // One step before the start, so that the first tick after the pause lands on it.
        m_position = startPosition() - ShimmerStep;
        m_shimmer->setStyleSheet(QStringLiteral("background: rgba(65, 65, 65, 150);"));
        m_timer->stop();
        QTimer::singleShot(ShimmerPauseMs, m_timer, qOverload<>(&QTimer::start));
        return;
    }
    m_position += ShimmerStep;
    m_shimmer->setStyleSheet(shimmerStyleSheet(m_position));
}

bool Slider::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_knob)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        s_lastGlobalX = e->globalPos().x();
        s_armed = e->button() == Qt::LeftButton;
        break;
    }
    case QEvent::MouseMove: {
        if (!s_armed)
            break;
        auto *e = static_cast<QMouseEvent *>(event);
        // Global coordinates are needed because the knob moves under the pointer, which would
        // shift local ones.
        const int x = m_knob->x() + (e->globalPos().x() - s_lastGlobalX);
        // The knob may stand from 4 to 197 (261 - 60 - 4). A step beyond that is dropped whole,
        // not clamped: from 190, a jump of 10 leaves it at 190.
        if (x >= KnobStartX && x <= m_background->width() - m_knob->width() - KnobStartX)
            m_knob->move(x, m_knob->y());
        s_lastGlobalX = e->globalPos().x();
        break;
    }
    case QEvent::MouseButtonRelease: {
        if (!s_armed)
            break;
        s_armed = false;
        // The threshold for the knob's right edge is (261 - 4) * 0.9 = 231.3, so with its width of
        // 60 the knob must have reached x = 172.
        if (m_knob->x() + m_knob->width() >= (m_background->width() - KnobStartX) * 0.9) {
            emit finished();
            hide();
        }
        // Goes back on either outcome, so the bar starts afresh when shown again.
        m_knob->move(KnobStartX, m_knob->y());
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

QPoint Slider::placement(const QPoint &anchor, const QSize &size, const QSize &desktop)
{
    // With a 270 x 61 bar, a 1920 x 1080 desktop and the anchor at (1900, 1050), x goes from 1765
    // to 1650 and y from 1060 to 1019.
    int x = anchor.x() - size.width() / 2;
    int y = anchor.y() + 10;
    if (x + size.width() > desktop.width())
        x = desktop.width() - size.width();
    if (y + size.height() > desktop.height())
        y = desktop.height() - size.height();
    return QPoint(x, y);
}
