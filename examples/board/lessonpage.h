#pragma once

#include <QList>
#include <QPixmap>
#include <QString>

class CustomAbstractItem;
class WorkSpace;

// A full lesson page as a teacher would leave it: shapes and solids, a
// line and arcs, apparatus of the chemistry and physics sets, a picture,
// a bar and a pie chart, a caption, a plotter, a movie, a mask, a table
// with text and a coloured cell, a formula and a sound. The page inserts
// each item as its tools insert theirs: under the page's root, recorded as
// created and undone by one command each.
// The self-test and the screenshots build their page with it.
class LessonPage
{
public:
    // Adds the items to page (whose visible rectangle should be at least
    // 1920 x 1080 for them all to show) and returns them, bottom first. The
    // sound's file is written into mediaFolder, which must outlive the page.
    static QList<CustomAbstractItem *> build(WorkSpace *page, const QString &mediaFolder);
    // The item kinds build() makes, one entry per item, in its order.
    static QList<int> kinds();

    // The lesson's formula, x squared plus one, as MathML.
    static const QString FormulaMathML;
    // The picture of a formula as the formula editor makes it; null before
    // the page's shared tools exist or for the empty formula.
    static QPixmap formulaPicture(const QString &mathML);
    // Writes a short tone as a WAV file into folder; its path, or empty
    // when it cannot be written.
    static QString writeMediaFile(const QString &folder);
};
