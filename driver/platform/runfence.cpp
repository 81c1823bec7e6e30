#include "platform/runfence.h"

#include <QObject>

namespace {

// Made in the thread at the end of run(), so it lives there; a deletion
// asked for in a thread without an event loop is carried out when Qt ends
// the thread, after it has emitted finished().
class ThreadEndMark : public QObject
{
public:
    explicit ThreadEndMark(std::atomic<unsigned> &runs)
        : m_runs(runs)
    {
    }
    ~ThreadEndMark() override { m_runs.fetch_add(1, std::memory_order_release); }

private:
    std::atomic<unsigned> &m_runs;
};

} // namespace

RunFence::Scope::~Scope()
{
    m_fence.m_runs.fetch_add(1, std::memory_order_release);
    (new ThreadEndMark(m_fence.m_runs))->deleteLater();
}
