#include "ink/custompathitem.h"

#include "records/graphicseffect.h"
#include "records/itemrecord.h"

#include "items/paintguard.h"

#include "canvas/pagerecorder.h"
#include "canvas/playerbuilders.h"
#include "canvas/workspace.h"
#include "ink/customcacheitem.h"
#include "items/customitemtype.h"
#include "records/inkrecord.h"
#include "ink/inkstrokebuilder.h"
#include "items/itemgeometry.h"
#include "records/recordreader.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QPainter>

namespace {
constexpr QGraphicsItem::GraphicsItemFlags InkFlags = QGraphicsItem::ItemIsMovable
    | QGraphicsItem::ItemIsSelectable | QGraphicsItem::ItemSendsGeometryChanges
    | QGraphicsItem::ItemSendsScenePositionChanges;

const bool registered = InkRecord::registerKind<CustomPathItem, readPathItem, writePathItem>(CustomItemTypePath);

// The creation record: pen, style and path.
void createPathItem(QDataStream &stream, CustomPathItem *item)
{
    stream << item->pen() << qint32(item->style()) << item->path();
}
const bool recordsCreation = PageRecorder::registerCreationWriter<CustomPathItem, createPathItem>(CustomItemTypePath);

// The replay of that record. An unknown style still reads the path, so the
// record is consumed whole, and builds nothing.
CustomAbstractItem *buildPathItem(QDataStream &stream, PlayerBuildContext &context)
{
    QPen pen;
    qint32 style = 0;
    QPainterPath path;
    if (!RecordReader::readPen(stream, pen))
        return nullptr;
    stream >> style;
    if (!RecordReader::check(stream) || !RecordReader::readPath(stream, path))
        return nullptr;
    if (style != CustomPathItem::PathStylePen && style != CustomPathItem::PathStyleBrush)
        return nullptr;
    auto *item = new CustomPathItem(CustomPathItem::PathStyle(style), context.parent);
    item->setPen(pen);
    item->setPath(path);
    return item;
}
const bool replaysCreation = PlayerBuilders::registerBuilder<buildPathItem>(CustomItemTypePath);
} // namespace

CustomPathItem::CustomPathItem(PathStyle style, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
    , m_style(style)
{
    setFlags(InkFlags);
}

CustomPathItem::CustomPathItem(const QPainterPath &path, PathStyle style, QGraphicsItem *parent)
    : CustomPathItem(style, parent)
{
    setPath(path);
}

CustomPathItem::CustomPathItem(const CustomPathItem &other)
    : CustomAbstractItem(nullptr)
{
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_path = other.m_path;
    m_style = other.m_style;
    m_eraseRegion = other.m_eraseRegion;
    setFlags(other.flags());
    setCacheMode(other.cacheMode());
    CustomAbstractItem::setPen(other.pen());
    CustomAbstractItem::setBrush(other.brush());
    InkRecord::copyPlacement(this, other);
}

CustomPathItem::~CustomPathItem()
{
    qDebug() << "Destroy CustomPathItem";
}

QPainterPath CustomPathItem::path() const
{
    return m_path;
}

CustomPathItem::PathStyle CustomPathItem::style() const
{
    return m_style;
}

void CustomPathItem::setPath(const QPainterPath &path)
{
    if (path == m_path)
        return;
    prepareGeometryChange();
    m_path = path;
    *m_boundingRect = QRectF();
    update();
}

QRectF CustomPathItem::boundingRect() const
{
    if (m_boundingRect->width() == 0 && m_boundingRect->height() == 0)
        *m_boundingRect = InkPaint::bounds(m_path, m_pen);
    return *m_boundingRect;
}

QPainterPath CustomPathItem::shape() const
{
    if (isSelected())
        return CustomAbstractItem::shape();
    return shapeFromPath(m_path, m_pen);
}

void CustomPathItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!should_paint_item(workSpace(), this))
        return;
    painter->setClipRegion(InkPaint::clip(boundingRect(), m_eraseRegion));
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QBrush brush = fitBrush();
    if (m_style == PathStyleBrush) {
        InkPaint::drawNib(painter, m_path, m_pen, brush, brush);
        return;
    }
    painter->setBrush(brush);
    painter->setPen(m_pen);
    painter->drawPath(m_path);
}

int CustomPathItem::type() const
{
    return CustomItemTypePath;
}

QDataStream &writePathItem(QDataStream &stream, CustomPathItem *item)
{
    stream << item->id() << qint32(item->m_style) << item->pen() << item->brush() << item->brushFile()
           << double(item->zValue()) << double(item->opacity()) << item->pos() << item->transform();
    InkRecord::writeEraseStack(stream, item->m_eraseRegion);
    writeGraphicsEffectField(stream, item->graphicsEffect());
    stream << item->m_path;
    return stream;
}

QDataStream &readPathItem(QDataStream &stream, CustomPathItem *item)
{
    using namespace InkRecord;
    using namespace RecordReader;
    QUuid id;
    qint32 style = 0;
    QPen pen;
    QBrush brush;
    QString brushFile;
    double z = 0;
    double opacity = 0;
    QPointF pos;
    QTransform transform;
    QGraphicsEffect *effect = nullptr;
    QPainterPath path;
    if (!readQtValue(stream, id) || !readQtValue(stream, style) || !readPen(stream, pen)
        || !readBrush(stream, brush) || !readQtValue(stream, brushFile))
        return stream;
    if (style != CustomPathItem::PathStylePen && style != CustomPathItem::PathStyleBrush) {
        fail(stream);
        return stream;
    }
    if (!readReal(stream, z) || !readReal(stream, opacity) || !readPoint(stream, pos)
        || !readTransform(stream, transform) || !readEraseStack(stream, item->m_eraseRegion)
        || !RecordReader::check(readGraphicsEffectField(stream, effect)))
        return stream;
    if (!readPath(stream, path)) {
        delete effect;
        return stream;
    }
    item->setId(id);
    item->m_style = CustomPathItem::PathStyle(style);
    item->setPen(pen);
    item->setBrush(brush);
    applyBrushFile(item, brushFile);
    item->setZValue(z);
    item->setOpacity(opacity);
    item->setPath(path);
    item->setPos(pos);
    item->setTransform(transform);
    if (effect)
        item->setGraphicsEffect(effect);
    return stream;
}
