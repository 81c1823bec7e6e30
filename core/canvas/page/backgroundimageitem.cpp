/*
 * Keeps a page picture in two forms: the full one in a PNG file and a scaled one in memory for
 * painting. setImage() fills both, and setBoundingRect() reads the file again to scale it for a
 * new size. The no-contents flag follows the scaled picture, so an item with nothing to paint is
 * skipped. setImage() has to come first, since a rect given before it is not stored.
 */
#include "canvas/page/backgroundimageitem.h"

#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/recordreader.h"

#include <QFile>
#include <QLoggingCategory>
#include <QPainter>

Q_LOGGING_CATEGORY(lcBackgroundImage, "core.canvas.background", QtInfoMsg)

BackgroundImageItem::BackgroundImageItem(QGraphicsItem *parent)
    : QGraphicsItem(parent)
    , m_id(QUuid::createUuid())
{
    // Without a picture the item draws nothing, and its page-sized cache
    // picture would hold nothing.
    setFlag(ItemHasNoContents);
}

BackgroundImageItem::~BackgroundImageItem()
{
    if (!m_file.isEmpty())
        QFile::remove(m_file);
}

// A 400 x 200 picture for a size of 800 x 600 becomes 800 x 400 in mode 0, 800 x 600 in mode 1 and
// 1200 x 600 in mode 2.
QImage BackgroundImageItem::fitted(const QImage &picture, const QSize &size, int mode)
{
    if (picture.isNull())
        return picture;
    switch (mode) {
    case 0:
        return picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    case 1:
        return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    case 2:
        return picture.scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    default:
        return picture;
    }
}

void BackgroundImageItem::setImage(const QImage &picture, int mode)
{
    prepareGeometryChange();
    m_file = CoreTempDir::filePath(m_id.toString() + QStringLiteral(".png"));
    if (picture.isNull()) {
        // A file left from an earlier picture would come back through
        // image(), and with it into saved pages.
        QFile::remove(m_file);
        m_image = QImage();
    } else {
        // A working copy, read back whole.
        if (!CoreTempDir::keepPicture(picture, m_file))
            qCWarning(lcBackgroundImage) << "The background picture cannot be kept in" << m_file;
        // Before the first stored rect the size is empty and the scaled picture comes out null, so
        // nothing shows until setBoundingRect() fits it.
        if (mode >= 0 && mode <= 2)
            m_image = fitted(picture, m_rect.size().toSize(), mode);
    }
    setFlag(ItemHasNoContents, m_image.isNull());
    update();
}

void BackgroundImageItem::setBoundingRect(const QRectF &rect, int mode)
{
    if (m_file.isEmpty())
        return;
    qCDebug(lcBackgroundImage) << "set boundingrect type:" << mode;
    prepareGeometryChange();
    m_rect = rect;
    // Scaled from the full picture, not from the shown one, which would lose detail with repeated
    // changes of size.
    if (mode >= 0 && mode <= 2)
        m_image = fitted(image(), rect.size().toSize(), mode);
    setFlag(ItemHasNoContents, m_image.isNull());
    update();
}

QImage BackgroundImageItem::image() const
{
    if (m_file.isEmpty() || !QFile::exists(m_file))
        return QImage();
    return RecordReader::loadImageFile(m_file);
}

QImage BackgroundImageItem::shownImage() const
{
    return m_image;
}

QString BackgroundImageItem::fileName() const
{
    return m_file;
}

QUuid BackgroundImageItem::id() const
{
    return m_id;
}

QRectF BackgroundImageItem::boundingRect() const
{
    return m_rect;
}

void BackgroundImageItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (m_image.isNull())
        return;
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    // In an 800 x 600 rect a picture of 800 x 400 starts at (0, 100) and one of 1200 x 600 at
    // (-200, 0).
    painter->drawImage(QPointF((m_rect.width() - m_image.width()) / 2, (m_rect.height() - m_image.height()) / 2),
                       m_image);
}

int BackgroundImageItem::type() const
{
    return CustomItemTypeBackgroundImage;
}
