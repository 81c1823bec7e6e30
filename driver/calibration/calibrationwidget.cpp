/*
 * Draws the full-screen calibration display and supplies the target positions. The owner passes
 * the kind of run, the number of finished targets and the progress through setState(), which only
 * stores them; a repaint must be asked for separately. paintEvent() then draws the failure notice,
 * the current cross of a screen layout or the shortcut prompt, with positions and ring angles from
 * helpers that work on their arguments rather than on widget state. Escape ends nothing here but
 * is passed on as cancelRequested().
 */
#include "calibration/calibrationwidget.h"

#include "settings/config.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace {

// The shortcut prompt, relative to the frame's top-left corner (X0, Y0).
struct PromptStep
{
    const char *text;
    // Left end of the text's baseline, not the top of its box; promptTextRect() subtracts the
    // ascent.
    QPoint textAt;
    QPoint strip;
    QPoint lineFrom;
    QPoint lineTo;
    QPoint marker;
};

// clang-format off
const PromptStep kPromptSteps[4] = {
    {QT_TRANSLATE_NOOP("MainWidget", "Please click the first shortCut of the center. Point1 !"), {20, -20}, {50, 40},
     {50, 65}, {80, 65}, {65, 55}},
    {QT_TRANSLATE_NOOP("MainWidget", "Please click the last shortCut of the center. Point2 !"), {20, 360}, {50, 40},
     {50, 315}, {80, 315}, {65, 327}},
    {QT_TRANSLATE_NOOP("MainWidget", "Please click the first shortCut of the center. Point3 !"), {450, -20}, {500, 40},
     {500, 65}, {530, 65}, {515, 55}},
    {QT_TRANSLATE_NOOP("MainWidget", "Please click the last shortCut of the center. Point4 !"), {450, 360}, {500, 40},
     {500, 315}, {530, 315}, {515, 327}},
};
// clang-format on

const QSize kFrameSize(600, 400);
const QSize kStripSize(30, 300);

QPoint promptOrigin(int width, int height)
{
    // Half of kFrameSize, so the frame is centred: on 1920 x 1080 it starts at (660, 340). The two
    // must change together.
    return QPoint(width / 2 - 300, height / 2 - 200);
}

// A fraction of the screen size in whole pixels, truncated toward zero;
// never an out-of-range conversion, whatever the settings hold.
int scaled(double fraction, int size)
{
    const double v = fraction * size;
    if (std::isnan(v))
        return 0;
    return int(qBound(-1e6, v, 1e6));
}

// Rows of the serpentine layouts; the first row runs left to right.
QVector<QPoint> serpentine(const QVector<int> &columns, const QVector<int> &rows)
{
    QVector<QPoint> out;
    out.reserve(columns.size() * rows.size());
    for (int r = 0; r < rows.size(); ++r) {
        for (int i = 0; i < columns.size(); ++i) {
            // Odd rows run backwards: with three columns, r = 1 takes c = 2, 1, 0, so target 3
            // lies straight below target 2 (counted from 0).
            const int c = r % 2 == 0 ? i : columns.size() - 1 - i;
            out << QPoint(columns.at(c), rows.at(r));
        }
    }
    return out;
}

} // namespace

const QColor &CalibrationWidget::ringColor()
{
    static const QColor color(32, 141, 232, 100);
    return color;
}

CalibrationWidget::CalibrationWidget(Config *config, QWidget *parent)
    : QWidget(parent)
    , m_config(config)
{
    setFocusPolicy(Qt::StrongFocus);
}

Config &CalibrationWidget::config() const
{
    return m_config ? *m_config : *g_config;
}

void CalibrationWidget::setState(int kind, int done, int progress)
{
    m_kind = kind;
    m_done = done;
    m_progress = progress;
}

void CalibrationWidget::showOnPrimaryScreen()
{
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // A widget has no QWindow until it is native; winId() forces that, so that the screen can
        // be set before the window is shown.
        if (!windowHandle())
            winId();
        if (windowHandle())
            windowHandle()->setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    raise();
    activateWindow();
    // Without keyboard focus Escape would not reach keyPressEvent(), and the run could not be
    // cancelled from here.
    setFocus(Qt::ActiveWindowFocusReason);
}

