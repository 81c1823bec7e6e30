/*
 * Sits in front of the Qt message handler and thins out repeated and excessive lines.
 * throttledHandler() takes installedLock and hands non-fatal lines to the one installed
 * LogThrottle, whose sink calls the handler that was there before. No timer runs: log() itself
 * settles expired counts, then matches the line against those followed, then applies the rate
 * limit. Counts still open at the end come out through flush().
 */
#include "app/logthrottle.h"

#include "platform/clock.h"

#include <atomic>
#include <limits>
#include <memory>
#include <mutex>

namespace {

// A standard mutex: the thread sanitizer sees it, which it does not for
// Qt's own.
std::mutex installedLock;
std::unique_ptr<LogThrottle> installed;
// Atomic because fatal and nested lines read it without installedLock.
std::atomic<QtMessageHandler> previous {nullptr};

// Set while this thread is inside the throttle, so a line logged on the
// way out (by the handler behind it) passes instead of waiting for itself.
thread_local bool insideThrottle = false;

void throttledHandler(QtMsgType type, const QMessageLogContext &context, const QString &line)
{
    if (type != QtFatalMsg && !insideThrottle) {
        std::lock_guard<std::mutex> lock(installedLock);
        if (installed) {
            insideThrottle = true;
            installed->log(type, context, line, Clock::instance()->nowMs());
            insideThrottle = false;
            return;
        }
    }
    if (QtMessageHandler next = previous)
        next(type, context, line);
}

} // namespace

LogThrottle::LogThrottle(Sink sink)
    : m_sink(std::move(sink))
{
}

void LogThrottle::log(QtMsgType type, const QMessageLogContext &context, const QString &line, qint64 nowMs)
{
    if (type == QtFatalMsg) {
        m_sink(type, context, line);
        return;
    }
    // m_nextExpiry is the earliest moment a followed line falls due, so expire() need not run for
    // every line.
    if (nowMs >= m_nextExpiry)
        expire(nowMs);
    for (Followed &followed : m_followed) {
        if (followed.line == line) {
            ++followed.repeats;
            return;
        }
    }
    // A repeat has returned above and uses none of the allowance. The window opens with the first
    // new line after the last one ended; m_secondStart begins at -1000, so even nowMs 0 opens one.
    if (nowMs - m_secondStart >= WindowMs) {
        sayLeftOut();
        m_secondStart = nowMs;
        m_shownThisSecond = 0;
    }
    // Of 250 different new lines in one window, 100 are shown and 150 only counted; those are not
    // followed, so each recurrence counts again.
    if (m_shownThisSecond >= MaxLinesPerSecond) {
        m_leftOutCritical = m_leftOutCritical || type == QtCriticalMsg;
        ++m_leftOut;
        return;
    }
    ++m_shownThisSecond;
    m_sink(type, context, line);
    if (m_followed.size() < MaxFollowed) {
        m_followed.append({line, type, nowMs, 0});
        m_nextExpiry = qMin(m_nextExpiry, nowMs + WindowMs);
    }
}

// Compacts the list in place: kept trails it, and entries that stay move down in order. A line
// shown at 0 with 5 repeats is reported at 1000, restarts with shownAt 1000 and falls due again at
// 2000.
void LogThrottle::expire(qint64 nowMs)
{
    m_nextExpiry = std::numeric_limits<qint64>::max();
    auto kept = m_followed.begin();
    for (auto it = m_followed.begin(); it != m_followed.end(); ++it) {
        if (nowMs - it->shownAt >= WindowMs) {
            if (it->repeats == 0)
                continue; // quiet for a second: no longer followed
            // Still coming: said now, and followed for another second.
            sayRepeats(*it);
            it->repeats = 0;
            it->shownAt = nowMs;
        }
        m_nextExpiry = qMin(m_nextExpiry, it->shownAt + WindowMs);
        if (kept != it)
            *kept = std::move(*it);
        ++kept;
    }
    m_followed.erase(kept, m_followed.end());
}

void LogThrottle::flush()
{
    for (const Followed &followed : qAsConst(m_followed)) {
        if (followed.repeats > 0)
            sayRepeats(followed);
    }
    m_followed.clear();
    // Makes the next log() run expire() on the empty list, which raises this to the maximum so
    // that qMin() can take the new line's time.
    m_nextExpiry = 0;
    sayLeftOut();
}

void LogThrottle::sayRepeats(const Followed &followed)
{
    const QString count = followed.repeats == 1 ? QStringLiteral("once more")
                                                : QString::number(followed.repeats) + QStringLiteral(" more times");
    m_sink(followed.type, QMessageLogContext(), QStringLiteral("%1 (repeated %2)").arg(followed.line, count));
}

void LogThrottle::sayLeftOut()
{
    if (m_leftOut == 0)
        return;
    // Critical when any of them was.
    const QString text = QStringLiteral("%1 more log lines in one second were left out").arg(m_leftOut);
    if (m_leftOutCritical)
        m_sink(QtCriticalMsg, QMessageLogContext(), QStringLiteral("Critical: ") + text);
    else
        m_sink(QtDebugMsg, QMessageLogContext(), QStringLiteral("Debug: ") + text);
    m_leftOut = 0;
    m_leftOutCritical = false;
}

void LogThrottle::install()
{
    std::lock_guard<std::mutex> lock(installedLock);
    // A second install would make throttledHandler() its own predecessor, forwarding lines to
    // itself.
    if (installed)
        return;
    previous = qInstallMessageHandler(throttledHandler);
    installed = std::make_unique<LogThrottle>(
        [](QtMsgType type, const QMessageLogContext &context, const QString &line) {
            if (QtMessageHandler next = previous)
                next(type, context, line);
        });
}

void LogThrottle::uninstall()
{
    std::lock_guard<std::mutex> lock(installedLock);
    if (!installed)
        return;
    installed->flush();
    installed.reset();
    // previous stays set: a thread that was waiting for the lock finds no throttle and forwards
    // its line through it.
    qInstallMessageHandler(previous);
}
