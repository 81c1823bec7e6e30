#pragma once

#include "core_global.h"

#include <QGraphicsObject>
#include <QList>
#include <QTouchEvent>

class ItemHost;
class WorkSpace;

// Base of every item that lives on a page: page items, measuring
// instruments and the selection handles. Touch reaches items through
// touchEvent(), called by the page's input dispatch, not through Qt's own
// touch delivery (which would deliver it twice).
class CORE_EXPORT QGraphicsObjectEx : public QGraphicsObject
{
public:
    explicit QGraphicsObjectEx(QGraphicsItem *parent = nullptr);
    ~QGraphicsObjectEx() override;

    // The item's scene as a page; null in no scene or in a plain scene.
    virtual WorkSpace *workSpace() const;
    // What the item may ask of its page when it changes itself undoably;
    // null wherever workSpace() is.
    ItemHost *host() const;
    virtual void touchEvent(const QList<QTouchEvent::TouchPoint> &points);
};
