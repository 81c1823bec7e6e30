#pragma once

#include "core_global.h"
#include "items/customabstractitem.h"

#include <QPainterPath>

// A stroked path: a chunk of a stroke being written, a chunk of a brush
// stroke, or the smoothed path the smart pen leaves.
class CORE_EXPORT CustomPathItem : public CustomAbstractItem
{
    Q_OBJECT
public:
    enum PathStyle {
        PathStylePen = 0,
        // Drawn with the diagonal brush nib.
        PathStyleBrush = 1
    };

    explicit CustomPathItem(PathStyle style = PathStylePen, QGraphicsItem *parent = nullptr);
    CustomPathItem(const QPainterPath &path, PathStyle style, QGraphicsItem *parent = nullptr);
    // No parent, a new id.
    explicit CustomPathItem(const CustomPathItem &other);
    ~CustomPathItem() override;

    QPainterPath path() const;
    PathStyle style() const;
    void setPath(const QPainterPath &path);

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget = nullptr) override;
    int type() const override;

    friend CORE_EXPORT QDataStream &writePathItem(QDataStream &stream, CustomPathItem *item);
    friend CORE_EXPORT QDataStream &readPathItem(QDataStream &stream, CustomPathItem *item);

private:
    QPainterPath m_path;
    PathStyle m_style = PathStylePen;
};

CORE_EXPORT QDataStream &writePathItem(QDataStream &stream, CustomPathItem *item);
CORE_EXPORT QDataStream &readPathItem(QDataStream &stream, CustomPathItem *item);
