#include "canvas/workspace.h"

#include "canvas/pagerecorder.h"
#include "canvas/recyclebin.h"
#include "items/custombrushlineitem.h"
#include "items/customchinesebrushlineitem.h"
#include "items/customabstractitem.h"
#include "items/customitemtype.h"

#include <QDebug>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QPaintDevice>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QUndoStack>

int WorkSpace::m_currentPolygonType = 0;
RecycleBin *WorkSpace::m_recycleBin = nullptr;

WorkSpace::WorkSpace(QObject *parent)
    : QGraphicsScene(parent)
{
    initialize();
}

WorkSpace::WorkSpace(const QRectF &sceneRect, QObject *parent)
    : QGraphicsScene(sceneRect, parent)
{
    initialize();
}

WorkSpace::WorkSpace(qreal x, qreal y, qreal width, qreal height, QObject *parent)
    : QGraphicsScene(x, y, width, height, parent)
{
    initialize();
}

WorkSpace::~WorkSpace()
{
    qDebug() << "Destroy WorkSpace";
    // Page items go first, while the scene and its recorder still exist.
    delete m_parentItem;
    m_parentItem = nullptr;
    m_recorder.reset();
    delete m_cacheTimer;
}

void WorkSpace::initialize()
{
    m_id = QUuid::createUuid();
    m_parentItem = new QGraphicsRectItem();
    m_parentItem->setZValue(2.0);
    m_parentItem->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    addItem(m_parentItem);
    m_cacheTimer = new QTimer();
    m_cacheTimer->setSingleShot(true);
    m_cacheTimer->setInterval(2000);
    connect(m_cacheTimer, &QTimer::timeout, this, &WorkSpace::updateItemCache);
}

void WorkSpace::appendItemForUpdateCache(CustomAbstractItem *item)
{
    if (!item)
        return;
    if (!m_cacheItems.contains(item))
        m_cacheItems.append(item);
    if (!m_cacheTimer->isActive())
        m_cacheTimer->start();
}

QTimer *WorkSpace::cacheTimer() const
{
    return m_cacheTimer;
}

void WorkSpace::updateItemCache()
{
    while (!m_cacheItems.isEmpty()) {
        CustomAbstractItem *item = m_cacheItems.takeFirst();
        if (!item)
            continue;
        if (item->type() == CustomItemTypeChineseBrushLine)
            static_cast<CustomChineseBrushLineItem *>(item)->updateCacheItem();
        else if (item->type() == CustomItemTypeBrushLine)
            static_cast<CustomBrushLineItem *>(item)->updateCacheItem();
    }
}

QUuid WorkSpace::id() const
{
    return m_id;
}

void WorkSpace::setId(const QUuid &id)
{
    m_id = id;
}

int WorkSpace::index() const
{
    return m_index;
}

void WorkSpace::setIndex(int index)
{
    m_index = index;
}

QGraphicsRectItem *WorkSpace::parentItem() const
{
    return m_parentItem;
}

void WorkSpace::setUndoStack(QUndoStack *stack)
{
    m_undoStack = stack;
}

QUndoStack *WorkSpace::undoStack() const
{
    return m_undoStack.data();
}

void WorkSpace::enableRecord(bool enable)
{
    if (enable) {
        if (!m_recorder) {
            m_recorder = std::make_unique<PageRecorder>(m_id);
            m_recorder->createWorkSpace();
        }
    } else {
        m_recorder.reset();
    }
}

void WorkSpace::setRecorder(PageRecorder *recorder)
{
    m_recorder.reset(recorder);
}

PageRecorder *WorkSpace::recorder() const
{
    return m_recorder.get();
}

void WorkSpace::renderItem(QPainter *painter, QGraphicsItem *item)
{
    if (!painter || !item || !painter->device())
        return;
    const QRectF source = item->sceneBoundingRect();
    const QRectF target(0, 0, painter->device()->width(), painter->device()->height());
    if (source.width() <= 0 || source.height() <= 0)
        return;

    m_isRenderItem = true;
    m_currentRenderItem = item;
    painter->save();
    painter->setClipRect(target, Qt::IntersectClip);
    painter->translate(target.topLeft());
    painter->scale(target.width() / source.width(), target.height() / source.height());
    painter->translate(-source.topLeft());
    // The scene draws the item's whole top-level subtree; the paint guard
    // keeps everything but the item and its descendants out of the picture.
    QGraphicsItem *items[1] = {item};
    QStyleOptionGraphicsItem options[1];
    drawItems(painter, 1, items, options, nullptr);
    painter->restore();
    m_isRenderItem = false;
    m_currentRenderItem = nullptr;
}

