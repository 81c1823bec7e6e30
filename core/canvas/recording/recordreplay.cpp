/*
 * Rebuilds a recorded page by reading opcodes from a shared stream and applying their records to a
 * WorkSpace of its own. replayStep() calls replayRecord() until a step is complete; that picks the
 * handler for the opcode, and handlers find their targets in m_items, the map from recorded ids to
 * rebuilt items. A handler reads its fields even when the page or the item is missing, because
 * records carry no length to skip by. It returns false when the stream cannot be read on, so an
 * unusable value costs one change while an unreadable field fails the step. begin() comes before
 * the first step.
 */
#include "canvas/recording/recordreplay.h"

#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/customwritingitem.h"
#include "items/customabstractitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "records/itemkinds.h"
#include "platform/coreplatform.h"
#include "records/graphicseffect.h"
#include "records/itemrecord.h"
#include "records/recordreader.h"
#include "records/variant.h"

#include <QBrush>
#include <QColor>
#include <QGraphicsEffect>
#include <QGraphicsRectItem>
#include <QImage>
#include <QLoggingCategory>
#include <QSet>
#include <QTouchEvent>
#include <QTransform>

Q_DECLARE_LOGGING_CATEGORY(lcPagePlayer)

namespace {
// Smallest bytes of one element of the counted lists, for the count bounds.
constexpr int UuidBytes = 16;
constexpr int PointBytes = 16;
// A state and two points: 4 + 2 * 16 = 36 bytes.
constexpr int TouchTripleBytes = 4 + 2 * PointBytes;

// Accepts exactly one of the four flags. Qt gives them the values 1, 2, 4 and 8, so a combination
// such as 3 is refused before it is cast to the enum.
bool isTouchState(qint32 state)
{
    return state == Qt::TouchPointPressed || state == Qt::TouchPointMoved || state == Qt::TouchPointStationary
           || state == Qt::TouchPointReleased;
}

// Opcodes that may begin a record: the inner records of the three groups,
// the unused values and anything outside the table cannot.
bool startsRecord(qint32 op)
{
    switch (op) {
    case RecordOpEndMoveItem:
    case RecordOpMoveItem:
    case RecordOpEndChangeShape:
    case RecordOpChangeShape:
    case RecordOpEndAddRemoveItem:
    case RecordOpRemoveItem:
    case RecordOpAddItem:
        return false;
    default:
        return (op >= RecordOpCreateWorkSpace && op <= RecordOpRestorErasePixel) || op == RecordOpFillColor;
    }
}

bool isStrokeEnd(int op)
{
    return op == RecordOpEndWritingWithHardPen || op == RecordOpEndWritingWithChineseBrushPen
           || op == RecordOpEndWritingWithBrushPen;
}

// A QUuid, status checked.
bool readId(QDataStream &stream, QUuid &id)
{
    return RecordReader::readQtValue(stream, id);
}

// A point read whole; usable tells whether it may be used: finite and
// within RecordReader::MaxCoordinate, far beyond any page, since the page
// turns positions and roam offsets into whole numbers. A bad point is a
// skipped change, not a lost stream.
bool readPointField(QDataStream &stream, QPointF &point, bool &usable)
{
    QPointF p;
    stream >> p;
    if (!RecordReader::check(stream))
        return false;
    point = p;
    usable = RecordReader::isStrokePoint(p);
    return true;
}

// Checks only that the value could be read. Infinities and NaN pass, so the callers test with
// qIsFinite() before they use it.
bool readDoubleField(QDataStream &stream, double &value)
{
    double v = 0;
    stream >> v;
    if (!RecordReader::check(stream))
        return false;
    value = v;
    return true;
}
} // namespace

RecordReplay::RecordReplay(QDataStream &stream, View *view)
    : stream(stream)
    , m_view(view)
{
}

RecordReplay::~RecordReplay()
{
    clearPage();
}

// Gives the new replay a fresh picture budget and forgets an opcode left from an earlier one. The
// rebuilt page is not touched here; clearPage() or a page creation record replaces it.
void RecordReplay::begin(WorkSpace *source)
{
    sourcePage = source;
    m_pictures = PictureBudget();
    pendingOp = 0;
}

