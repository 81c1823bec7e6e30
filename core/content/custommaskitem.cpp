/*
 * Implements a filled rectangle whose sides can be dragged by round buttons, with mouse or touch,
 * and reads and writes its records. New geometry goes through setRect(), which keeps the bounding
 * rectangle and the four hit circles in step with m_rect. A press stores the side under the
 * pointer in m_edge, moves pass their steps to dragEdge(), and the release hands the rectangles
 * from before and after the drag to the host. While m_edge is EdgeNone, the same events move the
 * whole item instead. The stream functions must agree on field order, as the records carry no
 * field names.
 */
#include "content/custommaskitem.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "items/itemhost.h"
#include "items/paintguard.h"
#include "items/toolitemprivate.h"
#include "platform/corelog.h"
#include "platform/trackclock.h"
#include "records/graphicseffect.h"
#include "records/inkrecord.h"
#include "records/recordreader.h"
#include "records/variant.h"
#include "shapes/shapeitemsupport.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QGraphicsSceneMouseEvent>
#include <QImageReader>
#include <QPainter>
#include <QTimer>
#include <QUndoStack>
#include <memory>

using namespace RecordReader;

namespace {

// Indexed by Edge, so the order has to stay left, top, right, bottom.
const char *const ButtonPictures[CustomMaskItem::EdgeCount] = {":/button1.png", ":/button2.png", ":/button3.png",
                                                               ":/button4.png"};

// The buttons' size is the first picture's; all four are drawn alike.
QSizeF buttonSize()
{
    static const QSize size = QImageReader(QString::fromLatin1(ButtonPictures[0])).size();
    return size;
}

// The creation record: the rectangle and the fill.
void createMaskItem(QDataStream &stream, CustomMaskItem *item)
{
    stream << item->rect() << item->brush();
}

// Reads the fields in the order createMaskItem() wrote them. The item is made only after both
// reads succeed, so a bad record returns null and leaves nothing to delete.
CustomAbstractItem *buildMaskItem(QDataStream &stream, PlayerBuildContext &context)
{
    QRectF rect;
    QBrush brush;
    if (!readRect(stream, rect) || !readBrush(stream, brush))
        return nullptr;
    auto *item = new CustomMaskItem(context.parent);
    item->setRect(rect);
    item->setBrush(brush);
    return item;
}

// The value itself is not read here: initialising it runs the registration when the library's
// static objects are set up.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomMaskItem, readMaskItem, writeMaskItem>(CustomItemTypeMask);
    kind.writeCreation = creationWriter<CustomMaskItem, createMaskItem>();
    kind.buildReplay = buildMaskItem;
    kind.facts = ItemFact::Fillable | ItemFact::FillInCreation;
    return kind;
}());

} // namespace

CustomMaskItem::CustomMaskItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemSendsScenePositionChanges);
}

// The drag state keeps its defaults, so copying a mask in the middle of a side drag gives one that
// is at rest. setRect() builds the copy's own buttons.
CustomMaskItem::CustomMaskItem(const CustomMaskItem &other)
    : CustomAbstractItem(nullptr)
{
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
    ShapeItemSupport::copyLook(this, other);
    setRect(other.m_rect);
}

CustomMaskItem::~CustomMaskItem()
{
    qCDebug(lcCore) << "Destroy CustomMaskItem";
}

int CustomMaskItem::type() const
{
    return CustomItemTypeMask;
}

void CustomMaskItem::setRect(const QRectF &rect)
{
    if (rect == m_rect)
        return;
    prepareGeometryChange();
    m_rect = rect;
    *m_boundingRect = rect;
    const QSizeF b = buttonSize();
    const double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    // Each button lies 5 units inside its side. With a 20 by 20 picture and a rectangle (0, 0,
    // 200, 100), the centres are (15, 50), (100, 15), (185, 50) and (100, 85).
    const QPointF centres[EdgeCount] = {{x + 5 + b.width() / 2, y + h / 2},
                                        {x + w / 2, y + 5 + b.height() / 2},
                                        {x + w - 5 - b.width() / 2, y + h / 2},
                                        {x + w / 2, y + h - 5 - b.height() / 2}};
    for (int i = 0; i < EdgeCount; ++i) {
        QPainterPath circle;
        circle.addEllipse(centres[i], b.width() / 2, b.height() / 2);
        m_buttons[i] = circle;
    }
    // Installed tool items are placed again here, since the rectangle they belong to has just
    // changed.
    if (m_toolItemInstalled && m_toolItemPrivate)
        m_toolItemPrivate->layoutToolItems();
    update();
}

