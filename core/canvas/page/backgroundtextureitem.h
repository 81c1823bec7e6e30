#pragma once

#include "core_global.h"

#include <QGraphicsItem>
#include <QImage>
#include <QUuid>

// The page's background texture, the lowest layer (Z 0): an unscaled picture
// tiled from the item's origin across its rect. The page moves the item with
// the content when it roams and keeps its rect on the visible part of the
// page (in item coordinates), so the tiles move with the content and always
// cover the view. The texture is also kept in a PNG of the private temporary
// folder named by the item's id. Not selectable.
class CORE_EXPORT BackgroundTextureItem : public QGraphicsItem
{
public:
    explicit BackgroundTextureItem(QGraphicsItem *parent = nullptr);
    // Removes the temporary file.
    ~BackgroundTextureItem() override;

    // A null texture draws nothing and leaves no file.
    void setImage(const QImage &texture);
    void setBoundingRect(const QRectF &rect);
    // A copy of the texture; null without one.
    QImage image() const;
    // The temporary PNG; empty before the first texture.
    QString fileName() const;
    QUuid id() const;

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

private:
    QUuid m_id;
    QString m_file;
    QImage m_image;
    QRectF m_rect;
};