// Lets go of the recorded page but leaves the rebuilt page and m_items in place.
void RecordReplay::end()
{
    pendingOp = 0;
    sourcePage = nullptr;
}

// True after replayRecord() has refused an opcode: the handlers clear pendingOp before they read,
// so a value still there is one that no handler took.
bool RecordReplay::hasPendingOp() const
{
    return pendingOp != 0;
}

WorkSpace *RecordReplay::page() const
{
    return m_playerPage;
}

const QMap<QUuid, CustomAbstractItem *> &RecordReplay::items() const
{
    return m_items;
}

void RecordReplay::clearPage()
{
    // The view lets go of the page before the page is deleted, or it would be left with a dead
    // one.
    if (m_view)
        m_view->setWorkspace(nullptr);
    // The map goes first, so items destroyed with the page find nothing
    // left to forget.
    m_items.clear();
    delete m_playerPage;
    m_playerPage = nullptr;
}

bool RecordReplay::readOp(qint32 &op)
{
    stream >> op;
    return RecordReader::check(stream);
}

// Two stroke points 9, 9 with their end 10 and then a creation 8 take three steps: 9, 9, and 10
// together with 8. A bracket 15, 17, 17, 16 is one step, and a stroke end right before it joins
// that step. On false, records replayed earlier in the same step stay applied.
bool RecordReplay::replayStep()
{
    // The scope covers one step while m_pictures lasts from begin() on, so the pictures of all
    // steps draw on the same budget.
    PictureBudget::Scope pictures(m_pictures);
    bool inBracket = false;
    forever {
        int op = 0;
        if (!replayRecord(op))
            return false;
        if (op == RecordOpBeginSelectWithTouch)
            inBracket = true;
        else if (op == RecordOpEndSelectWithTouch)
            inBracket = false;
        else if (!inBracket && !isStrokeEnd(op))
            return true;
        // The data ran out inside the step: the step ends, and the next one
        // finds the end of the file.
        if (stream.atEnd())
            return true;
        if (op == RecordOpEndSelectWithTouch)
            return true;
    }
}

bool RecordReplay::replayRecord(int &op)
{
    // A pending opcode is used in place of a new read. One that was refused is therefore refused
    // again on a further call, and the stream does not move.
    if (pendingOp == 0) {
        qint32 read = 0;
        if (!readOp(read))
            return false;
        pendingOp = read;
    }
    op = pendingOp;
    if (!startsRecord(op))
        return false;
    bool ok = false;
    switch (op) {
    // clang-format off
    case RecordOpCreateWorkSpace: ok = createWorkSpace(); break;
    case RecordOpSetBackgroundColor: ok = setBackgroundColor(); break;
    case RecordOpSetBackgroundImage: ok = setBackgroundImage(); break;
    case RecordOpClearBackgroundImage: ok = clearBackgroundImage(); break;
    case RecordOpSetBackgroundTexture: ok = setBackgroundTexture(); break;
    case RecordOpClearBackgroundTexture: ok = clearBackgroundTexture(); break;
    case RecordOpRoam: ok = roam(); break;
    case RecordOpCreateItem: ok = createItem(); break;
    case RecordOpWritingWithHardPen: ok = writingWithHardPen(); break;
    case RecordOpEndWritingWithHardPen: ok = endWritingWithHardPen(); break;
    case RecordOpWritingWithChineseBrushPen: ok = writingWithChineseBrushPen(); break;
    case RecordOpEndWritingWithChineseBrushPen: ok = endWritingWithChineseBrushPen(); break;
    case RecordOpWritingWithBrushPen: ok = writingWithBrushPen(); break;
    case RecordOpEndWritingWithBrushPen: ok = endWritingWithBrushPen(); break;
    case RecordOpBeginSelectWithTouch:
    case RecordOpEndSelectWithTouch:
        // The bracket records are a bare opcode without a handler, so pendingOp is cleared here.
        // Left set, the same bracket record would be replayed over and over.
        pendingOp = 0;
        ok = true;
        break;
    case RecordOpSelectItemWithTouch: ok = selectItemsWithTouch(); break;
    case RecordOpBeginMoveItem: ok = moveItem(); break;
    case RecordOpBeginChangeShape: ok = changeShanpe(); break;
    case RecordOpBeginAddRemoveItem: ok = addRemoveItem(); break;
    case RecordOpTransformChanged: ok = transformChanged(); break;
    case RecordOpScaleOrRotationChanged: ok = scaleOrRotationChanged(); break;
    case RecordOpAddToGroup: ok = addToGroup(); break;
    case RecordOpRemoveFromGroup: ok = removeFromGroup(); break;
    case RecordOpCopyItems: ok = copyItems(); break;
    case RecordOpErasePixel: ok = erasePixel(); break;
    case RecordOpRestorErasePixel: ok = restorErasePixel(); break;
    case RecordOpFillColor: ok = fillColor(); break;
    default: break;
    }
    // clang-format on
    return ok && RecordReader::ok(stream);
}

