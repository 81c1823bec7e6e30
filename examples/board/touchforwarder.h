#pragma once

#include <QObject>
#include <QPointer>

class QGraphicsView;
class QTouchDevice;

// The board's "forwarded touch" mode: touches on the View's viewport do not
// reach the page's own touch input; the board hands them to the page's
// public entries instead, with scene positions it sets itself. Fingers
// write with the multi-finger pen, erase with the pixel eraser, and do two
// finger gestures with any other tool. A touch goes one way only, never
// both: the page's own input would write every multi-finger stroke again.
class TouchForwarder : public QObject
{
    Q_OBJECT
public:
    // Filters view's viewport while enabled; the view is not owned.
    explicit TouchForwarder(QGraphicsView *view, QObject *parent = nullptr);
    ~TouchForwarder() override;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // Touch events handed to the page since the mode was made.
    int forwarded() const { return m_forwarded; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QGraphicsView> m_view;
    // The device the rebuilt events name: a touch screen of our own, so the
    // page treats them as direct touch whatever device sent them.
    QTouchDevice *m_device = nullptr;
    bool m_enabled = false;
    int m_forwarded = 0;
};
