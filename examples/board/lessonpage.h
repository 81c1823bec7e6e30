#pragma once

#include <QList>

class CustomAbstractItem;
class WorkSpace;

// A full lesson page as a teacher would leave it: shapes and solids, a
// line and arcs, apparatus of the chemistry and physics sets, a picture,
// a bar and a pie chart, a caption, a plotter, a movie and a mask. Each
// item is made as the page's tools make it: under the page's root, reported
// to the page's recorder as created, and undone by one command each.
// The self-test and the screenshots build their page with it.
class LessonPage
{
public:
    // Adds the items to page (whose visible rectangle should be at least
    // 1280 x 720 for them all to show) and returns them, bottom first.
    static QList<CustomAbstractItem *> build(WorkSpace *page);
    // The item kinds build() makes, one entry per item, in its order.
    static QList<int> kinds();

    // Puts item on page as a tool would: under the root, reported to the
    // recorder as created (unless recorded: the item has reported its
    // creation itself) and undone by one command.
    static void place(WorkSpace *page, CustomAbstractItem *item, bool recorded);
};
