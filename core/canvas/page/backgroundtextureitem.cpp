/*
 * Holds a texture in memory and paints it as a brush over the item's rect; the PNG file is a
 * second copy that image() and paint() do not use. The rect and the texture are independent, so
 * they can be set in either order.
 */
#include "canvas/page/backgroundtextureitem.h"

#include "items/customitemtype.h"
#include "platform/coreplatform.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPainter>

Q_LOGGING_CATEGORY(lcBackgroundTexture, "core.canvas.background", QtInfoMsg)

BackgroundTextureItem::BackgroundTextureItem(QGraphicsItem *parent)
    : QGraphicsItem(parent)
    , m_id(QUuid::createUuid())
{
    // Without a picture the item draws nothing, and its page-sized cache
    // picture would hold nothing.
    setFlag(ItemHasNoContents);
}

BackgroundTextureItem::~BackgroundTextureItem()
{
    if (!m_file.isEmpty())
        QFile::remove(m_file);
}

void BackgroundTextureItem::setImage(const QImage &texture)
{
    prepareGeometryChange();
    m_file = CoreTempDir::filePath(m_id.toString() + QStringLiteral(".png"));
    if (texture.isNull())
        QFile::remove(m_file);
    // A working copy, read back whole.
    else if (!CoreTempDir::keepPicture(texture, m_file))
        qCWarning(lcBackgroundTexture) << "The background texture cannot be kept in" << m_file;
    // Set even when the file could not be written, so the texture still shows.
    m_image = texture;
    setFlag(ItemHasNoContents, m_image.isNull());
    update();
}

void BackgroundTextureItem::setBoundingRect(const QRectF &rect)
{
    // Has to come before the rect changes, because the scene still needs the old bounds to update
    // its index.
    prepareGeometryChange();
    m_rect = rect;
    update();
}

QImage BackgroundTextureItem::image() const
{
    return m_image;
}

QString BackgroundTextureItem::fileName() const
{
    return m_file;
}

QUuid BackgroundTextureItem::id() const
{
    return m_id;
}

QRectF BackgroundTextureItem::boundingRect() const
{
    return m_rect;
}

void BackgroundTextureItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->setPen(QPen(QColor(255, 255, 255, 0), 0));
    // The pattern is anchored at the item's origin, not at the rect: with tiles 100 wide, a rect
    // starting at x = 250 begins 50 pixels into a tile.
    painter->setBrush(QBrush(m_image));
    painter->drawRect(m_rect);
}

int BackgroundTextureItem::type() const
{
    return CustomItemTypeBackgroundTexture;
}
