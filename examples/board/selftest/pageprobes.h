#pragma once

#include <QImage>
#include <QList>
#include <QString>

class CustomAbstractItem;
class QGraphicsItem;
class WorkSpace;

// What the checks read off a page: pixels of its pictures and the kinds of
// its items.
namespace PageProbes {
// Pixels that are neither white nor transparent.
int inkPixels(const QImage &picture);
// Pixels dark enough to be lines, text or filled shapes.
int darkPixels(const QImage &picture);
// Pixels whose red, green or blue differ by more than tolerance; all of
// them when the sizes differ.
int differingPixels(const QImage &a, const QImage &b, int tolerance);
// The visible page on white.
QImage renderPage(WorkSpace *page);
// The item alone, its scene bounding rect filling the picture.
QImage renderItem(WorkSpace *page, QGraphicsItem *item);
QList<int> kindsOf(const QList<CustomAbstractItem *> &items);
// Kinds as offsets from QGraphicsItem::UserType, for messages.
QString kindNames(QList<int> kinds);
// The page items of page that are not in before.
QList<CustomAbstractItem *> newItems(WorkSpace *page, const QList<CustomAbstractItem *> &before);
} // namespace PageProbes
