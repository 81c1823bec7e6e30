#pragma once

#include "canvas/recording/pageplayer.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"

#include <QImage>
#include <QList>
#include <QPen>
#include <QPointF>
#include <QUndoStack>

class CustomAbstractItem;
class CustomBrushLineItem;
class CustomChineseBrushLineItem;
class CustomWritingItem;

// Record-then-replay for tests: an 800 x 600 page that records, the calls
// the page's tools make while a user writes, and a PagePlayer that replays
// the recording up to its last step, where the rebuilt page can be compared
// with the original before the player lets it go.
class ReplayRig
{
public:
    static constexpr int Width = 800;
    static constexpr int Height = 600;

    ReplayRig();
    ~ReplayRig();

    QUndoStack stack;
    WorkSpace *page = nullptr;
    // Shows the page as a board does: strokes keep their pictures only on
    // a page that is shown.
    View view;
    PagePlayer player;

    PageRecorder *recorder() const;

    // One stroke as the writing tools make it: the creation record, one
    // writing record per point (scene coordinates), the end record.
    CustomWritingItem *writePen(const QList<QPointF> &points, const QPen &pen);
    CustomChineseBrushLineItem *writeCalligraphy(const QList<QPointF> &points, const QPen &pen);
    CustomBrushLineItem *writeBrush(const QList<QPointF> &points, const QPen &pen);
    // A move of one item as a move group.
    void move(CustomAbstractItem *item, const QPointF &pos);

    // Plays the recording in the rig's player and runs it up to its last
    // step; false when the replay ended before (the player has stopped).
    bool replay();
    // The item the replay made for the recorded id.
    CustomAbstractItem *replayed(const QUuid &id) const;

    // Replays the recording to its last step and compares the two pages'
    // pictures: the pixels that differ, or -1 when the replay ended early.
    int replayAndCompare(int tolerance = 0);

    // The page's visible rectangle, painted on white.
    static QImage render(WorkSpace *page);
    // Pixels whose channels differ by more than tolerance.
    static int differingPixels(const QImage &a, const QImage &b, int tolerance = 0);
    // Pixels that are not white.
    static int inkPixels(const QImage &image);
};
