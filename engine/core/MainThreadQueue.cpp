#include "engine/core/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <thread>

namespace Engine
{
namespace
{
MainThreadQueue* gCurrent = nullptr;
}

MainThreadQueue::MainThreadQueue() = default;

MainThreadQueue::~MainThreadQueue()
{
    if (gCurrent == this) gCurrent = nullptr;
}

MainThreadQueue* MainThreadQueue::Current()
{
    return gCurrent;
}

void MainThreadQueue::SetCurrent(MainThreadQueue* queue)
{
    gCurrent = queue;
}

void MainThreadQueue::Post(Work work)
{
    std::lock_guard lock(mutex_);
    posted_.push_back(std::move(work));
    hasPosted_.store(true, std::memory_order_release);
}

void MainThreadQueue::PostAt(double unscaledTime, Work work)
{
    std::lock_guard lock(mutex_);
    timers_.push_back({unscaledTime, nextSeq_++, std::move(work), false});
    if (unscaledTime < earliestTimer_.load(std::memory_order_relaxed)) earliestTimer_.store(unscaledTime);
}

void MainThreadQueue::ScheduleOffThread(double unscaledTime, Work work)
{
    std::lock_guard lock(mutex_);
    timers_.push_back({unscaledTime, nextSeq_++, std::move(work), true});
    if (unscaledTime < earliestTimer_.load(std::memory_order_relaxed)) earliestTimer_.store(unscaledTime);
}

bool MainThreadQueue::HasPending() const
{
    std::lock_guard lock(mutex_);
    return !posted_.empty() || !timers_.empty();
}

void MainThreadQueue::RunDue(double unscaledNow)
{
    std::vector<Timed> due;
    {
        std::lock_guard lock(mutex_);
        bool anyDue = std::any_of(timers_.begin(), timers_.end(),
                                  [&](const Timed& t) { return t.time <= unscaledNow; });
        auto split = !anyDue
                         ? timers_.end()
                         : std::stable_partition(timers_.begin(), timers_.end(),
                                                 [&](const Timed& t) { return !(t.time <= unscaledNow); });
        std::move(split, timers_.end(), std::back_inserter(due));
        timers_.erase(split, timers_.end());
        if (anyDue)
        {
            double earliest = std::numeric_limits<double>::infinity();
            for (const Timed& t : timers_)
                if (t.time < earliest) earliest = t.time;
            earliestTimer_.store(earliest);
        }
    }
    std::sort(due.begin(), due.end(),
              [](const Timed& a, const Timed& b)
              { return a.time != b.time ? a.time < b.time : a.seq < b.seq; });
    // Work posted before the step began runs now, due timers first; what anything posts from
    // here on, off-thread callbacks included, waits for the next frame's step.
    {
        std::lock_guard lock(mutex_);
        for (Timed& t : due)
            if (!t.offThread) running_.push_back(std::move(t.work));
        std::move(posted_.begin(), posted_.end(), std::back_inserter(running_));
        posted_.clear();
        hasPosted_.store(false, std::memory_order_relaxed);
    }
    for (Timed& t : due)
    {
        if (!t.offThread) continue;
        std::thread worker(
            [&t]
            {
                try
                {
                    t.work();
                }
                catch (...)
                {
                    Log::Exception(std::current_exception(), "off-thread callback");
                }
            });
        worker.join();
    }
    for (Work& work : running_)
    {
        try
        {
            work();
        }
        catch (...)
        {
            Log::Exception(std::current_exception(), "main-thread work");
        }
    }
    running_.clear();
}

} // namespace Engine
