#pragma once

#include "core_global.h"

#include <QGraphicsItem>
#include <QImage>
#include <QUuid>

// The page's background picture, under the page items (Z 1). The page keeps
// it at the scene origin, so item coordinates are scene coordinates, and its
// rect is the page's scene rect. The full picture lives in a PNG of the
// private temporary folder named by the item's id; what is painted is that
// picture fitted to the rect once per picture or size change, centred, so a
// picture that overflows is cut equally on both sides. Not selectable.
class CORE_EXPORT BackgroundImageItem : public QGraphicsItem
{
public:
    explicit BackgroundImageItem(QGraphicsItem *parent = nullptr);
    // Removes the temporary file.
    ~BackgroundImageItem() override;

    // Fit modes: 0 keep the aspect ratio inside the rect, 1 stretch to the
    // rect, 2 keep the aspect ratio covering the rect; any other mode keeps
    // the shown picture as it is.
    static QImage fitted(const QImage &picture, const QSize &size, int mode);

    // Stores the picture in the item's file and shows it fitted by mode. A
    // null picture shows nothing and leaves no file, so image() is null too.
    void setImage(const QImage &picture, int mode);
    // A new page size: refits the stored picture by mode. Does nothing until
    // a picture was set.
    void setBoundingRect(const QRectF &rect, int mode);
    // The full picture read back from the file; null without one.
    QImage image() const;
    // What is painted: the fitted picture.
    QImage shownImage() const;
    // The temporary PNG; empty before the first picture.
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
