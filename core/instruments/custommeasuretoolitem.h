#pragma once

#include "core_global.h"
#include "instruments/instrumentpointer.h"
#include "items/qgraphicsobjectex.h"

#include <QPoint>
#include <QPointF>
#include <QRectF>

class QMenu;
class QPixmap;

// What every measuring instrument shares: the tap menu, the handle and drag
// state, the rotation step about a pivot, the drop on the recycle bin, the
// one-finger touch path and the frame rectangle. Instruments lie on a page
// but are not page content: type() is CustomItemTypeMeasureTool, records
// hold the type alone and copies are refused. One instance per kind lives
// for the whole process; the page that asks for it moves it into its scene.
//
// Mouse and touch both arrive as a Pointer (InstrumentPointer). Coordinates: Pointer positions in item and scene
// coordinates; the pivot and the previous pointer position in scene
// coordinates. The menu has no parent and belongs to the instrument.
class CORE_EXPORT CustomMeasureToolItem : public QGraphicsObjectEx, public InstrumentPointer
{
    Q_OBJECT
public:
    explicit CustomMeasureToolItem(QGraphicsItem *parent = nullptr);
    ~CustomMeasureToolItem() override;

    int type() const override;
    QRectF boundingRect() const override;

    // Re-sets the menu texts in the current language.
    virtual void retranslateUi() = 0;
    QMenu *menu() const;

    // One touch point acts like the mouse; any other count does nothing.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;

    // Translucent amber of every instrument body.
    static QColor bodyColor();
    // The handle icons, 20 x 20.
    static const QPixmap &rotateIcon();
    static const QPixmap &stretchIcon();

public slots:
    // Default size, no rotation, centred on the page.
    virtual void doReset() = 0;
    // Takes the instrument out of its scene; the object lives on.
    virtual void removeFromScene();

protected:
    // Called when the instrument has left its scene.
    virtual void leftScene() {}

    // Sets the tap flag and remembers the scene position.
    void startPointer(const QPointF &scenePos);
    // One rotation step towards scenePos about the pivot. False when the step
    // cannot be computed: then nothing turns and the previous position stays.
    // degrees gets the turn, clockwise on screen positive.
    bool rotateTo(const QPointF &scenePos, double *degrees = nullptr);
    // The turn from the previous position to scenePos about the pivot, in
    // degrees, without applying it; false when it cannot be computed.
    bool turnTo(const QPointF &scenePos, double &degrees) const;
    // Turns the item by degrees about the item point q.
    void turnAbout(const QPointF &q, double degrees);
    // Moves by the scene displacement since the previous position.
    void dragTo(const QPointF &scenePos);
    // The tap ends: pops the menu up at the cursor. True when it did.
    bool popupMenuIfTap();
    // After a drag: a drop on the page's recycle bin takes the instrument off.
    void dropOnRecycleBin(const QPoint &screenPos);
    void clearInputFlags();
    // Centres the bounds in the scene rectangle (its own x and y not added),
    // then repaints.
    void centreInScene();
    // Frame rectangle, with the geometry change announced.
    void setFrame(const QRectF &frame);

    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

    QMenu *m_menu = nullptr;
    QRectF m_frame;
    bool m_tap = false;
    bool m_dragging = false;
    bool m_rotating = false;
    bool m_stretching = false;
    bool m_drawing = false;
    QPointF m_previousScenePos;
    QPointF m_pivot;
};
