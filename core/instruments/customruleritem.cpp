/*
 * Draws a ruler with a centimetre or inch scale and turns one pointer gesture into a turn, a
 * stretch, a drag or a line along its top edge. The press sets one of the action flags, moves act
 * on that flag, and the release finishes the line, handles the recycle bin and clears the flags.
 * Lines are kept in item coordinates and mapped to the scene when sent, so they follow a turned
 * ruler. The measured length stays in pixels and is converted to the chosen unit when the label is
 * made.
 */
#include "instruments/customruleritem.h"

#include "instruments/instrumentgeometry.h"
#include "items/paintguard.h"

#include <QAction>
#include <QActionGroup>
#include <QLineF>
#include <QMenu>
#include <QPainter>

using InstrumentGeometry::truncatedInt;

CustomRulerItem::CustomRulerItem(QGraphicsItem *parent)
    : CustomMeasureToolItem(parent)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemSendsScenePositionChanges);
    m_frame = QRectF(0, 0, m_length + 10, m_height);

    m_resetAction = m_menu->addAction(QString());
    m_cmAction = m_menu->addAction(QString());
    m_inchAction = m_menu->addAction(QString());
    m_quitAction = m_menu->addAction(QString());
    m_cmAction->setCheckable(true);
    m_cmAction->setChecked(true);
    m_inchAction->setCheckable(true);
    m_unitGroup = new QActionGroup(this);
    m_unitGroup->setExclusive(true);
    m_unitGroup->addAction(m_cmAction);
    m_unitGroup->addAction(m_inchAction);
    connect(m_resetAction, &QAction::triggered, this, &CustomRulerItem::doReset);
    connect(m_cmAction, &QAction::triggered, this, &CustomRulerItem::setCM);
    connect(m_inchAction, &QAction::triggered, this, &CustomRulerItem::setInch);
    connect(m_quitAction, &QAction::triggered, this, &CustomRulerItem::removeFromScene);
    retranslateUi();
}

void CustomRulerItem::retranslateUi()
{
    m_resetAction->setText(tr("Reset"));
    m_cmAction->setText(tr("&Cm"));
    m_inchAction->setText(tr("&Inch"));
    m_quitAction->setText(tr("Quit"));
}

QPainterPath CustomRulerItem::shape() const
{
    QPainterPath path;
    // Covers the whole frame, so the strip beyond the painted body also takes presses.
    path.addRect(m_frame);
    return path;
}

QString CustomRulerItem::label() const
{
    if (m_inch)
        return QString::asprintf("%.1f In", m_measuredLength / InstrumentGeometry::PixelsPerInch);
    return QString::asprintf("%.1f CM", m_measuredLength / InstrumentGeometry::PixelsPerCm);
}

QPointF CustomRulerItem::rotateHandle() const
{
    // The handles sit at a tenth and nine tenths of the length, x = 40 and 360 on a ruler 400
    // long, so they shift as it is stretched. Painting and hit testing both use these two methods
    // and stay in step.
    return QPointF(0.1 * m_length, (m_height - InstrumentGeometry::HandleSize) / 2);
}

QPointF CustomRulerItem::stretchHandle() const
{
    return QPointF(0.9 * m_length, (m_height - InstrumentGeometry::HandleSize) / 2);
}

void CustomRulerItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(bodyColor());
    painter->setPen(QPen(Qt::black, 0));
    // Uses m_length, not the frame, which is normally 10 px longer.
    painter->drawRect(QRect(0, 0, truncatedInt(m_length), truncatedInt(m_height)));
    paintScale(painter);
    paintHandles(painter);
    painter->setPen(QPen(Qt::red, 0));
    const QPointF c = m_frame.center();
    painter->drawText(QPoint(truncatedInt(c.x() - 15), truncatedInt(c.y() + 20)), label());
}

void CustomRulerItem::paintHandles(QPainter *painter)
{
    painter->drawPixmap(rotateHandle(), rotateIcon());
    painter->drawPixmap(stretchHandle(), stretchIcon());
}

void CustomRulerItem::paintScale(QPainter *painter)
{
    painter->setPen(QPen(Qt::red, 0));
    const double step = m_inch ? 10 : 4;
    const QString unit = m_inch ? QStringLiteral("inch") : QStringLiteral("cm");
    // Whole-number tick indices keep long rulers free of drift.
    for (int i = 0; i * step < m_length; ++i) {
        const double x = i * step;
        // Every tenth tick is a whole unit and gets a number, so numbers stand 40 px apart for
        // centimetres and 100 px for inches.
        if (i % 10 == 0) {
            painter->drawLine(QPointF(x, 0), QPointF(x, 20));
            painter->drawText(QPointF(x, 25), QString::number(i / 10));
        } else {
            painter->drawLine(QPointF(x, 0), QPointF(x, 10));
        }
        if (i == 1)
            painter->drawText(QPointF(step, 35), unit);
    }
}

