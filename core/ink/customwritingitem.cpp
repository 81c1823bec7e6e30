/*
 * Implements a pen stroke that collects points in m_stroke, paints them as one path and fades out
 * on request. Points go to the stroke builder with the pen path style, and redraw() ends the
 * writing by deleting the chunks, whose presence is what marks a stroke as being written. Changes
 * to pen, brush or erased area drop the cached picture, and drawInk() paints the ink from the
 * whole path. Fading strokes share one static timer that runs while its count is above zero, so
 * each stroke must join and leave it through enableGradualHide(). The record functions at the end
 * write and read the fields and points in the same order.
 */
#include "ink/customwritingitem.h"

#include "canvas/page/workspace.h"
#include "items/itemhost.h"
#include "platform/corelog.h"
#include "platform/coreplatform.h"
#include "ink/inkraster.h"
#include "items/customitemtype.h"
#include "ink/custompathitem.h"
#include "state/globalpen.h"
#include "records/inkrecord.h"
#include "records/itemkinds.h"
#include "items/itemgeometry.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsOpacityEffect>
#include <QGraphicsView>
#include <QPainter>
#include <QTimer>

// Created by the first stroke that starts to fade; when the last one leaves it is stopped but kept
// for the next.
QTimer *CustomWritingItem::m_gradualHideTimer = nullptr;

namespace {
// Dynamic property on the shared timer that holds how many strokes are connected to it.
const char RefCount[] = "RefCount";

// Initializing this constant is what registers the kind, before any code here asks for it by name.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomWritingItem, readWritingItem, writeWritingItem>(CustomItemTypeWriting);
    kind.writeCreation = creationWriter<CustomInkItem, createWritingItem>();
    kind.buildReplay = buildStroke<CustomWritingItem>;
    kind.facts = ItemFact::Stroke | ItemFact::Gathered | ItemFact::Fillable;
    return kind;
}());
} // namespace

CustomWritingItem::CustomWritingItem(QGraphicsItem *parent)
    : CustomInkItem(parent)
{
}

CustomWritingItem::CustomWritingItem(const CustomWritingItem &other)
    : CustomInkItem(nullptr)
{
    m_textureFile = other.m_textureFile;
    m_stroke.copyStroke(other.m_stroke);
    copyInkState(other);
    if (other.pen() != pen())
        CustomAbstractItem::setPen(other.pen());
    CustomAbstractItem::setBrush(other.brush());
    InkRecord::copyPlacement(this, other);
    // The flag isn't copied directly: enableGradualHide() returns early when the flag already
    // matches, so the copy would never be connected or counted.
    if (other.m_gradualHide)
        enableGradualHide(true);
}

CustomWritingItem::~CustomWritingItem()
{
    // Leaving the shared timer keeps its count equal to the fading strokes.
    enableGradualHide(false);
    qCDebug(lcCore) << "Destroy CustomWritingItem";
}

void CustomWritingItem::addPoint(const QPointF &p)
{
    // The limit of 400 path units keeps each repaint small while writing.
    m_stroke.addScenePoint(p, this, true, CustomPathItem::PathStylePen, 400.0);
}

void CustomWritingItem::addItemPoint(const QPointF &p)
{
    m_stroke.addItemPoint(p, this, CustomPathItem::PathStylePen, 400.0);
}

void CustomWritingItem::addPoint4Path(const QPointF &p)
{
    m_stroke.addScenePoint(p, this, false, CustomPathItem::PathStylePen, 400.0);
}

QList<QPointF> CustomWritingItem::points() const
{
    return QList<QPointF>::fromVector(m_stroke.points);
}

int CustomWritingItem::pointCount() const
{
    return m_stroke.points.size();
}

QPainterPath CustomWritingItem::path() const
{
    return m_stroke.path();
}

void CustomWritingItem::redraw()
{
    beginRedraw();
    m_stroke.deleteChunks();
    update();
}

void CustomWritingItem::updateCacheItem()
{
    allowPicture();
}

void CustomWritingItem::enableGradualHide(bool on)
{
    // Repeated calls count once, and destroying a stroke that never faded neither creates the
    // timer nor lowers its count.
    if (on == m_gradualHide)
        return;
    m_gradualHide = on;
    if (!m_gradualHideTimer) {
        m_gradualHideTimer = new QTimer();
        m_gradualHideTimer->setProperty(RefCount, 0);
        m_gradualHideTimer->setInterval(FadeIntervalMs);
    }
    const int count = m_gradualHideTimer->property(RefCount).toInt();
    if (on) {
        connect(m_gradualHideTimer, &QTimer::timeout, this, &CustomWritingItem::gradualHide);
        m_gradualHideTimer->setProperty(RefCount, count + 1);
        if (!m_gradualHideTimer->isActive())
            m_gradualHideTimer->start();
    } else {
        disconnect(m_gradualHideTimer, &QTimer::timeout, this, &CustomWritingItem::gradualHide);
        // With two strokes fading, the first to leave takes the count from 2 to 1 and the timer
        // runs on; the second takes it to 0 and stops it.
        const int left = qMax(0, count - 1);
        m_gradualHideTimer->setProperty(RefCount, left);
        if (left == 0)
            m_gradualHideTimer->stop();
    }
}

bool CustomWritingItem::isGradualHide() const
{
    return m_gradualHide;
}

QTimer *CustomWritingItem::gradualHideTimer()
{
    return m_gradualHideTimer;
}

