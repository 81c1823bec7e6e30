#pragma once

#include <QPoint>
#include <QVector>
#include <QWidget>

struct Config;

// The full-screen calibration screen. It draws only the current target of a
// screen run (a blue cross, with the progress ring while the target is being
// sampled) or the prompt of a shortcut run; Escape asks to cancel. What it
// shows is set by its owner (CalibrationSession); it keeps no run state of
// its own.
class CalibrationWidget : public QWidget
{
    Q_OBJECT
public:
    // The calibration kinds.
    enum Kind {
        ScreenKind = 0,
        ShortcutKind = 1,
    };

    static constexpr int CrossArm = 50;
    static constexpr int RingSide = 100;
    static constexpr int MarkerRingSide = 20;
    static const QColor &ringColor();

    // A null config reads g_config.
    explicit CalibrationWidget(Config *config = nullptr, QWidget *parent = nullptr);

    // What to draw: the kind, how many targets are done (the current target
    // is the next one) and the samples taken for the current target.
    void setState(int kind, int done, int progress);
    int kind() const { return m_kind; }
    int done() const { return m_done; }
    int progress() const { return m_progress; }

    // Whether the screen says that the calibration was refused and the
    // previous one is kept (drawn in place of the targets).
    void setFailureShown(bool shown) { m_failureShown = shown; }
    bool isFailureShown() const { return m_failureShown; }
    // That message, in the user's language.
    static QString failureText();

    // Full screen on the primary screen, raised, with keyboard focus, so the
    // Escape key reaches it.
    void showOnPrimaryScreen();

    // Whether a screen layout has this many targets (4, 9, 12, 15, 16, 20).
    static bool isLayout(int points);
    // locate_screen_points, first set to 4 when it names no layout.
    static int screenPoints(Config &config);
    // The targets of a layout in touch order, in screen pixels (integer
    // arithmetic); empty for a count that names no layout.
    static QVector<QPoint> targets(int points, int width, int height, const double locate16[16][2]);
    // The shortcut prompt's marker centres, steps 0..3, for a widget of
    // width x height.
    static QPoint shortcutMarker(int step, int width, int height);
    // The shortcut prompt's text of steps 0..3, translated, and the box it
    // is drawn in (promptTextFlags) on a widget of `size` with font
    // metrics `metrics`: at its designed place, moved left or wrapped where
    // a long translation or a large font would run off the screen.
    static QString promptText(int step);
    static QRect promptTextRect(int step, const QSize &size, const QFontMetrics &metrics);
    static constexpr int promptTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap;
    // The pie span of the progress ring, in sixteenths of a degree.
    static int ringSpan(int progress, int samplesPerTarget);

signals:
    void cancelRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    Config &config() const;
    void drawTargets(QPainter &painter, const QVector<QPoint> &layout);
    void drawProgressRing(QPainter &painter, const QRect &square);
    void drawShortcutPrompt(QPainter &painter);
    void drawFailure(QPainter &painter);

    Config *m_config = nullptr;
    int m_kind = -1;
    int m_done = 0;
    int m_progress = 0;
    bool m_failureShown = false;
};
