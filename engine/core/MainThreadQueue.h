#pragma once
// Work for the main thread, run in the frame's main-thread work step. Any thread may post.
// Work posted while the step runs waits for the next frame's step. Timers (by unscaled time)
// that are due are queued at the start of the step. Scripted off-thread callbacks run on a worker
// thread at the step of the first frame at or after their time, the main thread waiting for them.

#include "engine/core/Log.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <mutex>
#include <vector>

namespace Engine
{

class MainThreadQueue
{
public:
    using Work = std::function<void()>;

    MainThreadQueue();
    ~MainThreadQueue();

    void Post(Work work);
    // Runs `work` in the step of the first frame whose unscaled time is >= `unscaledTime`.
    void PostAt(double unscaledTime, Work work);
    // Runs `work` off the main thread in the step of the first frame at or after `unscaledTime`.
    void ScheduleOffThread(double unscaledTime, Work work);

    // The frame's main-thread work step. Inline: most frames end at the two checks.
    void RunPending(double unscaledNow)
    {
        // NaN times are never due (the comparisons in RunDue say so too).
        if (hasPosted_.load(std::memory_order_acquire) ||
            earliestTimer_.load(std::memory_order_acquire) <= unscaledNow)
            RunDue(unscaledNow);
        Log::DeliverPending();
    }
    bool HasPending() const;

    // The queue of the running frame loop, for code with no other way to it (tasks, delays).
    static MainThreadQueue* Current();
    static void SetCurrent(MainThreadQueue* queue);

private:
    struct Timed
    {
        double time;
        std::uint64_t seq;
        Work work;
        bool offThread;
    };

    // The step's work when something was posted or a timer is due; apart from the check, which
    // most frames end at.
    [[gnu::noinline]] void RunDue(double unscaledNow);

    class OffThreadWorker;

    mutable std::mutex mutex_;
    std::vector<Work> posted_;
    std::vector<Work> running_;
    std::vector<Timed> timers_; // main thread only
    std::uint64_t nextSeq_ = 0;
    // Kept with the lists, so a step with nothing posted and no timer due takes no lock.
    std::atomic<bool> hasPosted_{false};
    std::atomic<double> earliestTimer_{std::numeric_limits<double>::infinity()};
    std::unique_ptr<OffThreadWorker> worker_; // started for the first off-thread callback
};

} // namespace Engine
