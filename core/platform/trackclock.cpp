/*
 * Reads the time from an installed source, else from the monotonic clock.
 */
#include "platform/trackclock.h"

#include "platform/coreplatform.h"

#include <atomic>

namespace {
std::atomic<TrackClock::Source> trackSource{nullptr};
} // namespace

qint64 TrackClock::now()
{
    // Loaded once, so a concurrent reset cannot null the pointer between test and call.
    const Source source = trackSource.load();
    return source ? source() : monotonicMs();
}

void TrackClock::setSource(Source source)
{
    trackSource.store(source);
}
