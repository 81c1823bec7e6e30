/*
 * Draws a caliper on top of the ruler's behaviour and keeps its two sliding jaws at one shared x.
 * Jaw drags and the stretching of the body both go through toChangePos, which moves the jaws,
 * holds them within their limits and stores their x as the measured length. caliperLabel formats
 * that length and paint writes it in the middle of the frame. The fixed jaws and the scale are
 * painted here, while the sliding jaws are child items.
 */
#include "instruments/customcaliperitem.h"

#include "instruments/insideclaw.h"
#include "instruments/instrumentgeometry.h"
#include "instruments/outsideclaw.h"
#include "items/paintguard.h"

#include <QAction>
#include <QPainter>
#include <QPixmap>

using InstrumentGeometry::truncatedInt;

CustomCaliperItem::CustomCaliperItem(QGraphicsItem *parent)
    : CustomRulerItem(parent)
{
    // Set first, because the lower claw's position and the frame below are taken from them.
    m_length = DefaultLength;
    m_height = DefaultHeight;
    cmAction()->setVisible(false);
    inchAction()->setVisible(false);
    resetTransform();
    m_upperClaw = new InsideClaw(this);
    m_upperClaw->setPos(0, 0);
    m_lowerClaw = new OutsideClaw(this);
    m_lowerClaw->setPos(0, m_height);
    // Both claws feed the same slot, so dragging either one moves the pair.
    connect(m_upperClaw, &CaliperClaw::posChanged, this, &CustomCaliperItem::toChangePos);
    connect(m_lowerClaw, &CaliperClaw::posChanged, this, &CustomCaliperItem::toChangePos);
    setFrame(QRectF(0, 0, m_length, m_height));
}

QRectF CustomCaliperItem::boundingRect() const
{
    // Covers the fixed jaws as well as the body: 30 units to the left, and 120 below the frame,
    // where the lower jaw's tip ends.
    return QRectF(-30, -100, m_frame.width() + 100, m_frame.height() + 220);
}

QString CustomCaliperItem::caliperLabel() const
{
    if (m_inch)
        return QString::asprintf("%.2f In", m_measuredLength / InstrumentGeometry::PixelsPerInch);
    return QString::asprintf("%.2f CM", m_measuredLength / InstrumentGeometry::PixelsPerCm);
}

void CustomCaliperItem::doReset()
{
    m_length = DefaultLength;
    m_height = DefaultHeight;
    // The claws are placed directly here, not through toChangePos, so the measured length has to
    // be cleared by hand.
    m_measuredLength = 0;
    m_upperClaw->setPos(0, 0);
    m_lowerClaw->setPos(0, m_height);
    setFrame(QRectF(0, 0, m_length, m_height));
    resetTransform();
    centreInScene();
}

void CustomCaliperItem::toChangePos(qreal x, qreal)
{
    // Both positions are copied before any repair, so each jaw is set by where the other stood on
    // entry.
    QPointF u = m_upperClaw->pos();
    QPointF l = m_lowerClaw->pos();
    // A jaw knocked off its line is put back beside the other.
    if (u.y() != 0) {
        m_upperClaw->setPos(l.x(), 0);
    }
    if (l.y() != m_height) {
        m_lowerClaw->setPos(u.x(), m_height);
    }
    m_upperClaw->moveBy(x, 0);
    m_lowerClaw->moveBy(x, 0);
    // With a length of 700 the limit is 500: jaws at 480 moved by 50 reach 530 and are set back to
    // 500. Testing the upper jaw is enough, as both then get the same x.
    const double limit = m_length - JawSpan;
    const double ux = m_upperClaw->x();
    if (ux <= 0) {
        m_upperClaw->setX(0);
        m_lowerClaw->setX(0);
    } else if (ux >= limit) {
        m_upperClaw->setX(limit);
        m_lowerClaw->setX(limit);
    }
    m_measuredLength = m_upperClaw->x();
    update();
}

void CustomCaliperItem::pointerMove(const Pointer &pointer)
{
    // The ruler handles the move first; m_stretching and stretchStep() are read after it.
    CustomRulerItem::pointerMove(pointer);
    // The sliding jaws follow the end of the body.
    if (m_stretching)
        toChangePos(stretchStep(), 0);
}

void CustomCaliperItem::paintScale(QPainter *painter)
{
    painter->setPen(QPen(Qt::red, 0));
    const double step = m_inch ? 10 : 4;
    const QString unit = m_inch ? QStringLiteral("inch") : QStringLiteral("cm");
    const double h = m_height;
    // The first tick is always drawn; the last is the first x not below
    // length - step.
    double previous = -1;
    // In centimetres the first tick, marked 0, is at x = 4 and the one marked 1 at x = 44. With a
    // length of 100 the ticks run from 4 to 96, where previous is no longer below 100 - 4.
    for (int i = 0; i == 0 || previous < m_length - step; ++i) {
        const double x = step + i * step;
        if (i % 10 == 0) {
            painter->drawLine(QPointF(x, h), QPointF(x, h - 20));
            painter->drawText(QPointF(x, 25), QString::number(i / 10));
        } else {
            painter->drawLine(QPointF(x, h), QPointF(x, h - 10));
        }
        if (i == 0)
            painter->drawText(QPointF(step, 35), unit);
        previous = x;
    }
    // The host supplies this picture; without it nothing is drawn here.
    static const QPixmap quit(QStringLiteral(":/TOOL_QUIT.png"));
    if (!quit.isNull())
        painter->drawPixmap(QPointF(m_length / 2, (m_height - 20) / 2), quit);
}

void CustomCaliperItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    // The upper jaw stands for both: they are built together, so one test is enough.
    if (m_upperJaw.isEmpty()) {
        const double h = m_height;
        m_upperJaw = QPolygonF({QPointF(-30, 0), QPointF(-30, -20), QPointF(20, -20), QPointF(20, -70),
                                QPointF(30, -60), QPointF(40, -20), QPointF(40, 0)});
        m_lowerJaw = QPolygonF(
            {QPointF(-30, h), QPointF(-30, h + 20), QPointF(-20, h + 100), QPointF(0, h + 120), QPointF(0, h)});
    }
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(bodyColor());
    painter->setPen(QPen(Qt::black, 0));
    // Starts 30 left of zero and is 30 wider than the length, so the right edge falls at m_length.
    painter->drawRect(QRect(-30, 0, truncatedInt(m_length + 30), truncatedInt(m_height)));
    paintHandles(painter);
    // Pen and brush are set again so that the jaws do not depend on what paintHandles left in the
    // painter.
    painter->setPen(QPen(Qt::black, 0));
    painter->setBrush(bodyColor());
    painter->drawPolygon(m_upperJaw, Qt::OddEvenFill);
    painter->drawPolygon(m_lowerJaw, Qt::OddEvenFill);
    paintScale(painter);
    painter->setPen(QPen(Qt::red, 0));
    const QPointF c = m_frame.center();
    painter->drawText(QPoint(truncatedInt(c.x() - 25), truncatedInt(c.y() + 10)), caliperLabel());
}
