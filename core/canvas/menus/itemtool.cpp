/*
 * A small floating bar of buttons that reports clicks as signals and updates some of its own
 * button states on the way. Transparency is set on a slider in a popup menu, with a separate
 * little window showing the value. Showing the bar starts a one-shot timer; when that runs out, a
 * repeating timer fades the window step by step and hides it. The pointer entering the bar cancels
 * both stages, and leaving starts the wait again. setItemToolShow() is the master switch: while it
 * is off, setVisible() does nothing.
 */
#include "canvas/menus/itemtool.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QSlider>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QWidgetAction>

namespace {
constexpr int SeparatorWidth = 10;
constexpr int ValueLabelWidth = 25;
// Opacity lost per fade tick, so a full fade takes about twenty ticks of FadeStepMs.
constexpr qreal FadeStep = 0.05;
} // namespace

ItemTool::ItemTool(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
    setAutoFillBackground(true);
    // Without a frame there is no title bar to grab, which is why the mouse handlers below move
    // the window themselves.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);

    m_cut = makeButton(":/cut.png", "Ctrl+X");
    m_copy = makeButton(":/copy.png", "Ctrl+C");
    m_paste = makeButton(":/paste.png", "Ctrl+V");
    m_lock = makeButton(":/lock.png", "Ctrl+K");
    m_unlock = makeButton(":/unlock.png", "Ctrl+J");
    m_ungroup = makeButton(":/ungroup.png", nullptr);
    m_transparency = makeButton(":/transparency.png", nullptr);

    // The menu has no parent and is deleted in the destructor. The slider goes with it:
    // setDefaultWidget() hands the slider to the action, which the menu owns.
    m_transparencyMenu = new QMenu;
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setRange(1, 100);
    // Set before the signals are connected, so building the bar emits no transparencyValue().
    m_slider->setValue(100);
    auto *sliderAction = new QWidgetAction(m_transparencyMenu);
    sliderAction->setDefaultWidget(m_slider);
    m_transparencyMenu->addAction(sliderAction);
    m_transparency->setMenu(m_transparencyMenu);
    // A click opens the menu at once, so this button needs no clicked connection.
    m_transparency->setPopupMode(QToolButton::InstantPopup);

    // A parentless window of its own, so it can float above the slider, outside the bar's area.
    m_valueLabel = new QLabel;
    m_valueLabel->setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    m_valueLabel->setFixedWidth(ValueLabelWidth);
    m_valueLabel->setText(QStringLiteral("%1").arg(m_slider->value()));

    auto *row = new QHBoxLayout(this);
    row->setSpacing(0);
    row->setContentsMargins(0, 0, 0, 0);
    const QList<QToolButton *> all = buttons();
    for (int i = 0; i < all.size(); ++i) {
        // Gaps go only between buttons: seven buttons get six gaps, 60 pixels in all.
        if (i > 0) {
            auto *gap = new QLabel(this);
            gap->setFixedWidth(SeparatorWidth);
            row->addWidget(gap);
        }
        row->addWidget(all[i]);
    }

    connect(m_cut, &QToolButton::clicked, this, &ItemTool::cut);
    // Slots run in connection order, so directly connected listeners of cut() finish before Paste
    // is enabled. Copy, lock and unlock follow the same pattern.
    connect(m_cut, &QToolButton::clicked, this, &ItemTool::pasteEnable);
    connect(m_copy, &QToolButton::clicked, this, &ItemTool::copy);
    connect(m_copy, &QToolButton::clicked, this, &ItemTool::pasteEnable);
    connect(m_paste, &QToolButton::clicked, this, &ItemTool::paste);
    connect(m_lock, &QToolButton::clicked, this, &ItemTool::lock);
    connect(m_lock, &QToolButton::clicked, this, &ItemTool::setUnLockEnable);
    connect(m_unlock, &QToolButton::clicked, this, &ItemTool::unlock);
    connect(m_unlock, &QToolButton::clicked, this, &ItemTool::setLockEnable);
    connect(m_ungroup, &QToolButton::clicked, this, &ItemTool::ungroup_slot);
    connect(m_slider, &QSlider::valueChanged, this, &ItemTool::sliderValueChange);
    connect(m_slider, &QSlider::sliderPressed, this, &ItemTool::sliderPress);
    connect(m_slider, &QSlider::sliderReleased, this, &ItemTool::sliderRelease);

    createFilter();
    retranslateUi();
    setFixedSize(row->sizeHint());
    // The base class call hides the bar whatever m_show says.
    QWidget::setVisible(false);
    m_valueLabel->hide();

    m_autoHideTimer = new QTimer(this);
    m_autoHideTimer->setSingleShot(true);
    connect(m_autoHideTimer, &QTimer::timeout, this, &ItemTool::autoHideWidget);
    m_fadeTimer = new QTimer(this);
    connect(m_fadeTimer, &QTimer::timeout, this, &ItemTool::setTransparency);
}