bool WorkSpace::isRenderItem() const
{
    return m_isRenderItem;
}

QGraphicsItem *WorkSpace::currentRenderItem() const
{
    return m_currentRenderItem;
}

void WorkSpace::showItem(CustomAbstractItem *item)
{
    if (item->scene() != this)
        item->setParentItem(m_parentItem);
    else
        item->setVisible(true);
}

void WorkSpace::addCustomItem(CustomAbstractItem *item)
{
    if (!item)
        return;
    showItem(item);
    if (m_recorder) {
        m_recorder->beginAddRemoveItem();
        m_recorder->addItem(item->id());
        m_recorder->endAddRemoveItem();
    }
}

void WorkSpace::addCustomItem(const QList<CustomAbstractItem *> &items)
{
    if (m_recorder)
        m_recorder->beginAddRemoveItem();
    for (CustomAbstractItem *item : items) {
        if (!item)
            continue;
        showItem(item);
        if (m_recorder)
            m_recorder->addItem(item->id());
    }
    if (m_recorder)
        m_recorder->endAddRemoveItem();
}

void WorkSpace::removeCustomItem(CustomAbstractItem *item)
{
    if (!item)
        return;
    item->setVisible(false);
    if (m_recorder) {
        m_recorder->beginAddRemoveItem();
        m_recorder->removeItem(item->id());
        m_recorder->endAddRemoveItem();
    }
}

void WorkSpace::removeCustomItem(const QList<CustomAbstractItem *> &items)
{
    if (m_recorder)
        m_recorder->beginAddRemoveItem();
    for (CustomAbstractItem *item : items) {
        if (!item)
            continue;
        item->setVisible(false);
        if (m_recorder)
            m_recorder->removeItem(item->id());
    }
    if (m_recorder)
        m_recorder->endAddRemoveItem();
}

int WorkSpace::areaWidthMin() const
{
    return m_areaWidthMin;
}

int WorkSpace::areaWidthMax() const
{
    return m_areaWidthMax;
}

int WorkSpace::areaHeightMin() const
{
    return m_areaHeightMin;
}

int WorkSpace::areaHeightMax() const
{
    return m_areaHeightMax;
}

QPointF WorkSpace::areaTopLeft() const
{
    return QPointF(m_areaLeft, m_areaTop);
}

void WorkSpace::areaSizeInertiaChange(QPointF topLeft, int width, int height)
{
    if (!qIsFinite(topLeft.x()) || !qIsFinite(topLeft.y()))
        return;
    if (topLeft.x() < m_areaLeft)
        m_areaLeft = topLeft.x();
    if (topLeft.y() < m_areaTop)
        m_areaTop = topLeft.y();
    if (topLeft.x() + width > m_areaRight)
        m_areaRight = topLeft.x() + width;
    if (topLeft.y() + height > m_areaBottom)
        m_areaBottom = topLeft.y() + height;
    const QRectF rect = sceneRect();
    m_areaWidthMin = int(rect.width());
    m_areaHeightMin = int(rect.height());
    m_areaWidthMax = int(m_areaRight - m_areaLeft);
    m_areaHeightMax = int(m_areaBottom - m_areaTop);
    emit areaSizeChanged();
}

void WorkSpace::emitlinkToPage(const QString &link, bool flag)
{
    m_skipItemTool = true;
    emit linkToPage(link, flag);
}

void WorkSpace::itemChange(CustomAbstractItem *item)
{
    emit itemChanged(item);
}

void WorkSpace::popupItemMenu(CustomAbstractItem *item, const QPoint &screenPos)
{
    // The shared item menu belongs to the menus package; while it does not
    // exist every use of it is skipped.
    Q_UNUSED(item);
    Q_UNUSED(screenPos);
}

void WorkSpace::setPolygonType(int type)
{
    m_currentPolygonType = type;
}

int WorkSpace::polygonType()
{
    return m_currentPolygonType;
}

void WorkSpace::initializeStaticTool()
{
    if (!m_recycleBin)
        m_recycleBin = new RecycleBin(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint);
}

RecycleBin *WorkSpace::recycleBin()
{
    return m_recycleBin;
}
