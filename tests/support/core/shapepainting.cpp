/*
 * Runs an item's painting or a scene's rendering away from the screen and gives back the
 * operations or the pixels. Pictures made by render can go on to saveArtefact, and their pixels to
 * near.
 */
#include "shapepainting.h"

#include <QDir>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace ShapePainting {

QList<RecordingPaintEngine::Op> record(QGraphicsItem *item)
{
    RecordingPaintDevice device;
    device.engine()->recordPrimitives = true;
    {
        // The inner block ends the painter before the operations are read and while the device
        // still lives.
        QPainter painter(&device);
        QStyleOptionGraphicsItem option;
        item->paint(&painter, &option);
    }
    return device.engine()->ops;
}

QImage render(QGraphicsScene *scene, const QRectF &source, const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // 96 dpi, as the boards the drawings were made for.
    image.setDotsPerMeterX(3780);
    image.setDotsPerMeterY(3780);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Aspect ratio is kept by default: a 100 by 50 source on a 200 by 200 picture is drawn at
    // factor 2 and fills 200 by 100.
    scene->render(&painter, QRectF(QPointF(0, 0), QSizeF(size)), source);
    painter.end();
    return image;
}

QString saveArtefact(const QImage &image, const QString &name)
{
    QDir dir(QDir::current());
    if (!dir.mkpath(QStringLiteral("artefacts")))
        return QString();
    const QString path = dir.filePath(QStringLiteral("artefacts/") + name + QStringLiteral(".png"));
    return image.save(path) ? path : QString();
}

bool near(QColor a, QColor b, int tolerance)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance && qAbs(a.alpha() - b.alpha()) <= tolerance;
}

} // namespace ShapePainting
