#pragma once
// Drives routines started on components: examines their waits in the frame's routine step and
// end-of-frame step and steps them by the rules in Routine.h.
//
// Stops: by handle, all of an owner's, when the owner leaves the active hierarchy, is disabled or
// is destroy-marked. A stop from inside a routine takes effect at its suspension: no code after
// that await runs. A child's exception is rethrown into its parent at the await; a routine waited
// on through its handle and stopped from outside ends its waiter too. An uncaught exception ends
// the routine and is logged once.

#include "engine/core/Routine.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{

class Clock;
class Component;

class RoutineScheduler
{
public:
    explicit RoutineScheduler(const Clock& clock);
    ~RoutineScheduler();

    enum class Phase
    {
        BeforeEndOfFrame, // frame steps 1 to 10
        RoutineStep,
        EndOfFrame,
        AfterEndOfFrame // destroys and scene loads
    };
    // The frame loop tells which step is running; end-of-frame waits depend on it.
    void SetPhase(Phase phase) { phase_ = phase; }

    RoutineHandle Start(Component* owner, Routine routine);
    void Stop(const RoutineHandle& handle);
    void StopAll(Component* owner);
    bool IsRunning(const RoutineHandle& handle) const;
    std::size_t RunningCount() const { return running_; }

    // `entering` runs first when the step has anything to do, so the frame loop marks the step
    // only then.
    template <class F> void RunRoutineStep(F&& entering)
    {
        // Most frames have no routine running: inline, that is one test.
        if (!order_.empty())
        {
            entering();
            RunRoutines();
        }
    }
    template <class F> void RunEndOfFrameStep(F&& entering)
    {
        // Most frames have no end-of-frame wait and nothing to tidy.
        if (endOfFrameWaits_ || orderDirty_)
        {
            entering();
            RunEndOfFrameWaits();
        }
        phase_ = Phase::AfterEndOfFrame;
    }
    // Stops everything (teardown at quit).
    void Clear();

private:
    struct Level
    {
        Routine* routine;
        std::int64_t waitFrame;
        double waitTime;
        double waitRealTime;
        std::int64_t endOfFrameFrame;
        bool childDone; // the child finished in the frame this level began waiting
    };
    struct Entry
    {
        std::uint32_t generation = 1;
        bool used = false;
        bool stepping = false;
        bool stopRequested = false;
        Component* owner = nullptr;
        Routine root;
        std::vector<Level> stack;
        std::vector<RoutineHandle> waiters; // routines waiting on this one by handle
    };

    Entry* Resolve(const RoutineHandle& handle) const;
    RoutineHandle HandleOf(std::uint32_t index) const;
    void Advance(std::uint32_t index);
    // True when the routine may step again at once.
    bool BeginWait(std::uint32_t index);
    bool Ready(Level& level, bool atReach);
    void Finish(std::uint32_t index, bool stopped);
    void Examine(RoutineHandle handle, bool endOfFrame);
    void Compact();
    void RunEndOfFrameWaits();
    [[gnu::noinline]] void RunRoutines();

    const Clock& clock_;
    Phase phase_ = Phase::BeforeEndOfFrame;
    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::uint32_t> free_;
    std::vector<RoutineHandle> order_; // start order of live entries; compacted lazily
    bool orderDirty_ = false;
    // Some routine may wait for an end of frame: the end-of-frame step looks only then.
    bool endOfFrameWaits_ = false;
    std::size_t running_ = 0;
};

} // namespace Engine
