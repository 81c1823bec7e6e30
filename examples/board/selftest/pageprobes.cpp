/*
 * Measures pages and items for the checks: renders them into ARGB32 pictures, counts pixels in
 * such pictures, and lists items by kind or by what is new. A check typically renders with
 * renderPage or renderItem, then hands the picture to a counter. Nothing here keeps state between
 * calls.
 */
#include "pageprobes.h"

#include "canvas/page/workspace.h"
#include "items/customabstractitem.h"

#include <QPainter>

namespace PageProbes {

// Pixels that are neither white nor transparent.
int inkPixels(const QImage &picture)
{
    // Converted first so that each scan line can be read as QRgb, whatever format the caller's
    // picture has.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(line[x]) > 0 && (line[x] & 0xffffff) != 0xffffff;
    }
    return count;
}

// Pixels dark enough to be lines, text or filled shapes.
int darkPixels(const QImage &picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb *line = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        // Alpha is not looked at: a fully transparent black pixel has grey 0 and counts as dark.
        for (int x = 0; x < image.width(); ++x)
            count += qGray(line[x]) < 128;
    }
    return count;
}

QImage renderPage(WorkSpace *page)
{
    // The visible page on white.
    QImage image(page->sceneRect().size().toSize(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    page->render(&painter, QRectF(QPointF(), image.size()), page->sceneRect());
    return image;
}

// The item alone, its scene bounding rect filling the picture.
QImage renderItem(WorkSpace *page, QGraphicsItem *item)
{
    // At least 1 by 1, since a flat item's rect can round to no height and a null image cannot be
    // painted on.
    QImage picture(item->sceneBoundingRect().size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    page->renderItem(&painter, item);
    painter.end();
    return picture;
}

int differingPixels(const QImage &a, const QImage &b, int tolerance)
{
    if (a.size() != b.size())
        return a.width() * a.height();
    int count = 0;
    for (int y = 0; y < a.height(); ++y) {
        const QRgb *p = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const QRgb *q = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // Alpha is ignored. With tolerance 2, red 100 against 102 is equal, 100 against 103
            // counts once.
            count += qAbs(qRed(p[x]) - qRed(q[x])) > tolerance || qAbs(qGreen(p[x]) - qGreen(q[x])) > tolerance
                     || qAbs(qBlue(p[x]) - qBlue(q[x])) > tolerance;
        }
    }
    return count;
}

QList<int> kindsOf(const QList<CustomAbstractItem *> &items)
{
    QList<int> kinds;
    for (CustomAbstractItem *item : items)
        kinds << item->type();
    return kinds;
}

QString kindNames(QList<int> kinds)
{
    QStringList names;
    // A kind of UserType + 3 is written as "3".
    for (int kind : kinds)
        names << QString::number(kind - QGraphicsItem::UserType);
    return names.join(QLatin1Char(' '));
}

// The page items of page that are not in before.
QList<CustomAbstractItem *> newItems(WorkSpace *page, const QList<CustomAbstractItem *> &before)
{
    QList<CustomAbstractItem *> now = page->childItems();
    // Pointers are compared but not followed, so before may name items deleted since.
    for (CustomAbstractItem *item : before)
        now.removeOne(item);
    return now;
}

} // namespace PageProbes
