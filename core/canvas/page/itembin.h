#pragma once

#include "core_global.h"

#include <QGraphicsItem>

// A plain holder under the page root for a run of older page items (level
// 1) or of bins one level down. The scene culls a bin whose bounds miss the
// exposed area, or the point asked for, with everything in it, so a page of
// thousands of strokes costs a repaint or a hit test a few bins per level
// plus the strokes near it. A bin is no page item: it paints nothing, takes
// no input and never goes into a record.
class CORE_EXPORT ItemBin : public QGraphicsItem
{
public:
    enum { Type = UserType + 0x200 };

    explicit ItemBin(int level = 1);

    int level() const;

    int type() const override;
    // Every place the bin's items took since the last tighten(). The scene
    // clips the repaints of a bin's items to the bin's bounds, so bounds
    // that shrank with a moved or scaled item would leave its old picture
    // on screen; Qt keeps the union of the items' bounds current, and it
    // only grows here.
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    // Shrinks the bounds to what the bin holds now, repainting where they
    // were.
    void tighten();

    static bool isBin(const QGraphicsItem *item);

private:
    const int m_level;
    mutable QRectF m_bounds;
};
