/*
 * Keeps what a page shows behind its items: the scene's brush, a texture item at Z 0 and a picture
 * item at Z 1. The setters tell the recorder first, if there is one, and then change the layer or
 * the brush. The choose and clear functions read the old value, go through a setter and hand old
 * and new to PageActions for the undo step, which therefore must not record again. initialize has
 * to run before the layers are used, as both pointers are null until then. An item becomes the
 * picture by way of a PNG file, loaded again like a chosen one.
 */
#include "canvas/page/pagebackground.h"

#include "canvas/page/backgroundimageitem.h"
#include "canvas/page/backgroundtextureitem.h"
#include "canvas/page/pageactions.h"
#include "canvas/page/pagemodel.h"
#include "canvas/page/pagerender.h"
#include "canvas/page/workspace.h"
#include "canvas/recording/pagerecorder.h"
#include "content/media/extensions.h"
#include "items/customabstractitem.h"
#include "platform/corelog.h"
#include "platform/coreplatform.h"
#include "platform/coresettings.h"
#include "platform/platformdialogs.h"
#include "records/recordreader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QPainter>

PageBackground::PageBackground(WorkSpace &page)
    : m_page(page)
{
}

void PageBackground::initialize()
{
    // A scene owns the items added to it, so these pointers are only borrowed and are not deleted
    // here.
    m_backgroundImage = new BackgroundImageItem();
    m_backgroundImage->setZValue(1.0);
    m_backgroundImage->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    m_page.addItem(m_backgroundImage);
    m_backgroundTexture = new BackgroundTextureItem();
    m_backgroundTexture->setZValue(0.0);
    m_backgroundTexture->setCacheMode(QGraphicsItem::ItemCoordinateCache);
    m_page.addItem(m_backgroundTexture);
}

void PageBackground::moveTexture(const QPointF &delta)
{
    // The move shifts the texture's own coordinates against the scene, so the covered rectangle
    // must be worked out again: moved from x 0 to x 30, the item needs a rectangle starting at -30
    // to still reach scene x 0.
    m_backgroundTexture->moveBy(delta.x(), delta.y());
    refreshTextureRect();
}

void PageBackground::fitToSceneRect(const QRectF &rect, int mode)
{
    // The picture takes rect, but the texture reads the page's scene rectangle, so the page must
    // have its new one set before this call.
    m_backgroundImage->setBoundingRect(rect, mode);
    refreshTextureRect();
}

void PageBackground::refreshTextureRect()
{
    // Mapping a rectangle gives a polygon, since an item may be turned or scaled; its bounding
    // rectangle still covers the whole view.
    m_backgroundTexture->setBoundingRect(m_backgroundTexture->mapFromScene(m_page.sceneRect()).boundingRect());
}

void PageBackground::setBackgroundImage(const QImage &image, int mode)
{
    if (PageRecorder *recorder = m_page.recorder())
        recorder->setBackgroundImage(image);
    qCDebug(lcCore) << "22 type:" << mode;
    m_backgroundImage->setImage(image, mode);
    m_backgroundImage->setBoundingRect(m_page.sceneRect(), mode);
}

void PageBackground::setBackgroundImage(const QString &file, int mode)
{
    // The path is kept whatever the load gives. The overload taking an image leaves the path
    // alone, which is why clearBackgroundImage empties it itself.
    m_backgroundImageFile = file;
    setBackgroundImage(RecordReader::loadImageFile(file), mode);
}

void PageBackground::setBackgroundTexture(const QImage &texture)
{
    if (PageRecorder *recorder = m_page.recorder())
        recorder->setBackgroundTexture(texture);
    m_backgroundTexture->setImage(texture);
    refreshTextureRect();
}

void PageBackground::setBackgroundTexture(const QString &file)
{
    m_textureFile = file;
    setBackgroundTexture(RecordReader::loadImageFile(file));
}

void PageBackground::setBackgroundColor(const QColor &color)
{
    if (PageRecorder *recorder = m_page.recorder())
        recorder->setBackgroundColor(color);
    // An invalid colour stands for a page that never had one, which an undo
    // gives back; a solid brush of it would paint the page black.
    if (color.isValid())
        m_page.setBackgroundBrush(QBrush(color));
    else
        m_page.setBackgroundBrush(Qt::NoBrush);
}

QImage PageBackground::backgroundImage() const
{
    return m_backgroundImage->image();
}

QImage PageBackground::backgroundTexture() const
{
    return m_backgroundTexture->image();
}