bool CalibrationWidget::isLayout(int points)
{
    // These counts must match the cases in targets(): one accepted here but missing there gives an
    // empty layout, and the run would wait for touches with no cross shown.
    return points == 4 || points == 9 || points == 12 || points == 15 || points == 16 || points == 20;
}

int CalibrationWidget::screenPoints(Config &config)
{
    // The correction is written back to the settings, so painting and the session's count of
    // wanted points agree.
    if (!isLayout(config.locate_screen_points))
        config.locate_screen_points = 4;
    return config.locate_screen_points;
}

QVector<QPoint> CalibrationWidget::targets(int points, int w, int h, const double locate16[16][2])
{
    switch (points) {
    case 4:
        return {QPoint(100, 100), QPoint(w - 100, 100), QPoint(w - 100, h - 100), QPoint(100, h - 100)};
    case 9:
        return serpentine({100, w / 2, w - 100}, {100, h / 2, h - 100});
    case 12:
        return serpentine({100, 300, w - 300, w - 100}, {100, h / 2, h - 100});
    case 15:
        return serpentine({100, 300, w / 2, w - 300, w - 100}, {100, h / 2, h - 100});
    case 20:
        return serpentine({100, 300, w / 2, w - 300, w - 100}, {100, h / 2 - 150, h / 2 + 150, h - 100});
    case 16: {
        QVector<QPoint> out;
        out.reserve(16);
        for (int k = 0; k < 16; ++k)
            out << QPoint(scaled(locate16[k][0], w), scaled(locate16[k][1], h));
        return out;
    }
    default:
        return {};
    }
}

QPoint CalibrationWidget::shortcutMarker(int step, int width, int height)
{
    if (step < 0 || step > 3)
        return QPoint();
    return promptOrigin(width, height) + kPromptSteps[step].marker;
}

QString CalibrationWidget::promptText(int step)
{
    if (step < 0 || step > 3)
        return QString();
    // The context must equal the one in the QT_TRANSLATE_NOOP entries of kPromptSteps, or the
    // translation is not found.
    return QCoreApplication::translate("MainWidget", kPromptSteps[step].text);
}

QRect CalibrationWidget::promptTextRect(int step, const QSize &size, const QFontMetrics &metrics)
{
    if (step < 0 || step > 3)
        return QRect();
    constexpr int margin = 10;
    const QPoint baseLine = promptOrigin(size.width(), size.height()) + kPromptSteps[step].textAt;
    const QString text = promptText(step);
    const int room = qMax(1, size.width() - 2 * margin);
    const int width = qMin(metrics.horizontalAdvance(text) + 1, room);
    // The text starts at its planned x unless it would cross the right margin. On a widget 800
    // wide, step 2 plans 100 + 450 = 550, but a text 400 wide is moved to 800 - 10 - 400 = 390.
    // The inner qMax keeps the upper bound from dropping below the lower on a tiny widget.
    const int left = qBound(margin, baseLine.x(), qMax(margin, size.width() - margin - width));
    const QRect wrapped = metrics.boundingRect(QRect(0, 0, width, 0x7fff), promptTextFlags, text);
    const int top = qBound(0, baseLine.y() - metrics.ascent(), qMax(0, size.height() - wrapped.height()));
    return QRect(left, top, width, wrapped.height());
}

int CalibrationWidget::ringSpan(int progress, int samplesPerTarget)
{
    if (samplesPerTarget <= 0)
        return 0;
    // Qt counts angles in sixteenths of a degree, 5760 to a circle, and a negative span runs
    // clockwise. With 50 samples, progress 24 gives 25 * 5760 / 50 = 2880, half a circle; the
    // added step makes progress 49 the full one.
    const int c = progress + (samplesPerTarget % 10 == 0 ? 1 : 0);
    return -(c * 5760 / samplesPerTarget);
}

void CalibrationWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    Config &c = config();
    // Comes first because m_kind still names the refused run while the notice is shown.
    if (m_failureShown) {
        drawFailure(painter);
    } else if (m_kind == ScreenKind) {
        const int points = screenPoints(c);
        drawTargets(painter, targets(points, c.screenWidth, c.screenHeight, c.locate16Points));
    } else if (m_kind == ShortcutKind) {
        drawShortcutPrompt(painter);
    }
}

void CalibrationWidget::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        emit cancelRequested();
        return;
    }
    event->ignore();
}

void CalibrationWidget::drawTargets(QPainter &painter, const QVector<QPoint> &layout)
{
    // m_done is also the index of the target to touch next; once all are done, there is nothing to
    // draw.
    if (m_done < 0 || m_done >= layout.size())
        return;
    const QPoint t = layout.at(m_done);
    painter.setPen(QPen(Qt::blue, 3));
    painter.drawLine(t.x() - CrossArm, t.y(), t.x() + CrossArm, t.y());
    painter.drawLine(t.x(), t.y() - CrossArm, t.x(), t.y() + CrossArm);
    if (m_progress != 0)
        drawProgressRing(painter, QRect(t.x() - RingSide / 2, t.y() - RingSide / 2, RingSide, RingSide));
}

void CalibrationWidget::drawProgressRing(QPainter &painter, const QRect &square)
{
    painter.save();
    painter.setPen(QPen(ringColor(), 2));
    painter.drawEllipse(square);
    painter.setBrush(QBrush(ringColor()));
    // 1440 is 90 degrees, so the pie starts at twelve o'clock.
    painter.drawPie(square, 1440, ringSpan(m_progress, config().locate_sample_points));
    painter.restore();
}

void CalibrationWidget::drawShortcutPrompt(QPainter &painter)
{
    const QPoint origin = promptOrigin(width(), height());
    painter.setPen(QPen(Qt::red, 0));
    painter.drawRect(QRect(origin, kFrameSize));
    if (m_done < 0 || m_done > 3)
        return;
    const PromptStep &step = kPromptSteps[m_done];
    painter.drawText(promptTextRect(m_done, size(), painter.fontMetrics()), promptTextFlags, promptText(m_done));

    // The board's shortcut strip: a column of keys.
    const QRect strip(origin + step.strip, kStripSize);
    // At most 150 keys, which leaves two pixels to each however large the setting is.
    const int keys = qBound(1, int(config().shortcut_count), kStripSize.height() / 2);
    painter.drawRect(strip);
    for (int k = 1; k < keys; ++k) {
        // Multiplying before dividing keeps the rounding from adding up: 7 keys give offsets 42,
        // 85, 128, where whole steps of 42 would end short of the strip.
        const int y = strip.top() + k * kStripSize.height() / keys;
        painter.drawLine(strip.left(), y, strip.left() + kStripSize.width() / 3, y);
    }

    painter.drawLine(origin + step.lineFrom, origin + step.lineTo);
    const QPoint marker = origin + step.marker;
    painter.drawEllipse(marker, MarkerRingSide / 2, MarkerRingSide / 2);
    if (m_progress != 0)
        drawProgressRing(painter, QRect(marker.x() - MarkerRingSide / 2, marker.y() - MarkerRingSide / 2,
                                        MarkerRingSide, MarkerRingSide));
}

QString CalibrationWidget::failureText()
{
    // Looked up at each paint, so the notice follows the language in force then.
    return tr("Calibration failed: the touches did not fit the targets.\n"
              "The previous calibration is kept. Please calibrate again.");
}

void CalibrationWidget::drawFailure(QPainter &painter)
{
    painter.save();
    QFont font = painter.font();
    font.setPointSize(20);
    painter.setFont(font);
    painter.setPen(QPen(Qt::red, 0));
    // Wrapped within the screen with a margin, so no language is cut.
    const QRect area = rect().adjusted(width() / 10, 0, -width() / 10, 0);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, failureText());
    painter.restore();
}
