#include "engine/core/MainThreadQueue.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <condition_variable>
#include <thread>

namespace Engine
{
namespace
{
MainThreadQueue* gCurrent = nullptr;
}

// The thread the off-thread callbacks run on, one at a time, the main thread waiting for each. It
// is kept for the queue's life: starting and joining a thread per callback cost the frame it ran in
// more than the rest of that frame.
class MainThreadQueue::OffThreadWorker
{
public:
    OffThreadWorker() : thread_([this] { Loop(); }) {}

    ~OffThreadWorker()
    {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }

    // Returns once `work` has run on the worker.
    void Run(Work& work)
    {
        std::unique_lock lock(mutex_);
        job_ = &work;
        wake_.notify_one();
        done_.wait(lock, [this] { return job_ == nullptr; });
    }

private:
    void Loop()
    {
        std::unique_lock lock(mutex_);
        for (;;)
        {
            wake_.wait(lock, [this] { return stop_ || job_ != nullptr; });
            if (job_ == nullptr) return;
            Work* work = job_;
            lock.unlock();
            try
            {
                (*work)();
            }
            catch (...)
            {
                Log::Exception(std::current_exception(), "off-thread callback");
            }
            lock.lock();
            job_ = nullptr;
            done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Work* job_ = nullptr;
    bool stop_ = false;
    std::thread thread_; // last, so it starts once the rest is in place
};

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
        if (!worker_) worker_ = std::make_unique<OffThreadWorker>();
        worker_->Run(t.work);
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
