/*
 * Runs coroutine routines until each wait is met. Start puts a routine in a reusable slot and
 * steps it at once through Advance, which hands each new wait to BeginWait and stops at the first
 * one that has to last. RunRoutines and RunEndOfFrameWaits later walk the start order, and Examine
 * resumes the routines whose wait is over. Finish frees the slot and wakes or stops the routines
 * waiting on it. Handles carry a slot's generation, so one kept past the end of its routine no
 * longer resolves. phase_ must be right before routines run, because end-of-frame waits are dated
 * by it.
 */
#include "engine/core/RoutineScheduler.h"

#include "engine/core/Clock.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

bool RoutineHandle::IsRunning() const
{
    return scheduler_ && scheduler_->IsRunning(*this);
}

RoutineScheduler::RoutineScheduler(const Clock& clock) : clock_(clock) {}

RoutineScheduler::~RoutineScheduler()
{
    Clear();
}

RoutineScheduler::Entry* RoutineScheduler::Resolve(const RoutineHandle& handle) const
{
    if (handle.scheduler_ != this || handle.index_ >= entries_.size()) return nullptr;
    Entry* e = entries_[handle.index_].get();
    // A slot is reused after its routine ends, and the generation tells the two apart: a handle
    // made at generation 1 fails once Finish has moved the slot to 2.
    return e->used && e->generation == handle.generation_ ? e : nullptr;
}

RoutineHandle RoutineScheduler::HandleOf(std::uint32_t index) const
{
    return RoutineHandle(const_cast<RoutineScheduler*>(this), index, entries_[index]->generation);
}

bool RoutineScheduler::IsRunning(const RoutineHandle& handle) const
{
    const Entry* e = Resolve(handle);
    return e && !e->stopRequested;
}

RoutineHandle RoutineScheduler::Start(Component* owner, Routine routine)
{
    if (!routine.Valid() || routine.Done())
    {
        Log::Error("StartRoutine: the routine is empty or has already finished");
        return {};
    }
    if (owner && !owner->IsActiveAndEnabled())
    {
        Log::Error("StartRoutine refused on '{0}' ({1}): the component is not active and enabled",
                   owner->gameObject().name(), owner->typeInfo().name);
        return {};
    }
    std::uint32_t index;
    if (!free_.empty())
    {
        index = free_.back();
        free_.pop_back();
    }
    else
    {
        index = static_cast<std::uint32_t>(entries_.size());
        entries_.push_back(std::make_unique<Entry>());
    }
    // Entries are held by pointer, so this reference and the &e.root kept in the stack stay valid
    // when a routine started during Advance grows entries_.
    Entry& e = *entries_[index];
    e.used = true;
    e.owner = owner;
    e.root = std::move(routine);
    e.stack.clear();
    e.stack.push_back({&e.root, clock_.frameCount(), 0, 0, 0, false});
    ++running_;
    RoutineHandle handle = HandleOf(index);
    order_.push_back(handle);
    // Listed with the owner before the first step, so a StopAll from inside that step finds it.
    if (owner) owner->routines_.push_back(handle);
    // A routine that ends in this first step has freed its slot by the return, so the caller's
    // handle is no longer running.
    Advance(index);
    return handle;
}

void RoutineScheduler::Stop(const RoutineHandle& handle)
{
    Entry* e = Resolve(handle);
    if (!e) return;
    // A coroutine cannot be destroyed while its body is executing.
    if (e->stepping)
    {
        e->stopRequested = true; // takes effect when it suspends
        return;
    }
    Finish(handle.index_, true);
}

void RoutineScheduler::StopAll(Component* owner)
{
    if (owner->routines_.empty()) return;
    // Finish erases from the owner's list, so the loop walks a copy.
    std::vector<RoutineHandle> handles = owner->routines_;
    for (const RoutineHandle& h : handles)
        Stop(h);
}

void RoutineScheduler::Clear()
{
    // A routine in the middle of a step is left out, since its coroutine frame is still in use.
    for (std::uint32_t i = 0; i < entries_.size(); ++i)
        if (entries_[i]->used && !entries_[i]->stepping) Finish(i, true);
    Compact();
}