void CustomMaskItem::changeShape(const Variant &value)
{
    setRect(value.value().toRectF());
}

QRectF CustomMaskItem::boundingRect() const
{
    return *m_boundingRect;
}

void CustomMaskItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(option);
    Q_UNUSED(widget);
    if (!should_paint_item(workSpace(), this))
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(fitBrush());
    painter->drawRect(m_rect);
    painter->save();
    painter->setOpacity(0.5);
    for (int i = 0; i < EdgeCount; ++i) {
        const QPixmap picture(QString::fromLatin1(ButtonPictures[i]));
        // The picture is scaled to the hit circle's bounds, so what the user sees is what edgeAt()
        // tests.
        painter->drawPixmap(m_buttons[i].boundingRect(), picture, QRectF(picture.rect()));
    }
    painter->restore();
}

// On a small mask the circles can overlap; the first match in Edge order wins, so left goes before
// top.
CustomMaskItem::Edge CustomMaskItem::edgeAt(const QPointF &pos) const
{
    for (int i = 0; i < EdgeCount; ++i) {
        if (m_buttons[i].contains(pos))
            return Edge(i);
    }
    return EdgeNone;
}

// Moves one side and leaves the opposite one in place. From x 10 and width 200, dragging the left
// side by 30 gives x 40 and width 170, with the right side still at 210; dragging it by 250 gives
// x 260 and width -50.
void CustomMaskItem::dragEdge(const QPointF &d)
{
    // The step is added to the current rectangle, so a single NaN or infinity would stay in it
    // through all later steps.
    if (!isFinite(d))
        return;
    const double x = m_rect.x(), y = m_rect.y(), w = m_rect.width(), h = m_rect.height();
    switch (m_edge) {
    case EdgeLeft:
        setRect(QRectF(x + d.x(), y, x + w - (x + d.x()), h));
        break;
    case EdgeTop:
        setRect(QRectF(x, y + d.y(), w, y + h - (y + d.y())));
        break;
    case EdgeRight:
        setRect(QRectF(x, y, w + d.x(), h));
        break;
    case EdgeBottom:
        setRect(QRectF(x, y, w, h + d.y()));
        break;
    default:
        break;
    }
}

void CustomMaskItem::pushShapeCommand()
{
    // A touch drag replays from its touch points: no change is recorded.
    if (ItemHost *page = host())
        page->changeShape(this, Variant(VariantKindRect, m_rectBeforeDrag), Variant(VariantKindRect, m_rect), false);
}

void CustomMaskItem::commitEdgeDrag()
{
    // Also for a click that changed nothing: one step per drag.
    if (ItemHost *page = host())
        page->changeShape(this, Variant(VariantKindRect, m_rectBeforeDrag), Variant(VariantKindRect, m_rect), true);
}

void CustomMaskItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked) {
        setSelected(true);
        return;
    }
    if (event->buttons() & Qt::LeftButton)
        m_edge = edgeAt(event->pos());
    // A side drag keeps the event from the base class, which would otherwise start moving the
    // whole item too.
    if (m_edge == EdgeNone) {
        CustomAbstractItem::mousePressEvent(event);
        return;
    }
    m_rectBeforeDrag = m_rect;
}

void CustomMaskItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked)
        return;
    if (m_edge == EdgeNone) {
        CustomAbstractItem::mouseMoveEvent(event);
        return;
    }
    // The item's position stays put during a side drag, so item coordinates are a steady frame and
    // the steps add up.
    dragEdge(event->pos() - event->lastPos());
}

void CustomMaskItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked)
        return;
    if (m_edge == EdgeNone) {
        CustomAbstractItem::mouseReleaseEvent(event);
        return;
    }
    commitEdgeDrag();
    // Cleared only after the commit; a side left here would turn a later press without the left
    // button into a side drag.
    m_edge = EdgeNone;
}

