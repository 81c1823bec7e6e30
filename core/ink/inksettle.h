#pragma once

#include "core_global.h"
#include "ink/inkpicture.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVector>

class CustomInkItem;

// The pass that makes the pictures a View's paint left for later: the
// exact pictures of strokes it showed from a stand-in (their old picture
// stretched to a new scale or turn), and the first pictures of strokes a
// paint had no time left for. A zoom step then costs one stretched picture
// per stroke on screen, a page opened with thousands of strokes shows
// within a frame, and the rest of the ink follows from the event loop a
// moment later, a slice of strokes per pass so that no pass holds a frame
// back for long.
class CORE_EXPORT InkSettle : public QObject
{
    Q_OBJECT
public:
    // Queues item's exact picture for target; a stroke queued again waits
    // once, for its latest target.
    static void queue(CustomInkItem *item, const InkPicture::Target &target);
    // Takes item out of the queue (it is going away).
    static void forget(CustomInkItem *item);
    // Whether no stroke waits for its exact picture.
    static bool isSettled();
    // Makes every waiting picture now.
    static void settleAll();
    // Whether a paint may make one more picture now. A paint makes the
    // first MinPicturesPerPaint pictures whatever they cost, then more
    // until about a slice's time has gone on them in this pass of the event
    // loop; the strokes it leaves are queued and wait for the settle pass.
    static bool mayMakePicture();
    static constexpr int MinPicturesPerPaint = 32;

private:
    explicit InkSettle(QObject *parent);
    static InkSettle *instance(bool create);
    // Makes waiting pictures until the slice's time is up.
    void runPass(qint64 sliceMs);

    QHash<CustomInkItem *, InkPicture::Target> m_targets;
    // The order they came in; entries no longer in m_targets are skipped.
    QVector<CustomInkItem *> m_order;
    QTimer m_timer;
    // The time pictures made from paints took in this pass, and how many.
    QElapsedTimer m_paintClock;
    int m_paintPictures = 0;
    QTimer m_passEnd;
};