void PageBackground::chooseBackgroundColor()
{
    const QColor chosen = PlatformDialogs::getColor(Qt::white);
    if (!chosen.isValid())
        return;
    const QBrush brush = m_page.backgroundBrush();
    // A brush of style NoBrush still reports a colour, black by default. Passing an invalid colour
    // instead lets undo give back the page without a brush.
    const QColor old = brush.style() == Qt::NoBrush ? QColor() : brush.color();
    setBackgroundColor(chosen);
    m_page.actions().backgroundColour(old, chosen);
}

void PageBackground::rememberBackgroundDir(const QString &file)
{
    const QString folder = QFileInfo(file).absolutePath();
    // The dialog's folder is also the process's current folder from now on.
    QDir::setCurrent(folder);
    m_backgroundDir = folder;
    CoreSettings::setBackgroundPath(folder);
}

void PageBackground::chooseBackgroundImage()
{
    m_backgroundDir = CoreSettings::backgroundPath();
    const QString file = PlatformDialogs::getOpenFileName(WorkSpace::tr("Select File"), m_backgroundDir,
                                                          WorkSpace::tr("Images") + Extensions().image().forFilter());
    if (file.isEmpty())
        return;
    rememberBackgroundDir(file);
    // Read before the setter replaces it; undo has no other source for the old picture.
    const QImage old = m_backgroundImage->image();
    setBackgroundImage(file, 0);
    m_page.actions().backgroundPicture(old, m_backgroundImage->image(), 0);
}

void PageBackground::clearBackgroundImage()
{
    const QImage old = m_backgroundImage->image();
    if (old.isNull())
        return;
    // The picture is cleared with a small transparent image, not a null one, so the layers below
    // show through. The fill is needed because a new QImage has undefined pixels.
    QImage clear(10, 10, QImage::Format_ARGB32);
    clear.fill(QColor(255, 255, 255, 0));
    m_backgroundImageFile.clear();
    setBackgroundImage(clear, 0);
    m_page.actions().backgroundPicture(old, m_backgroundImage->image(), 0);
}

void PageBackground::chooseTextureImage()
{
    // This dialog starts in the process's current folder, which rememberBackgroundDir moves, while
    // the picture's dialog starts in the stored setting.
    const QString file = PlatformDialogs::getOpenFileName(
        QString(), QDir::currentPath(),
        WorkSpace::tr("Images (*.png *jpg *bmp *gif *pbm  *pgm *ppm *xbm *xpm *tiff *tif)"));
    if (file.isEmpty())
        return;
    const QImage old = m_backgroundTexture->image();
    setBackgroundTexture(file);
    m_page.actions().backgroundPicture(old, m_backgroundTexture->image(), 1);
}

void PageBackground::clearTextureImage()
{
    const QImage old = m_backgroundTexture->image();
    if (old.isNull())
        return;
    // Unlike the picture, the texture is cleared with a null image.
    setBackgroundTexture(QImage());
    m_textureFile.clear();
    m_page.actions().backgroundPicture(old, QImage(), 1);
}

void PageBackground::saveImage()
{
    const QList<CustomAbstractItem *> selected = m_page.model().selectedItems();
    if (selected.isEmpty())
        return;
    CustomAbstractItem *item = selected.first();
    // One pixel per scene unit, rounded: bounds of 120.4 by 79.6 give 120 by 80 pixels. A side
    // that rounds to 0 gives a null image, and nothing is saved.
    QImage picture(item->sceneBoundingRect().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    picture.fill(QColor(255, 255, 255, 0));
    QPainter painter(&picture);
    m_page.render().renderItem(&painter, item);
    painter.end();
    m_tempImageFile = CoreTempDir::filePath(QDateTime::currentDateTime().toString(QStringLiteral("yy-MM-dd-hh-mm-ss"))
                                            + QStringLiteral(".png"));
    // PNG keeps the alpha, so what the item does not cover stays transparent in the background.
    picture.save(m_tempImageFile, "PNG");
}

void PageBackground::setBackground(int mode)
{
    saveImage();
    m_backgroundImageType = mode;
    m_backgroundDir = CoreSettings::backgroundPath();
    // Empty as long as saveImage has never got as far as naming a file.
    if (m_tempImageFile.isEmpty())
        return;
    rememberBackgroundDir(m_tempImageFile);
    // On a locked page the mode and the folder are still taken over; only the picture stays.
    if (!m_page.model().locked())
        setBackgroundImage(m_tempImageFile, mode);
}
