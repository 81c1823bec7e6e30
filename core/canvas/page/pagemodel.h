#pragma once

#include "core_global.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QUuid>
#include <memory>

class CustomAbstractItem;
class PageRecorder;
class PageRoot;
class QGraphicsItem;
class QGraphicsPixmapItem;
class QGraphicsRectItem;
class QPointF;
class QRectF;
class QThread;
class QTimer;
class QTransform;
class QUndoStack;
class WorkSpace;

// The page as items and geometry: its identity, the root and the bins its
// items lie in, the undo stack and recorder it reports to, the queue of
// stroke pictures to rebuild, the visited area with roam and zoom, the lock
// and the selection. WorkSpace forwards its names of these here; what the
// members do is described there.
class CORE_EXPORT PageModel
{
public:
    explicit PageModel(WorkSpace &page);
    ~PageModel();
    PageModel(const PageModel &) = delete;
    PageModel &operator=(const PageModel &) = delete;

    // Makes the root (after the background layers, which lie below it) and
    // the cache timer. The page tells the root how to ask for a gather.
    void initialize();
    // The page's end, step by step in the order WorkSpace's destructor
    // calls them: the queue stops, the page items go while the recorder
    // still exists, then the recorder, the lock picture and the timer.
    void stopCacheQueue();
    void deleteRoot();
    void deleteLockItem();
    void deleteCacheTimer();

    QUuid id() const { return m_id; }
    void setId(const QUuid &id) { m_id = id; }
    int index() const { return m_index; }
    void setIndex(int index) { m_index = index; }

    QGraphicsRectItem *parentItem() const;
    PageRoot *root() const { return m_parentItem; }
    QList<QGraphicsItem *> pageItems() const;
    bool isPageItem(const QGraphicsItem *item) const;
    void releaseFromBin(QGraphicsItem *item);
    QGraphicsItem *itemAt(const QPointF &pos, const QTransform &deviceTransform) const;

    void setUndoStack(QUndoStack *stack);
    QUndoStack *undoStack() const;
    bool enableRecord(bool enable);
    void setRecorder(PageRecorder *recorder);
    PageRecorder *recorder() const { return m_recorder.get(); }

    void appendItemForUpdateCache(CustomAbstractItem *item);
    QTimer *cacheTimer() const { return m_cacheTimer; }
    // The input dispatcher pauses the rebuilds while a pointer is down and
    // resumes them, if any wait, when it is up.
    void pauseCacheUpdates();
    void resumeCacheUpdates();
    void updateItemCache();

    void addCustomItem(CustomAbstractItem *item);
    void addCustomItem(const QList<CustomAbstractItem *> &items);
    void removeCustomItem(CustomAbstractItem *item);
    void removeCustomItem(const QList<CustomAbstractItem *> &items);

    void setSceneRect(const QRectF &rect, int backgroundType);
    int areaWidthMin() const { return m_areaWidthMin; }
    int areaWidthMax() const { return m_areaWidthMax; }
    int areaHeightMin() const { return m_areaHeightMin; }
    int areaHeightMax() const { return m_areaHeightMax; }
    QPointF areaTopLeft() const;
    // The visited area as a rectangle in scene coordinates.
    QRectF areaRect() const;
    void areaSizeInertiaChange(QPointF topLeft, int width, int height);
    void adjustArea(double factor);
    void roam(const QPointF &delta);
    void scrollH(int value);
    void scrollV(int value);
    void reset();
    double scaleRatio() const { return m_scaleRatio; }
    void scale(qreal ratio);
    void partScale(qreal ratio);

    // Shows or takes off the lock picture and keeps the state; the shared
    // widgets follow (PageMenus::lockChanged).
    void setLocked(bool locked);
    bool locked() const { return m_locked; }
    QGraphicsPixmapItem *lockItem() const { return m_lockItem; }

    QList<CustomAbstractItem *> selectedItems() const;
    QList<CustomAbstractItem *> selectedUnlockedItems() const;
    QList<CustomAbstractItem *> selectedLockedItems() const;
    QList<CustomAbstractItem *> childItems() const;

    void stopMediaItem();
    // Media controllers only; the item tool is the menus' part.
    void enterScreenPostil();
    void exitScreenPostil();

    void moveToThread(QThread *thread);

private:
    void showItem(CustomAbstractItem *item);
    void updateAreaMax();
    // Applies one zoom factor about the centre of the view.
    void applyScale(double factor);
    void centreLockItem();

    WorkSpace &m_page;
    QUuid m_id;
    int m_index = 0;
    PageRoot *m_parentItem = nullptr;
    QPointer<QUndoStack> m_undoStack;
    std::unique_ptr<PageRecorder> m_recorder;
    int m_areaWidthMin = 1;
    int m_areaWidthMax = 1;
    int m_areaHeightMin = 1;
    int m_areaHeightMax = 1;
    double m_areaLeft = 0;
    double m_areaTop = 0;
    double m_areaRight = 0;
    double m_areaBottom = 0;
    double m_scaleRatio = 1.0;
    bool m_locked = false;
    QGraphicsPixmapItem *m_lockItem = nullptr;
    QList<QPointer<CustomAbstractItem>> m_cacheItems;
    // The queue's items by address, for the at-most-once test.
    QHash<const CustomAbstractItem *, QPointer<CustomAbstractItem>> m_cacheQueued;
    QTimer *m_cacheTimer = nullptr;
};
