/*
 * Draws the hinge piece with its radius label and turns drags into one of two posChanged signals.
 * The press picks the mode from its height on the piece, moves emit either a step or a pair of
 * scene points, and the release ends the mode after handling a tap or a drop on the recycle bin.
 * The label follows this part's own copy of the opening, which changes only through RadiusMarker.
 */
#include "instruments/compasseshand.h"

#include "canvas/menus/recyclebin.h"
#include "canvas/page/workspace.h"
#include "instruments/customcompassesitem.h"

#include <QGraphicsProxyWidget>
#include <QLabel>
#include <QPainter>
#include <cmath>

CompassesHand::CompassesHand(qreal width, qreal height, QGraphicsItem *parent)
    : InstrumentPart(
        QPolygonF({QPointF(width / 3, 0), QPointF(2 * width / 3, 0), QPointF(2 * width / 3, 3 * height / 7),
                   QPointF(width, 3 * height / 7), QPointF(width, height), QPointF(0, height),
                   QPointF(0, 3 * height / 7), QPointF(width / 3, 3 * height / 7)}),
        parent)
    , m_width(width)
    , m_height(height)
    , m_hinge(width / 2, 5 * height / 7)
    , m_opening(CustomCompassesItem::InitialOpening)
{
    m_label = new QLabel;
    m_label->setFixedSize(20, 20);
    QPalette palette(QColor(151, 109, 0, 0));
    palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(Qt::red));
    m_label->setPalette(palette);
    m_label->setAlignment(Qt::AlignCenter);
    m_labelProxy = new QGraphicsProxyWidget(this);
    // The proxy takes ownership of the label and is itself a child of this item, so neither is
    // deleted by hand.
    m_labelProxy->setWidget(m_label);
    m_labelProxy->setPos(width / 4 + 12, 2 * height / 3 - 13);
    // A zero change keeps the opening and writes the first label text.
    RadiusMarker(0);
}

QString CompassesHand::radiusText() const
{
    return m_label->text();
}

void CompassesHand::RadiusMarker(qreal delta)
{
    // A positive delta narrows the opening. A step that would leave the bounds is dropped whole,
    // so label and opening stay in agreement.
    const double opening = m_opening - delta;
    if (!CustomCompassesItem::openingAllowed(opening))
        return;
    m_opening = opening;
    // The chord between the two 260 px legs, in centimetres.
    const double v = 2 * 260 * std::sin(m_opening / 2) / 40 + 0.3;
    // Two significant digits: an opening of 60 degrees gives 260 / 40 + 0.3 and shows 6.8, while
    // values from 10 up lose their decimals.
    m_label->setText(QString::number(v, 'g', 2));
}

void CompassesHand::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!paintOutline(painter, QColor(151, 109, 0)))
        return;
    painter->setPen(QPen(Qt::red, 0));
    QFont font;
    font.setPointSize(10);
    painter->setFont(font);
    painter->drawText(QPointF(m_width / 4, 2 * m_height / 3), QStringLiteral("R:"));
}

void CompassesHand::pointerPress(const Pointer &pointer)
{
    m_previousScenePos = pointer.scenePos;
    m_tap = true;
    m_moving = pointer.pos.y() > 3 * m_height / 7;
    m_rotating = !m_moving;
}

void CompassesHand::pointerMove(const Pointer &pointer)
{
    m_tap = false;
    if (m_moving) {
        const QPointF d = pointer.scenePos - m_previousScenePos;
        emit posChanged(d.x(), d.y());
    } else if (m_rotating) {
        emit posChanged(m_previousScenePos, pointer.scenePos);
    }
    m_previousScenePos = pointer.scenePos;
}

void CompassesHand::pointerRelease(const Pointer &pointer)
{
    // Any move clears m_tap, so only a press and release with no move between them opens the menu.
    if (m_tap) {
        m_tap = false;
        emit SelectMenuSingal();
    }
    // The press alone sets m_moving, so a body press released over the bin without a move counts
    // too.
    if (m_moving) {
        auto *compasses = qobject_cast<CustomCompassesItem *>(parentObject());
        RecycleBin *bin = WorkSpace::recycleBin();
        if (compasses && compasses->workSpace() && bin && bin->contains(pointer.screenPos))
            compasses->removeFromScene();
    }
    m_moving = false;
    m_rotating = false;
}
