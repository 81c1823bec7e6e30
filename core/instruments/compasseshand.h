#pragma once

#include "core_global.h"
#include "instruments/instrumentpart.h"

class QGraphicsProxyWidget;
class QLabel;

// The hinge piece of the compasses: a knob (top 3/7 of its height) that
// turns the compasses about the needle tip, on a body that moves them and
// carries the radius label "R: x" in centimetres. A tap pops the compasses'
// menu; a body drag released over the recycle bin takes them off the page.
// Item coordinates: (0, 0, width, height), hinge at (width/2, 5 height/7).
class CORE_EXPORT CompassesHand : public InstrumentPart
{
    Q_OBJECT
public:
    CompassesHand(qreal width, qreal height, QGraphicsItem *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    QPointF hinge() const { return m_hinge; }
    double opening() const { return m_opening; }
    QString radiusText() const;

signals:
    void posChanged(qreal dx, qreal dy);
    void posChanged(QPointF previous, QPointF current);
    void SelectMenuSingal();

public slots:
    // Follows an opening change of delta radians (the same bounds as the
    // compasses) and rewrites the label.
    void RadiusMarker(qreal delta);

protected:
    void pointerPress(const Pointer &pointer) override;
    void pointerMove(const Pointer &pointer) override;
    void pointerRelease(const Pointer &pointer) override;

private:
    qreal m_width;
    qreal m_height;
    QPointF m_hinge;
    bool m_moving = false;
    bool m_rotating = false;
    bool m_tap = false;
    double m_opening;
    QLabel *m_label = nullptr;
    QGraphicsProxyWidget *m_labelProxy = nullptr;
};