CustomAbstractItem *RecordReplay::knownItem(const QUuid &id) const
{
    return m_items.value(id, nullptr);
}

// Goes down through the children as well, so that parts with ids of their own can be found by
// later records. An id that is already in the map passes to the new item. The item needs its final
// id before this call, since the map files it under item->id().
void RecordReplay::enterItem(CustomAbstractItem *item)
{
    const QUuid id = item->id();
    m_items.insert(id, item);
    // An item can be destroyed by its own kind (a chart rebuilding its
    // sectors); the map must not keep it.
    connect(item, &QObject::destroyed, this, [this, id, item] {
        // Works with the captured id because the item's own destructor has already run when
        // destroyed() is emitted. The pointer is only compared: if another item has taken over the
        // id, the end of the old one must not remove the new entry.
        const auto it = m_items.find(id);
        if (it != m_items.end() && it.value() == item)
            m_items.erase(it);
    });
    const QList<QGraphicsItem *> children = item->childItems();
    for (QGraphicsItem *child : children) {
        if (auto *custom = dynamic_cast<CustomAbstractItem *>(child))
            enterItem(custom);
    }
}

// Deletes an item that is not kept, along with the map entries of its whole subtree. The entries
// are removed by hand because a builder may have put parts into the map directly, and those have
// no destroyed() handler until enterItem() sees them. The item must not be null.
void RecordReplay::discard(CustomAbstractItem *item)
{
    QSet<QGraphicsItem *> gone;
    QList<QGraphicsItem *> walk{item};
    while (!walk.isEmpty()) {
        QGraphicsItem *next = walk.takeLast();
        gone.insert(next);
        walk += next->childItems();
    }
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (gone.contains(it.value()))
            it = m_items.erase(it);
        else
            ++it;
    }
    delete item;
}

bool RecordReplay::createWorkSpace()
{
    pendingOp = 0;
    // A file holds one page creation; another one starts the page afresh
    // rather than leaving the first page and its items behind.
    m_view->setWorkspace(nullptr);
    m_items.clear();
    delete m_playerPage;
    m_playerPage = new WorkSpace();
    m_view->setWorkspace(m_playerPage);
    return true;
}

bool RecordReplay::setBackgroundColor()
{
    pendingOp = 0;
    QColor color;
    if (!RecordReader::readColor(stream, color))
        return false;
    // Before the page creation record there is no page. The color is then read and dropped, which
    // leaves the stream at the next opcode; the image, texture and roam handlers do the same with
    // their values.
    if (m_playerPage)
        m_playerPage->setBackgroundColor(color);
    return true;
}

bool RecordReplay::setBackgroundImage()
{
    pendingOp = 0;
    QImage image;
    if (!RecordReader::readImage(stream, image))
        return false;
    if (m_playerPage)
        m_playerPage->setBackgroundImage(image, 0);
    return true;
}

bool RecordReplay::clearBackgroundImage()
{
    pendingOp = 0;
    // Clearing is done by setting a null image.
    if (m_playerPage)
        m_playerPage->setBackgroundImage(QImage(), 0);
    return true;
}

