/*
 * Spreads the making of ink pictures over turns of the event loop. A paint asks mayMakePicture()
 * for leave, and strokes handed to queue() wait in a hash of targets beside a list of their order.
 * A zero-interval timer then starts runPass(), which calls settlePicture() on each waiting item
 * and restarts the timer while targets remain.
 */
#include "ink/inksettle.h"

#include "ink/custominkitem.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPointer>

namespace {
// Time one pass may spend making pictures before it yields to the event
// loop (and the frame the View has waiting).
constexpr qint64 SliceMs = 8;

// The application owns the object; QPointer turns null once it is deleted, so later calls don't
// reach a dangling pointer.
QPointer<InkSettle> &theInstance()
{
    static QPointer<InkSettle> instance;
    return instance;
}
} // namespace

InkSettle::InkSettle(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(0);
    connect(&m_timer, &QTimer::timeout, this, [this] { runPass(SliceMs); });
    // Runs once the event loop is back: the next paint is a new pass.
    m_passEnd.setSingleShot(true);
    m_passEnd.setInterval(0);
    connect(&m_passEnd, &QTimer::timeout, this, [this] { m_paintClock.invalidate(); });
}

InkSettle *InkSettle::instance(bool create)
{
    QPointer<InkSettle> &instance = theInstance();
    if (!instance && create && QCoreApplication::instance())
        instance = new InkSettle(QCoreApplication::instance());
    return instance;
}

void InkSettle::queue(CustomInkItem *item, const InkPicture::Target &target)
{
    InkSettle *settle = instance(true);
    if (!settle || !item)
        return;
    auto it = settle->m_targets.find(item);
    if (it != settle->m_targets.end()) {
        *it = target;
    } else {
        settle->m_targets.insert(item, target);
        settle->m_order.append(item);
    }
    if (!settle->m_timer.isActive())
        settle->m_timer.start();
}

void InkSettle::forget(CustomInkItem *item)
{
    // The pointer stays in m_order, where runPass() uses it only as a lookup key and skips it.
    if (InkSettle *settle = instance(false))
        settle->m_targets.remove(item);
}

bool InkSettle::isSettled()
{
    const InkSettle *settle = instance(false);
    return !settle || settle->m_targets.isEmpty();
}

void InkSettle::settleAll()
{
    if (InkSettle *settle = instance(false))
        settle->runPass(-1);
}

bool InkSettle::mayMakePicture()
{
    InkSettle *settle = instance(true);
    if (!settle)
        return true;
    if (!settle->m_paintClock.isValid()) {
        settle->m_paintClock.start();
        settle->m_paintPictures = 0;
        settle->m_passEnd.start();
    }
    // The count rises even on a refusal: calls 1 to 32 pass, and call 33 passes only within 8 ms
    // of the first.
    return settle->m_paintPictures++ < MinPicturesPerPaint || settle->m_paintClock.elapsed() < SliceMs;
}

void InkSettle::runPass(qint64 sliceMs)
{
    QElapsedTimer clock;
    clock.start();
    int next = 0;
    while (next < m_order.size() && !m_targets.isEmpty()) {
        CustomInkItem *item = m_order.at(next++);
        const auto it = m_targets.constFind(item);
        if (it == m_targets.constEnd())
            continue;
        // Copied and erased before the call, so that a target queued for the item meanwhile is not
        // lost.
        const InkPicture::Target target = *it;
        m_targets.erase(it);
        item->settlePicture(target);
        // Tested after the picture, so a slow one cannot stall the queue; a negative slice never
        // stops early.
        if (sliceMs >= 0 && clock.elapsed() >= sliceMs)
            break;
    }
    m_order.remove(0, next);
    if (m_targets.isEmpty())
        m_order.clear();
    else if (!m_timer.isActive())
        m_timer.start();
}
