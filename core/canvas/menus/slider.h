#pragma once

#include "core_global.h"

#include <QWidget>

class QLabel;
class QTimer;

// The slide-to-confirm bar ("Move To Group Item", "Move To Unlock Page"):
// sliding the knob past 90 % of the track emits finished() and hides the
// bar; a light spot sweeps across the text while it is shown.
class CORE_EXPORT Slider : public QWidget
{
    Q_OBJECT
public:
    explicit Slider(QWidget *parent = nullptr);

    void setText(const QString &text);
    // Where the bar of size goes to sit centred under the global point
    // anchor, kept inside the desktop.
    static QPoint placement(const QPoint &anchor, const QSize &size, const QSize &desktop);
    void setVisible(bool visible) override;

    QWidget *background() const { return m_background; }
    QWidget *knob() const { return m_knob; }
    QLabel *label() const { return m_label; }
    QWidget *shimmer() const { return m_shimmer; }
    QTimer *shimmerTimer() const { return m_timer; }
    double shimmerPosition() const { return m_position; }

    // The overlay's style sheet with the spot at the given position.
    static QString shimmerStyleSheet(double position);

signals:
    void finished();

public slots:
    // One 50 ms step of the sweep.
    void attentionGatter();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double startPosition() const;

    QWidget *m_background;
    QWidget *m_knob;
    QLabel *m_label;
    QWidget *m_shimmer;
    QTimer *m_timer;
    double m_position = 0;
};