bool RecordReplay::setBackgroundTexture()
{
    pendingOp = 0;
    QImage image;
    if (!RecordReader::readImage(stream, image))
        return false;
    if (m_playerPage)
        m_playerPage->setBackgroundTexture(image);
    return true;
}

bool RecordReplay::clearBackgroundTexture()
{
    pendingOp = 0;
    if (m_playerPage)
        m_playerPage->setBackgroundTexture(QImage());
    return true;
}

bool RecordReplay::roam()
{
    pendingOp = 0;
    QPointF delta;
    bool finite = false;
    if (!readPointField(stream, delta, finite))
        return false;
    if (m_playerPage && finite)
        m_playerPage->roam(delta);
    return true;
}

bool RecordReplay::createItem()
{
    pendingOp = 0;
    qint32 type = 0;
    stream >> type;
    if (!RecordReader::check(stream))
        return false;
    const ItemKind *row = ItemKinds::find(type);
    // The recorder writes CustomItemTypeUnknown without any further field, so the next opcode
    // follows at once and the replay can go on.
    if (type == CustomItemTypeUnknown || !row || !row->buildReplay) {
        qCDebug(lcPagePlayer) << "Unknow item type" << Qt::hex << type;
        return true;
    }
    PlayerBuildContext context;
    context.parent = m_playerPage ? m_playerPage->parentItem() : nullptr;
    context.sourcePage = sourcePage.data();
    context.type = type;
    context.items = &m_items;
    QPointF pos;
    bool posFinite = false;
    double z = 0;
    if (!readId(stream, context.id) || !readPointField(stream, pos, posFinite))
        return false;
    // Read only for rows that store it, as the recorder writes it. For the others z stays 0, and 0
    // is what the item is given below.
    if (row->storesZ && !readDoubleField(stream, z))
        return false;

    // Before the page creation a record is read and dropped, so whatever
    // the builder enters goes to a map of its own.
    QMap<QUuid, CustomAbstractItem *> dropped;
    if (!m_playerPage)
        context.items = &dropped;
    CustomAbstractItem *item = row->buildReplay(stream, context);
    // An item cannot be kept without a page to hold it or when its builder ran into unreadable
    // data. discard() also takes out parts the builder had entered in m_items by then.
    if (item && (!m_playerPage || !RecordReader::ok(stream))) {
        discard(item);
        item = nullptr;
    }
    if (!RecordReader::ok(stream))
        return false;
    if (item) {
        // The id is set ahead of enterItem(), which would otherwise file the item under a wrong
        // key and hide it from later records.
        item->setId(context.id);
        if (posFinite)
            item->setPos(pos);
        if (qIsFinite(z))
            item->setZValue(z);
        enterItem(item);
    }
    // The effect field follows in the record even when no item was built, so it is read either
    // way. setGraphicsEffect() takes ownership of the effect; one that finds no item is deleted
    // here. If this field cannot be read, the replay step fails but the item stays entered.
    QGraphicsEffect *effect = nullptr;
    readGraphicsEffectField(stream, effect);
    if (item && effect && RecordReader::ok(stream))
        item->setGraphicsEffect(effect);
    else
        delete effect;
    return RecordReader::ok(stream);
}

// kind is the opcode of the pen's point record and picks the stroke class. One record can carry
// points of several strokes, so an id that is unknown or belongs to another class skips its own
// point and the loop goes on with the next pair.
bool RecordReplay::writingPoints(int kind)
{
    pendingOp = 0;
    qint32 n = 0;
    if (!RecordReader::readCount(stream, UuidBytes + PointBytes, n))
        return false;
    for (qint32 i = 0; i < n; ++i) {
        QUuid id;
        QPointF point;
        bool finite = false;
        if (!readId(stream, id) || !readPointField(stream, point, finite))
            return false;
        if (!RecordReader::isStrokePoint(point))
            continue;
        CustomAbstractItem *item = knownItem(id);
        if (!item)
            continue;
        switch (kind) {
        case RecordOpWritingWithHardPen:
            if (auto *stroke = qobject_cast<CustomWritingItem *>(item))
                stroke->addPoint(point);
            break;
        case RecordOpWritingWithChineseBrushPen:
            if (auto *stroke = qobject_cast<CustomChineseBrushLineItem *>(item))
                stroke->addPoint(point);
            break;
        default:
            if (auto *stroke = qobject_cast<CustomBrushLineItem *>(item))
                stroke->addPoint(point);
            break;
        }
    }
    return true;
}

