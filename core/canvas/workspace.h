#pragma once

#include "core_global.h"

#include <QGraphicsScene>
#include <QImage>
#include <QPointer>
#include <QUuid>
#include <memory>

class CustomAbstractItem;
class PageRecorder;
class QGraphicsRectItem;
class QPainter;
class QTimer;
class QUndoStack;
class RecycleBin;

// One board page. Page items are children of parentItem(), the root that
// roaming moves; the page owns its recorder, not its undo stack.
class CORE_EXPORT WorkSpace : public QGraphicsScene
{
    Q_OBJECT
public:
    explicit WorkSpace(QObject *parent = nullptr);
    explicit WorkSpace(const QRectF &sceneRect, QObject *parent = nullptr);
    WorkSpace(qreal x, qreal y, qreal width, qreal height, QObject *parent = nullptr);
    ~WorkSpace() override;

    QUuid id() const;
    void setId(const QUuid &id);
    int index() const;
    void setIndex(int index);

    QGraphicsRectItem *parentItem() const;

    // The application's stack; null means no command is pushed on this page.
    void setUndoStack(QUndoStack *stack);
    QUndoStack *undoStack() const;

    // true makes a recorder for this page when there is none; false deletes
    // it. Returns whether the page records afterwards as asked: false when
    // the record file cannot be opened (the page then does not record).
    bool enableRecord(bool enable);
    // Installs a recorder the page then owns (a host's own subclass); null
    // stops recording.
    void setRecorder(PageRecorder *recorder);
    // Null while the page does not record; every caller tests it.
    PageRecorder *recorder() const;

    // Paints item and its visible children, and nothing else of the page,
    // so that the item's scene bounding rect fills the painter's device.
    // The item's own opacity and graphics effect, and its ancestors', are
    // left out (whatever shows the picture applies them); children keep
    // their opacity relative to the item. Children that ignore
    // transformations are left out. Meanwhile isRenderItem() is true and
    // currentRenderItem() is item.
    void renderItem(QPainter *painter, QGraphicsItem *item);
    bool isRenderItem() const;
    QGraphicsItem *currentRenderItem() const;

    // Queues a brush or calligraphy stroke for a cache rebuild (at most once)
    // and starts the 2000 ms single shot unless it runs already.
    void appendItemForUpdateCache(CustomAbstractItem *item);
    QTimer *cacheTimer() const;

    // Shows items again (or brings them onto this page) and hides them; both
    // are recorded. Neither deletes, selects or restacks anything.
    void addCustomItem(CustomAbstractItem *item);
    void addCustomItem(const QList<CustomAbstractItem *> &items);
    void removeCustomItem(CustomAbstractItem *item);
    void removeCustomItem(const QList<CustomAbstractItem *> &items);

    // Visited area: the part of the page that has been in view or reached by
    // an item, in whole units.
    int areaWidthMin() const;
    int areaWidthMax() const;
    int areaHeightMin() const;
    int areaHeightMax() const;
    QPointF areaTopLeft() const;
    // Widens the visited area to hold a rectangle an item glided to.
    void areaSizeInertiaChange(QPointF topLeft, int width, int height);
    // Grows or shrinks the visited area about its centre.
    void adjustArea(double factor);

    // Moves the page content by delta (scene coordinates); recorded.
    void roam(const QPointF &delta);
    // Product of all zoom steps.
    double scaleRatio() const;

    // The page background: a picture (with its placement mode), a texture
    // and a colour; each setter is recorded.
    void setBackgroundImage(const QImage &image, int mode);
    void setBackgroundTexture(const QImage &texture);
    void setBackgroundColor(const QColor &color);
    QImage backgroundImage() const;
    QImage backgroundTexture() const;
    int backgroundImageMode() const;

    // Follows a page link the user opened (flag true) or that undo replays.
    void emitlinkToPage(const QString &link, bool flag);
    // Tells listeners that an item of this page changed.
    void itemChange(CustomAbstractItem *item);

    // Kind of the polygon tool, shared by every page.
    static void setPolygonType(int type);
    static int polygonType();

    // Creates the shared tools that do not exist yet. Needs the application.
    static void initializeStaticTool();
    static RecycleBin *recycleBin();

public slots:
    // Zooms towards the absolute zoom ratio, damped to 70 per cent of the
    // requested change; ratios below 0.01 count as 0.01.
    void scale(qreal ratio);
    // Zooms by exactly ratio, unless the zoom would pass 100000.
    void partScale(qreal ratio);
    // Rebuilds the cache pictures of the queued strokes and empties the queue.
    void updateItemCache();
    // Shows the shared item menu for the item at a global screen point;
    // nothing while the shared menu does not exist.
    virtual void popupItemMenu(CustomAbstractItem *item, const QPoint &screenPos);

signals:
    void areaSizeChanged();
    void hasRoam(bool roamed);
    void scaleChanged(qreal ratio);
    void itemChanged(CustomAbstractItem *item);
    void linkToPage(const QString &link, bool flag);

public:
    static int m_currentPolygonType;

private:
    void initialize();
    void updateAreaMax();
    // Applies one zoom factor about the centre of the view.
    void applyScale(double factor);
    void showItem(CustomAbstractItem *item);
    // renderItem's walk: item and its descendants in stacking order,
    // opacity relative to the rendered root.
    void paintSubtree(QPainter *painter, QGraphicsItem *root, QGraphicsItem *item,
                      const QTransform &sceneToDevice, qreal opacity);

    QUuid m_id;
    int m_index = 0;
    QGraphicsRectItem *m_parentItem = nullptr;
    QPointer<QUndoStack> m_undoStack;
    std::unique_ptr<PageRecorder> m_recorder;
    bool m_isRenderItem = false;
    QGraphicsItem *m_currentRenderItem = nullptr;
    int m_areaWidthMin = 1;
    int m_areaWidthMax = 1;
    int m_areaHeightMin = 1;
    int m_areaHeightMax = 1;
    double m_areaLeft = 0;
    double m_areaTop = 0;
    double m_areaRight = 0;
    double m_areaBottom = 0;
    bool m_skipItemTool = false;
    double m_scaleRatio = 1.0;
    QList<QPointer<CustomAbstractItem>> m_cacheItems;
    QTimer *m_cacheTimer = nullptr;
    QImage m_backgroundImage;
    int m_backgroundImageMode = 0;
    QImage m_backgroundTexture;

    static RecycleBin *m_recycleBin;
};