ItemTool::~ItemTool()
{
    delete m_valueLabel;
    delete m_transparencyMenu;
}

QToolButton *ItemTool::makeButton(const char *icon, const char *shortcut)
{
    auto *b = new QToolButton(this);
    b->setIcon(QIcon(QString::fromLatin1(icon)));
    b->setIconSize(QSize(24, 24));
    b->setAutoRaise(true);
    if (shortcut)
        b->setShortcut(QKeySequence(QString::fromLatin1(shortcut)));
    return b;
}

QList<QToolButton *> ItemTool::buttons() const
{
    return {m_cut, m_copy, m_paste, m_lock, m_unlock, m_ungroup, m_transparency};
}

void ItemTool::retranslateUi()
{
    m_cut->setToolTip(tr("Cut"));
    m_copy->setToolTip(tr("Copy"));
    m_paste->setToolTip(tr("Paste"));
    m_lock->setToolTip(tr("Lock"));
    m_unlock->setToolTip(tr("Unlock"));
    m_ungroup->setToolTip(tr("Ungroup"));
    m_transparency->setToolTip(tr("Transparency"));
}

void ItemTool::createFilter()
{
    for (QToolButton *b : buttons())
        b->installEventFilter(this);
}

int ItemTool::TitleHeight() const
{
    return style()->pixelMetric(QStyle::PM_TitleBarHeight);
}

// The label is written first because QSlider emits nothing when the value is unchanged. A real
// change, say 100 to 40, also runs sliderValueChange(), so listeners receive transparencyValue(40,
// false, false) as if the user had moved the slider.
void ItemTool::setSliderValue(int value)
{
    m_valueLabel->setText(QStringLiteral("%1").arg(value));
    m_slider->setValue(value);
}

void ItemTool::setPasteEnable(bool enabled)
{
    m_paste->setEnabled(enabled);
}

// This and setUnLockEnable() keep exactly one of the two buttons on; a click on either one
// switches to the other.
void ItemTool::setLockEnable()
{
    m_lock->setEnabled(true);
    m_unlock->setEnabled(false);
}

void ItemTool::setUnLockEnable()
{
    m_lock->setEnabled(false);
    m_unlock->setEnabled(true);
}

void ItemTool::setUngroupEnable(bool enabled)
{
    m_ungroup->setEnabled(enabled);
}

// Sets each button independently, so lock and unlock may both be on or both off. Note the argument
// order: unlock comes before lock.
void ItemTool::setuseable(bool paste, bool unlock, bool lock)
{
    m_paste->setEnabled(paste);
    m_unlock->setEnabled(unlock);
    m_lock->setEnabled(lock);
}

// Works once: the first cut or copy click enables Paste and drops both connections. After that the
// state is left to setPasteEnable() and setuseable().
void ItemTool::pasteEnable()
{
    m_paste->setEnabled(true);
    disconnect(m_cut, &QToolButton::clicked, this, &ItemTool::pasteEnable);
    disconnect(m_copy, &QToolButton::clicked, this, &ItemTool::pasteEnable);
}

// The button goes off after the signal, so a directly connected handler that calls
// setUngroupEnable(true) is overruled.
void ItemTool::ungroup_slot()
{
    emit ungroup();
    m_ungroup->setEnabled(false);
}

// Switching off hides the bar immediately, while switching on only lets later setVisible() calls
// through.
void ItemTool::setItemToolShow(bool show)
{
    m_show = show;
    if (!show)
        QWidget::setVisible(false);
}

// QWidget's show() and hide() also arrive here. Each call with true restarts the full waiting
// time.
void ItemTool::setVisible(bool visible)
{
    if (!m_show)
        return;
    if (visible)
        m_autoHideTimer->start(AutoHideMs);
    QWidget::setVisible(visible);
    m_valueLabel->hide();
}

void ItemTool::autoHideWidget()
{
    m_fadeTimer->start(FadeStepMs);
}