bool RoutineScheduler::BeginWait(std::uint32_t index)
{
    Entry& e = *entries_[index];
    Level& level = e.stack.back();
    const WaitStep& w = level.routine->Current();
    level.waitFrame = clock_.frameCount();
    level.waitTime = clock_.time();
    level.waitRealTime = clock_.unscaledTime();
    level.childDone = false;
    switch (w.kind)
    {
    case WaitStep::Kind::Frame:
        return false;
    case WaitStep::Kind::Seconds:
    case WaitStep::Kind::RealSeconds:
        if (std::isnan(w.seconds)) Log::Warning("A routine waits for NaN seconds: it will never resume");
        return false;
    case WaitStep::Kind::EndOfFrame:
        endOfFrameWaits_ = true;
        // Begun in frame 5's update, the wait is for the end of frame 5; begun in frame 5's
        // end-of-frame step or after it, for frame 6.
        level.endOfFrameFrame = phase_ == Phase::EndOfFrame || phase_ == Phase::AfterEndOfFrame
                                    ? clock_.frameCount() + 1
                                    : clock_.frameCount();
        return false;
    case WaitStep::Kind::Predicate:
    case WaitStep::Kind::Custom:
        return Ready(level, true);
    case WaitStep::Kind::Nested:
        if (!w.nested || w.nested->Done())
        {
            level.childDone = true; // nothing to run: resume next frame
            return false;
        }
        // The push may reallocate the stack, so level must not be used after it. Returning true
        // makes Advance step the child at once.
        e.stack.push_back({w.nested, clock_.frameCount(), 0, 0, 0, false});
        return true;
    case WaitStep::Kind::Handle:
        if (Entry* target = Resolve(w.handle); target && target != &e)
        {
            // Finish on the target sets childDone here or stops this routine; until then Ready
            // keeps answering false.
            target->waiters.push_back(HandleOf(index));
            return false;
        }
        return true; // finished, stopped or empty: nothing to wait for
    }
    return false;
}

namespace
{
// The game's test of a predicate or custom wait, apart from the cheap kinds the step checks inline.
[[gnu::noinline]] bool Tested(const WaitStep& w, Routine& routine)
{
    try
    {
        if (w.kind == WaitStep::Kind::Predicate) return !w.predicate || w.predicate();
        return !w.custom || !w.custom->KeepWaiting();
    }
    catch (...)
    {
        // The wait counts as over, so that the next step delivers the exception at the await.
        routine.ThrowIntoAwait(std::current_exception());
        return true;
    }
}
} // namespace

bool RoutineScheduler::Ready(Level& level, bool atReach)
{
    // Except at the moment it is reached, a wait is not tested before the next frame: zero seconds
    // begun in frame 1 end in frame 2.
    if (!atReach && level.waitFrame >= clock_.frameCount()) return false;
    if (level.childDone) return true;
    const WaitStep& w = level.routine->Current();
    switch (w.kind)
    {
    case WaitStep::Kind::Frame:
        return true;
    case WaitStep::Kind::Seconds:
        return clock_.time() - level.waitTime >= w.seconds;
    case WaitStep::Kind::RealSeconds:
        return clock_.unscaledTime() - level.waitRealTime >= w.seconds;
    case WaitStep::Kind::Predicate:
    case WaitStep::Kind::Custom:
        return Tested(w, *level.routine);
    case WaitStep::Kind::EndOfFrame:
    case WaitStep::Kind::Nested:
    case WaitStep::Kind::Handle:
        return false;
    }
    return false;
}

void RoutineScheduler::Advance(std::uint32_t index)
{
    Entry& e = *entries_[index];
    if (e.stepping) return;
    e.stepping = true;
    while (true)
    {
        Routine* top = e.stack.back().routine;
        bool more = false;
        std::exception_ptr error;
        try
        {
            more = top->Step();
        }
        catch (...)
        {
            error = std::current_exception();
        }
        // A stop requested during the step wins over its outcome: the routine ends as stopped even
        // if it just returned.
        if (e.stopRequested) break;
        if (error || !more)
        {
            if (e.stack.size() == 1)
            {
                if (error) Log::Exception(error, "Routine ended by an uncaught exception");
                e.stepping = false;
                Finish(index, false);
                return;
            }
            e.stack.pop_back();
            Level& parent = e.stack.back();
            if (error) parent.routine->ThrowIntoAwait(error);
            // A child that began and ended in frame 1 leaves the parent waiting until frame 2. If
            // it ends in frame 2 instead, the next turn of the loop steps the parent right away.
            if (parent.waitFrame == clock_.frameCount())
            {
                parent.childDone = true; // never resumed in the frame it began waiting
                break;
            }
            continue;
        }
        bool again = BeginWait(index);
        // The predicate just tested may itself have stopped this routine.
        if (e.stopRequested || !again) break;
    }
    e.stepping = false;
    if (e.stopRequested) Finish(index, true);
}