// Has the stroke redraw itself once its last point is in. kind selects the class as in
// writingPoints(), and an id that is unknown or of another class is ignored without failing the
// record.
bool RecordReplay::endWriting(int kind)
{
    pendingOp = 0;
    QUuid id;
    if (!readId(stream, id))
        return false;
    CustomAbstractItem *item = knownItem(id);
    if (!item)
        return true;
    switch (kind) {
    case RecordOpEndWritingWithHardPen:
        if (auto *stroke = qobject_cast<CustomWritingItem *>(item))
            stroke->redraw();
        break;
    case RecordOpEndWritingWithChineseBrushPen:
        if (auto *stroke = qobject_cast<CustomChineseBrushLineItem *>(item))
            stroke->redraw();
        break;
    default:
        if (auto *stroke = qobject_cast<CustomBrushLineItem *>(item))
            stroke->redraw();
        break;
    }
    return true;
}

bool RecordReplay::writingWithHardPen()
{
    return writingPoints(RecordOpWritingWithHardPen);
}

bool RecordReplay::endWritingWithHardPen()
{
    return endWriting(RecordOpEndWritingWithHardPen);
}

bool RecordReplay::writingWithChineseBrushPen()
{
    return writingPoints(RecordOpWritingWithChineseBrushPen);
}

bool RecordReplay::endWritingWithChineseBrushPen()
{
    return endWriting(RecordOpEndWritingWithChineseBrushPen);
}

bool RecordReplay::writingWithBrushPen()
{
    return writingPoints(RecordOpWritingWithBrushPen);
}

bool RecordReplay::endWritingWithBrushPen()
{
    return endWriting(RecordOpEndWritingWithBrushPen);
}

bool RecordReplay::selectItemsWithTouch()
{
    pendingOp = 0;
    QUuid id;
    qint32 n = 0;
    if (!readId(stream, id) || !RecordReader::readCount(stream, TouchTripleBytes, n))
        return false;
    QList<QTouchEvent::TouchPoint> points;
    bool usable = true;
    for (qint32 i = 0; i < n; ++i) {
        qint32 touchState = 0;
        QPointF scenePos;
        QPointF lastScenePos;
        bool finite = false;
        bool lastFinite = false;
        stream >> touchState;
        if (!RecordReader::check(stream) || !readPointField(stream, scenePos, finite)
            || !readPointField(stream, lastScenePos, lastFinite))
            return false;
        // Once false it stays false. With three points and a bad second one, the third is still
        // read but not kept, and the item gets no touch event at all rather than one with a finger
        // missing.
        usable = usable && finite && lastFinite && isTouchState(touchState);
        if (!usable)
            continue;
        // The record holds no touch id, so the points are all built with id -1.
        QTouchEvent::TouchPoint point(-1);
        point.setState(Qt::TouchPointState(touchState));
        point.setScenePos(scenePos);
        point.setLastScenePos(lastScenePos);
        points << point;
    }
    CustomAbstractItem *item = knownItem(id);
    if (item && usable && !points.isEmpty())
        item->touchEvent(points);
    return true;
}

// Reads the whole group in one call, so 18, 20, 20, 19 is a single record to replayStep(), however
// many items move. Data that ends before the 19 makes readOp() fail; moves applied up to then
// stay.
bool RecordReplay::moveItem()
{
    pendingOp = 0;
    forever {
        qint32 op = 0;
        if (!readOp(op))
            return false;
        if (op == RecordOpEndMoveItem)
            return true;
        if (op != RecordOpMoveItem)
            return RecordReader::fail(stream);
        QUuid id;
        QPointF pos;
        bool finite = false;
        if (!readId(stream, id) || !readPointField(stream, pos, finite))
            return false;
        if (CustomAbstractItem *item = knownItem(id)) {
            if (finite)
                item->setPos(pos);
        }
    }
}

