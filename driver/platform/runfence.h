#pragma once

#include <atomic>

// Orders everything a thread's run() did before its owner's next step once
// QThread::wait() has returned. The wait already does so, but inside Qt,
// where the thread sanitizer cannot see it; this release/acquire pair it can,
// so the owner may free or reuse what the thread touched without a report.
// Qt still reads the thread object after run() returns (its meta-object,
// to queue finished() to receivers in other threads), so the release is
// made once more when Qt ends the thread, after that read.
class RunFence
{
public:
    // Declared first in run(): marks the end when run() returns by any path.
    class Scope
    {
    public:
        explicit Scope(RunFence &fence)
            : m_fence(fence)
        {
        }
        ~Scope();
        Scope(const Scope &) = delete;
        Scope &operator=(const Scope &) = delete;

    private:
        RunFence &m_fence;
    };

    // Called after a wait() that saw the thread finish.
    void join() const { (void)m_runs.load(std::memory_order_acquire); }

private:
    // A count rather than a flag: an increment adds to what earlier runs
    // released, where a plain store would replace it, and a thread restarted
    // without a wait in between would hide its predecessor.
    std::atomic<unsigned> m_runs {0};
};