void RoutineScheduler::Finish(std::uint32_t index, bool stopped)
{
    Entry& e = *entries_[index];
    if (!e.used) return;
    RoutineHandle self = HandleOf(index);
    // The owner must outlive its routines, as its list is edited here.
    if (e.owner)
    {
        auto& list = e.owner->routines_;
        list.erase(std::remove(list.begin(), list.end(), self), list.end());
    }
    std::vector<RoutineHandle> waiters = std::move(e.waiters);
    e.waiters.clear();
    e.stack.clear();
    // The slot is released and its generation raised before the coroutine is destroyed, because
    // destructors in its frame may call back into the scheduler; e may by then belong to a new
    // routine.
    Routine ended = std::move(e.root);
    e.used = false;
    e.stopRequested = false;
    e.stepping = false;
    e.owner = nullptr;
    ++e.generation;
    free_.push_back(index);
    --running_;
    orderDirty_ = true;
    ended = Routine(); // the frame (and any nested children in it) is destroyed here

    for (const RoutineHandle& w : waiters)
    {
        Entry* waiter = Resolve(w);
        if (!waiter) continue;
        if (stopped)
        {
            Stop(w); // a routine stopped from outside ends the one waiting on it
            continue;
        }
        Level& level = waiter->stack.back();
        level.childDone = true;
        // A waiter that began waiting in an earlier frame runs on now; one from this frame is left
        // for a later routine step.
        if (!waiter->stepping && level.waitFrame < clock_.frameCount()) Advance(w.index_);
    }
}

// The handle comes by value because stepping a routine may start another and reallocate order_.
void RoutineScheduler::Examine(RoutineHandle handle, bool endOfFrame)
{
    Entry* e = Resolve(handle);
    if (!e || e->stepping || e->stopRequested) return;
    Level& top = e->stack.back();
    bool isEndOfFrame = !top.childDone && top.routine->Current().kind == WaitStep::Kind::EndOfFrame;
    if (endOfFrame)
    {
        if (isEndOfFrame && top.endOfFrameFrame <= clock_.frameCount()) Advance(handle.index_);
        return;
    }
    if (!isEndOfFrame && Ready(top, false)) Advance(handle.index_);
}

// Finish marks the order dirty instead of erasing, so that the index loops over order_ keep their
// places; dead handles go here in one pass.
void RoutineScheduler::Compact()
{
    if (!orderDirty_) return;
    orderDirty_ = false;
    order_.erase(
        std::remove_if(order_.begin(), order_.end(), [&](const RoutineHandle& h) { return !Resolve(h); }),
        order_.end());
}

void RoutineScheduler::RunRoutines()
{
    Phase previous = phase_;
    phase_ = Phase::RoutineStep;
    // Routines started during this step began their waits this frame: not examined until the next.
    std::size_t count = order_.size();
    for (std::size_t i = 0; i < count; ++i)
        Examine(order_[i], false);
    Compact();
    phase_ = previous;
}

void RoutineScheduler::RunEndOfFrameWaits()
{
    phase_ = Phase::EndOfFrame;
    if (endOfFrameWaits_)
    {
        std::size_t count = order_.size();
        for (std::size_t i = 0; i < count; ++i)
            Examine(order_[i], true);
        // Still set while one waits on: begun in this step, or not stepped (a stop under way).
        endOfFrameWaits_ =
            std::any_of(order_.begin(), order_.end(),
                        [this](const RoutineHandle& h)
                        {
                            const Entry* e = Resolve(h);
                            return e && !e->stack.empty() && !e->stack.back().childDone &&
                                   e->stack.back().routine->Current().kind == WaitStep::Kind::EndOfFrame;
                        });
    }
    Compact();
}

} // namespace Engine