// The first point alone drives the switch, for a side drag or a move. The block after it deals
// with two fingers and with the end of a pinch, and the recorder gets the points last.
void CustomMaskItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (points.isEmpty() || m_locked)
        return;
    WorkSpace *page = workSpace();
    QUndoStack *stack = page ? page->undoStack() : nullptr;
    const QTouchEvent::TouchPoint &tp = points.first();
    switch (tp.state()) {
    case Qt::TouchPointPressed:
        if (points.size() == 1 && gliding())
            stopInertiaMove();
        m_edge = edgeAt(mapFromScene(tp.scenePos()));
        // Both starting values are kept whatever was hit, because the release and the two-finger
        // block compare against them.
        m_rectBeforeDrag = m_rect;
        m_posBeforeMoved = pos();
        break;
    case Qt::TouchPointMoved:
        if (points.size() == 2)
            break;
        if (m_edge != EdgeNone) {
            // Both points are mapped into item coordinates, so a scaled or rotated mask follows
            // the finger: at scale 2, a scene step of 40 moves the side by 20.
            dragEdge(mapFromScene(tp.scenePos()) - mapFromScene(tp.lastScenePos()));
        } else {
            const QPointF delta = tp.scenePos() - tp.lastScenePos();
            if (isFinite(delta))
                setPos(pos() + delta);
            appendTrack(tp.scenePos(), TrackClock::now());
        }
        break;
    case Qt::TouchPointReleased:
        if (points.size() == 1) {
            // The position test comes first, so a tap that did not move the mask never asks for
            // the recycle bin.
            const bool dropped = pos() != m_posBeforeMoved && dropOnRecycleBin(tp.screenPos().toPoint());
            if (!dropped) {
                if (m_edge == EdgeNone) {
                    // The move command is pushed here only if no glide starts; otherwise the mask
                    // has not yet reached its final place.
                    if (!startInertiaMove())
                        pushMoveCommand();
                } else {
                    pushShapeCommand();
                }
            }
        } else {
            pushMoveCommand();
            m_posBeforeMoved = pos();
        }
        m_edge = EdgeNone;
        break;
    default:
        break;
    }

    if (points.size() == 2) {
        // A second finger can land in the middle of a one-finger drag. What was done so far is
        // pushed as its own step, and the starting value is moved up so that the same change is
        // not pushed again.
        if (stack && pos() != m_posBeforeMoved) {
            pushMoveCommand();
            m_posBeforeMoved = pos();
        } else if (stack && m_rect != m_rectBeforeDrag) {
            pushShapeCommand();
            m_rectBeforeDrag = m_rect;
        }
        if (isPinchStep(points.at(0), points.at(1)))
            pinchStep(points.at(0), points.at(1));
    } else if (transform() != m_transformBeforeChanged) {
        commitTransform(true);
    }

    if (PageRecorder *recorder = page ? page->recorder() : nullptr)
        recorder->selectItemWithTouch(m_id, points);
}

QDataStream &writeMaskItem(QDataStream &stream, CustomMaskItem *item)
{
    stream << item->id() << item->brush() << item->brushFile() << item->zValue() << item->opacity() << item->pos()
           << item->transform() << item->rect();
    return writeGraphicsEffectField(stream, item->graphicsEffect());
}

// Reads into local values first and touches the item only once the whole record, effect included,
// has been read. On failure the item stays as it was and the caller has to check the stream's
// state.
QDataStream &readMaskItem(QDataStream &stream, CustomMaskItem *item)
{
    QUuid id;
    QBrush brush;
    QString brushFile;
    double z = 0;
    double opacity = 1;
    QPointF pos;
    QTransform transform;
    QRectF rect;
    if (!readQtValue(stream, id) || !readBrush(stream, brush) || !readQtValue(stream, brushFile) || !readReal(stream, z)
        || !readReal(stream, opacity) || !readPoint(stream, pos) || !readTransform(stream, transform)
        || !readRect(stream, rect))
        return stream;
    std::unique_ptr<QGraphicsEffect> effect;
    readGraphicsEffectField(stream, effect);
    if (!ok(stream))
        return stream;
    item->setId(id);
    item->setBrush(brush);
    // The file's picture replaces the brush when it passes the guarded loader.
    InkRecord::applyBrushFile(item, brushFile);
    item->setZValue(z);
    item->setOpacity(opacity);
    item->setRect(rect);
    item->setPos(pos);
    item->setTransform(transform);
    // The item takes ownership of the effect; on the early return above, the unique_ptr deletes
    // it.
    if (effect)
        item->setGraphicsEffect(effect.release());
    return stream;
}
