#pragma once

#include "core_global.h"

class QGraphicsItem;
class QPainter;
class QPixmap;
class QRectF;
class QTransform;
class WorkSpace;

// Pictures of the page's items: one item with its subtree, and every page
// item over the visited area. WorkSpace forwards its names of these here;
// what the members do is described there.
class CORE_EXPORT PageRender
{
public:
    explicit PageRender(WorkSpace &page);
    PageRender(const PageRender &) = delete;
    PageRender &operator=(const PageRender &) = delete;

    void renderItem(QPainter *painter, QGraphicsItem *item);
    void renderPageItem(QPainter *painter, QGraphicsItem *item);
    bool isRenderItem() const { return m_isRenderItem; }
    QGraphicsItem *currentRenderItem() const { return m_currentRenderItem; }
    QPixmap renderWorkSpaceItem();

private:
    void renderItemTo(QPainter *painter, QGraphicsItem *item, const QRectF &target);
    // renderItem's walk: item and its descendants in stacking order,
    // opacity relative to the rendered root.
    void paintSubtree(QPainter *painter, QGraphicsItem *root, QGraphicsItem *item, const QTransform &sceneToDevice,
                      qreal opacity);

    WorkSpace &m_page;
    bool m_isRenderItem = false;
    QGraphicsItem *m_currentRenderItem = nullptr;
};