// Runs the same loop as moveItem(), for 21, any number of 23, then 22. The value is read before
// the item is looked up, so an unknown id costs only its own change; what the value means is left
// to the item.
bool RecordReplay::changeShanpe()
{
    pendingOp = 0;
    forever {
        qint32 op = 0;
        if (!readOp(op))
            return false;
        if (op == RecordOpEndChangeShape)
            return true;
        if (op != RecordOpChangeShape)
            return RecordReader::fail(stream);
        QUuid id;
        Variant value;
        if (!readId(stream, id) || !RecordReader::readQtValue(stream, value))
            return false;
        if (CustomAbstractItem *item = knownItem(id))
            item->changeShape(value);
    }
}

// A removal leaves the entry in m_items alone, so that an add record later in the file can find
// the item by its id and put it back on the page. Removals and additions may be mixed in one group
// and are applied in file order.
bool RecordReplay::addRemoveItem()
{
    pendingOp = 0;
    forever {
        qint32 op = 0;
        if (!readOp(op))
            return false;
        if (op == RecordOpEndAddRemoveItem)
            return true;
        // Anything but the group's own records would leave the reader in
        // the middle of a record it did not read.
        if (op != RecordOpRemoveItem && op != RecordOpAddItem)
            return RecordReader::fail(stream);
        QUuid id;
        if (!readId(stream, id))
            return false;
        CustomAbstractItem *item = knownItem(id);
        if (!item || !m_playerPage)
            continue;
        if (op == RecordOpRemoveItem)
            m_playerPage->removeCustomItem(item);
        else
            m_playerPage->addCustomItem(item);
    }
}

bool RecordReplay::transformChanged()
{
    pendingOp = 0;
    QUuid id;
    QTransform transform;
    if (!readId(stream, id))
        return false;
    stream >> transform;
    if (!RecordReader::check(stream))
        return false;
    CustomAbstractItem *item = knownItem(id);
    if (item && RecordReader::isFinite(transform))
        item->setTransform(transform);
    return true;
}

bool RecordReplay::scaleOrRotationChanged()
{
    pendingOp = 0;
    QUuid id;
    QPointF origin;
    bool finite = false;
    double scale = 1;
    double rotation = 0;
    if (!readId(stream, id) || !readPointField(stream, origin, finite) || !readDoubleField(stream, scale)
        || !readDoubleField(stream, rotation))
        return false;
    CustomAbstractItem *item = knownItem(id);
    // All or nothing: an unusable origin also drops a good scale and rotation, which were recorded
    // as acting around that point.
    if (item && finite && qIsFinite(scale) && qIsFinite(rotation)) {
        item->setTransformOriginPoint(origin);
        item->setScale(scale);
        item->setRotation(rotation);
    }
    return true;
}

// Fills the group known under the recorded id, or makes it first. The member ids come before the
// group id in the record, so they are collected and looked up only once the group is settled. A
// known item that is not a group drops the whole change.
bool RecordReplay::addToGroup()
{
    pendingOp = 0;
    qint32 n = 0;
    if (!RecordReader::readCount(stream, UuidBytes, n))
        return false;
    QList<QUuid> members;
    for (qint32 i = 0; i < n; ++i) {
        QUuid id;
        if (!readId(stream, id))
            return false;
        members << id;
    }
    QUuid groupId;
    if (!readId(stream, groupId))
        return false;
    if (!m_playerPage)
        return true;
    CustomGroupItem *group = nullptr;
    if (CustomAbstractItem *known = knownItem(groupId)) {
        group = qobject_cast<CustomGroupItem *>(known);
        if (!group)
            return true;
    } else {
        group = new CustomGroupItem(m_playerPage->parentItem());
        group->setId(groupId);
        // Entered while it is still empty; the members are looked up in m_items and so need no
        // entering again.
        enterItem(group);
    }
    for (const QUuid &id : qAsConst(members)) {
        CustomAbstractItem *member = knownItem(id);
        if (!member)
            continue;
        // Only page items and group members are grouped: a part of another
        // item (a chart's sector) belongs to that item. A group cannot hold
        // itself or one of its own ancestors.
        if (!m_playerPage->isPageItem(member) && !qobject_cast<CustomGroupItem *>(member->parentObject()))
            continue;
        // Walks from the group up through its parents. With B inside A, adding A to B meets A on
        // the way and is skipped, where it would otherwise become its own ancestor. The walk
        // starts at the group, so a group listed as its own member is caught too.
        bool cycle = false;
        for (QGraphicsItem *p = group; p; p = p->parentItem())
            cycle = cycle || p == member;
        if (!cycle)
            group->addToGroup(member);
    }
    return true;
}