void CustomRulerItem::doReset()
{
    // Must precede centreInScene, which works from the unrotated bounds. The chosen unit is left
    // as it is.
    resetTransform();
    m_length = DefaultLength;
    m_height = DefaultHeight;
    m_measuredLength = 0;
    // Also before centring, because centreInScene reads the new size through boundingRect().
    setFrame(QRectF(0, 0, m_length + 10, m_height));
    centreInScene();
}

void CustomRulerItem::setInch()
{
    m_inch = true;
    // The check marks are set here too, so they stay right when the slot is called directly and
    // not from the menu. setChecked() does not emit triggered(), so this does not call the slots
    // again.
    m_cmAction->setChecked(false);
    m_inchAction->setChecked(true);
    update();
}

void CustomRulerItem::setCM()
{
    m_inch = false;
    m_inchAction->setChecked(false);
    m_cmAction->setChecked(true);
    update();
}

void CustomRulerItem::leftScene()
{
    setFrame(QRectF(0, 0, m_length, m_height));
}

void CustomRulerItem::pointerPress(const Pointer &pointer)
{
    startPointer(pointer.scenePos);
    const QPointF p = pointer.pos;
    m_rotating = InstrumentGeometry::hitsHandle(p, rotateHandle());
    m_stretching = !m_rotating && InstrumentGeometry::hitsHandle(p, stretchHandle());
    if (m_rotating || m_stretching) {
        // The ruler turns about its top-left corner, the zero of the scale, so that point stays
        // put on the page.
        m_pivot = mapToScene(QPointF(0, 0));
        return;
    }
    // Presses at or below DrawBand drag the ruler; those nearer the top edge start a line.
    if (p.y() >= DrawBand) {
        m_dragging = true;
        return;
    }
    // y is forced to 0, so the line runs exactly along the edge however unsteady the pointer is.
    m_lineStart = QPointF(p.x(), 0);
    m_drawing = true;
    const QPointF start = mapToScene(m_lineStart);
    // Announces the line with zero length. The fourth argument is true for this first call alone,
    // the third for the last call in pointerRelease.
    emit drawLine(start, start, false, true);
}

void CustomRulerItem::pointerMove(const Pointer &pointer)
{
    // A single move event is enough to end the tap, so the release then opens no menu.
    m_tap = false;
    if (m_stretching) {
        // The touch step is horizontal screen movement, so a turned ruler
        // stretches by what the finger did on screen.
        m_stretchStep = pointer.touch ? pointer.scenePos.x() - pointer.lastScenePos.x()
                                      : pointer.pos.x() - pointer.lastPos.x();
        m_length += m_stretchStep;
        // The step is added first and limited afterwards, so the length never goes below
        // MinimumLength.
        if (m_length <= MinimumLength)
            m_length = MinimumLength;
        setFrame(QRectF(0, 0, m_length + 10, m_height));
        update();
    } else if (m_rotating) {
        // A failed step leaves the previous position alone, so the next turn starts from the last
        // good one.
        if (!rotateTo(pointer.scenePos))
            return;
    } else if (m_dragging) {
        dragTo(pointer.scenePos);
    } else if (m_drawing) {
        m_lineEnd = QPointF(pointer.pos.x(), 0);
        emit drawLine(mapToScene(m_lineStart), mapToScene(m_lineEnd), false, false);
        // Measured between item points, so turning the ruler does not affect the reading.
        m_measuredLength = QLineF(m_lineStart, m_lineEnd).length();
        update();
    }
    m_previousScenePos = pointer.scenePos;
}

void CustomRulerItem::pointerRelease(const Pointer &pointer)
{
    // Does nothing once a move has cleared the tap flag. A tap in the drawing band opens the menu
    // and still closes the line begun by the press.
    popupMenuIfTap();
    if (m_drawing) {
        m_lineEnd = QPointF(pointer.pos.x(), 0);
        emit drawLine(mapToScene(m_lineStart), mapToScene(m_lineEnd), true, false);
        // A touch release leaves the label as the last move set it.
        if (!pointer.touch) {
            m_measuredLength = QLineF(m_lineStart, m_lineEnd).length();
            update();
        }
    }
    if (m_dragging)
        dropOnRecycleBin(pointer.screenPos);
    m_lineStart = m_lineEnd;
    clearInputFlags();
}