// One timer tick. The first only installs an opacity effect at 1.0, replacing an effect of another
// type; the next seven lower it by 0.125 each, from 0.875 down to 0.125. The ninth reaches 0,
// below the 0.001 limit, and removes the stroke from its page.
void CustomWritingItem::gradualHide()
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        effect->setOpacity(1.0);
        setGraphicsEffect(effect);
        return;
    }
    const qreal o = effect->opacity() - FadeStep;
    WorkSpace *page = workSpace();
    if (o >= 0.001) {
        effect->setOpacity(o);
        return;
    }
    if (!page) {
        // Off a page nothing removes the stroke; stop once it is invisible.
        effect->setOpacity(qMax<qreal>(0, o));
        enableGradualHide(false);
        return;
    }
    // Leaves the timer before the removal, so a stroke that lives on off the page gets no further
    // ticks.
    enableGradualHide(false);
    host()->removeItems({this}, ItemHost::Order::RecordThenPush);
}

QString CustomWritingItem::textureFile() const
{
    return m_textureFile;
}

void CustomWritingItem::setTextureFile(const QString &file)
{
    m_textureFile = file;
}

QList<CustomPathItem *> CustomWritingItem::chunks() const
{
    return m_stroke.chunks;
}

bool CustomWritingItem::isBeingWritten() const
{
    // Turns false as soon as redraw() has deleted the chunks.
    return !m_stroke.chunks.isEmpty();
}

void CustomWritingItem::eraseChanged()
{
    clearCacheItem();
}

QPainterPath CustomWritingItem::inkPath() const
{
    return m_stroke.path();
}

QRectF CustomWritingItem::inkControlRect() const
{
    return m_stroke.controlRect();
}

void CustomWritingItem::setPen(const QPen &pen)
{
    // Setting an equal pen keeps the picture; setBrush() has no such check and drops it each time.
    if (pen == m_pen)
        return;
    CustomAbstractItem::setPen(pen);
    clearCacheItem();
}

void CustomWritingItem::setBrush(const QBrush &brush)
{
    CustomAbstractItem::setBrush(brush);
    clearCacheItem();
}

QPixmap CustomWritingItem::fastCatchPixmap() const
{
    const QRectF bounds = boundingRect();
    return InkPaint::fastPicture(bounds, m_eraseRegion, [&](QPainter *painter) {
        painter->setBrush(m_brush);
        painter->setPen(m_pen);
        // Moves the bounds' top left corner to the origin: with bounds starting at (100, 50), ink
        // at (130, 70) is drawn at (30, 20).
        painter->drawPath(m_stroke.path().translated(-bounds.topLeft()));
    });
}

// Tries the raster stroker first without a clip, then under the clip, and falls back to QPainter
// when it returns false or the stroke has a fill.
void CustomWritingItem::drawInk(QPainter *painter, const QRectF &)
{
    const QPainterPath path = m_stroke.path();
    const QBrush brush = fitBrush();
    const bool fill = brush.style() != Qt::NoBrush;
    // Most strokes: a round pen, no fill, nothing erased.
    if (!fill && m_eraseRegion.isEmpty() && InkRaster::stroke(painter, path, m_pen, qt4ToRect(boundingRect())))
        return;
    // Intersecting keeps a clip the painter already carries, where replacing it could let ink out
    // of that area.
    painter->setClipRegion(inkClip(), Qt::IntersectClip);
    if (!fill && InkRaster::stroke(painter, path, m_pen))
        return;
    painter->setBrush(brush);
    painter->setPen(m_pen);
    painter->drawPath(path);
}

int CustomWritingItem::type() const
{
    return CustomItemTypeWriting;
}

QDataStream &writeWritingItem(QDataStream &stream, CustomWritingItem *item)
{
    using InkRecord::StrokeFields;
    InkRecord::writeStrokeFields(stream, item, StrokeFields::BrushFile | StrokeFields::TextureFile,
                                 item->m_textureFile);
    // The points come last, where readWritingItem() expects them after the fields.
    InkRecord::writePoints(stream, item->m_stroke.points);
    return stream;
}

QDataStream &readWritingItem(QDataStream &stream, CustomWritingItem *item)
{
    using InkRecord::StrokeFields;
    StrokeFields f;
    // The fields are read into f first, so a failure here leaves the item untouched.
    if (!InkRecord::readStrokeFields(stream, f, StrokeFields::BrushFile | StrokeFields::TextureFile))
        return stream;
    item->m_eraseRegion = f.erased;
    item->setId(f.id);
    item->setPen(f.pen);
    item->setBrush(f.brush);
    InkRecord::applyBrushFile(item, f.brushFile);
    item->m_textureFile = f.textureFile;
    item->setZValue(f.z);
    item->setOpacity(f.opacity);
    if (!f.textureFile.isEmpty()) {
        // Loading a texture stroke makes its texture the current one.
        const QImage texture = RecordReader::loadImageFile(f.textureFile);
        // When the image can't be loaded, the stroke keeps the pen and texture file name from its
        // record.
        if (!texture.isNull()) {
            GlobalPen::setTexture(texture, -1);
            GlobalPen::setTextureFile(f.textureFile, -1);
            QPen texturePen = GlobalPen::texturePen(0);
            // The texture pen brings its own width, so the recorded one is put back.
            texturePen.setWidth(f.pen.width());
            item->setPen(texturePen);
            item->m_textureFile = GlobalPen::textureFile(0);
        }
    }
    // Stored strokes are never written on: no chunks.
    const auto expect = [item](int count) { item->m_stroke.reservePoints(count); };
    if (!InkRecord::readPoints(
            stream, [item](const QPointF &p) { item->m_stroke.addStoredPoint(p); }, expect))
        return stream;
    item->setPos(f.pos);
    item->setTransform(f.transform);
    if (f.effect)
        item->setGraphicsEffect(f.takeEffect());
    // Comes last, once points, pen and placement are all in place.
    item->redraw();
    return stream;
}
