#pragma once

#include "core_global.h"
#include "ink/inkpicture.h"

#include <QHash>
#include <QObject>
#include <QTimer>
#include <QVector>

class CustomInkItem;

// The pass that makes the exact pictures of strokes a View last showed
// from a stand-in (their old picture stretched to a new scale or turn):
// a zoom step then costs one stretched picture per stroke on screen, and
// the exact pixels follow from the event loop a moment later, a slice of
// strokes per pass so that no pass holds a frame back for long.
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

private:
    explicit InkSettle(QObject *parent);
    static InkSettle *instance(bool create);
    // Makes waiting pictures until the slice's time is up.
    void runPass(qint64 sliceMs);

    QHash<CustomInkItem *, InkPicture::Target> m_targets;
    // The order they came in; entries no longer in m_targets are skipped.
    QVector<CustomInkItem *> m_order;
    QTimer m_timer;
};