bool RecordReplay::removeFromGroup()
{
    pendingOp = 0;
    QUuid id;
    if (!readId(stream, id))
        return false;
    // The cast gives null for an unknown id as well as for an item that is not a group, so both
    // are skipped. The emptied group's map entry is not removed here; while the group lives, a
    // later addToGroup record with its id fills it again.
    if (auto *group = qobject_cast<CustomGroupItem *>(knownItem(id)))
        group->removeAllFromGroup();
    return true;
}

// A full item record brings its own id, so there is no setId() as in createItem(); enterItem()
// takes the id the item comes with. A record that yields no item on a readable stream is skipped
// and the count goes on.
bool RecordReplay::copyItems()
{
    pendingOp = 0;
    bool visible = true;
    qint32 n = 0;
    stream >> visible;
    // A record takes at least its type.
    if (!RecordReader::check(stream) || !RecordReader::readCount(stream, 4, n))
        return false;
    QGraphicsItem *parent = m_playerPage ? m_playerPage->parentItem() : nullptr;
    for (qint32 i = 0; i < n; ++i) {
        CustomAbstractItem *item = readCustomItem(stream, parent);
        if (!RecordReader::ok(stream)) {
            // A plain delete is enough, as the item is not in m_items yet. Copies made in earlier
            // turns of the loop stay on the page.
            delete item;
            return false;
        }
        if (!item)
            continue;
        if (!m_playerPage) {
            delete item;
            continue;
        }
        if (!visible)
            item->setVisible(false);
        enterItem(item);
    }
    return true;
}

// Erase and restore records have the same layout, so one reader serves both and restore only picks
// the call made on each item.
bool RecordReplay::eraseRecord(bool restore)
{
    pendingOp = 0;
    qint32 width = 0;
    qint32 n = 0;
    stream >> width;
    if (!RecordReader::check(stream) || !RecordReader::readCount(stream, PointBytes, n))
        return false;
    QList<QPointF> points;
    bool finite = true;
    for (qint32 i = 0; i < n; ++i) {
        QPointF p;
        bool pointFinite = false;
        if (!readPointField(stream, p, pointFinite))
            return false;
        // One unusable point drops the change for all listed items, since the stroke would be
        // erased along a different path. The remaining points and the ids are still read, to reach
        // the next opcode.
        finite = finite && pointFinite;
        points << p;
    }
    qint32 m = 0;
    if (!RecordReader::readCount(stream, UuidBytes, m))
        return false;
    // Each known item gets the full list of points: 5 points and 2 known ids make two calls with 5
    // points each.
    for (qint32 i = 0; i < m; ++i) {
        QUuid id;
        if (!readId(stream, id))
            return false;
        CustomAbstractItem *item = knownItem(id);
        if (!item || !finite)
            continue;
        if (restore)
            item->restorErase(points, double(width));
        else
            item->erase(points, double(width));
    }
    return true;
}

bool RecordReplay::erasePixel()
{
    return eraseRecord(false);
}

bool RecordReplay::restorErasePixel()
{
    return eraseRecord(true);
}

bool RecordReplay::fillColor()
{
    pendingOp = 0;
    QUuid id;
    QBrush brush;
    if (!readId(stream, id) || !RecordReader::readBrush(stream, brush))
        return false;
    // This record also completes the creation of a shape that already had its fill: the recorder
    // writes it right after the creation record, so the item is in the map by now.
    if (CustomAbstractItem *item = knownItem(id))
        item->setBrush(brush);
    return true;
}