void ItemTool::setTransparency()
{
    const qreal opacity = windowOpacity() - FadeStep;
    if (opacity <= 0.0) {
        m_fadeTimer->stop();
        // Restored so that the next showing starts opaque.
        setWindowOpacity(1.0);
        QWidget::setVisible(false);
        m_valueLabel->hide();
        return;
    }
    setWindowOpacity(opacity);
}

// Works in global coordinates, as the label is a window. It follows the cursor sideways and rests
// on the slider's top edge: a top at y 400 and a label 20 high give y 380.
void ItemTool::placeValueLabel()
{
    m_valueLabel->setText(QStringLiteral("%1").arg(m_slider->value()));
    const QPoint sliderTop = m_slider->mapToGlobal(QPoint(0, 0));
    m_valueLabel->move(QCursor::pos().x(), sliderTop.y() - m_valueLabel->height());
}

// The two flags mark the start and the end of a drag: true, false at the press, false, false for
// changes, false, true at the release.
void ItemTool::sliderPress()
{
    placeValueLabel();
    m_valueLabel->show();
    emit transparencyValue(m_slider->value(), true, false);
}

void ItemTool::sliderValueChange(int value)
{
    placeValueLabel();
    emit transparencyValue(value, false, false);
}

void ItemTool::sliderRelease()
{
    m_valueLabel->hide();
    // Releasing a slider triggers no menu action, so the popup has to be closed by hand.
    m_transparencyMenu->hide();
    emit transparencyValue(m_slider->value(), false, true);
}

bool ItemTool::eventFilter(QObject *watched, QEvent *event)
{
    // Touch users get no hover: show the tooltip at the press.
    if (event->type() == QEvent::MouseButtonPress) {
        if (auto *b = qobject_cast<QToolButton *>(watched))
            QToolTip::showText(static_cast<QMouseEvent *>(event)->globalPos(), b->toolTip(), b);
    }
    // The press is not consumed, so the button still gets its click.
    return QWidget::eventFilter(watched, event);
}

void ItemTool::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter p(this);
    p.setPen(QPen(QColor(150, 150, 150), 1));
    // The outline is reduced by one so that its right and bottom lines fall on the last pixels
    // inside the widget.
    p.drawRect(0, 0, width() - 1, height() - 1);
}

// A press on a button stays with that button; one on a gap label passes up to the bar and starts a
// drag.
void ItemTool::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        m_dragging = true;
        m_lastGlobalPos = event->globalPos();
    }
    QWidget::mousePressEvent(event);
}

void ItemTool::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging) {
        // Global positions are used because local ones shift as the window moves. With the bar at
        // (100, 50), a cursor step from (300, 200) to (310, 195) moves it to (110, 45). The stored
        // position must then advance, or the same step would be added again.
        move(pos() + event->globalPos() - m_lastGlobalPos);
        m_lastGlobalPos = event->globalPos();
    }
    QWidget::mouseMoveEvent(event);
}

void ItemTool::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

// Stops a pending hide as well as a running fade, so the bar does not vanish under the pointer.
void ItemTool::enterEvent(QEvent *event)
{
    m_autoHideTimer->stop();
    if (m_fadeTimer->isActive()) {
        m_fadeTimer->stop();
        setWindowOpacity(1.0);
    }
    QWidget::enterEvent(event);
}

void ItemTool::leaveEvent(QEvent *event)
{
    m_autoHideTimer->start(AutoHideMs);
    QWidget::leaveEvent(event);
}

// Prefers a spot 30 pixels above the item, and goes 20 below it when the room above is short. For
// a bar 300 by 30 the limit is y 180: an item at y 400 puts the bar at 340, while one at y 100
// with height 50 puts it at 170. Sideways the bar is pushed back onto the desktop: x 1800 on a
// width of 1920 becomes 1620, and a negative x becomes 0.
QPoint ItemTool::placement(const QPoint &itemTopLeft, qreal itemHeight, const QSize &size, const QSize &desktop)
{
    int y = itemTopLeft.y() - size.height() - 30;
    if (itemTopLeft.y() < size.height() + 150)
        y = itemTopLeft.y() + int(itemHeight + 20.0);
    int x = itemTopLeft.x();
    if (x + size.width() > desktop.width())
        x = desktop.width() - size.width();
    else if (x < 0)
        x = 0;
    return QPoint(x, y);
}
