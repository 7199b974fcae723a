/*
 * Wraps a callback in a small coroutine and starts it on the given component, whose handle goes
 * back to the caller. Three of the calls share one coroutine that awaits a single engine wait; the
 * condition-or-time call has its own loop, because it weighs two tests on each frame. Callbacks
 * and conditions are moved into the coroutine's parameters, so they live on in its frame after the
 * call has returned.
 */
#include "utility/async/RoutineExtensions.h"

#include "engine/core/Clock.h"
#include "engine/core/World.h"

namespace Norvale::Utility
{
namespace
{

// Its first step names the wait; when resumed it runs the callback and ends.
template <class Wait>
Engine::Routine CallbackAfterOperation_CR(Wait wait, RoutineExtensions::Callback callback)
{
    co_await std::move(wait);
    if (callback) callback();
}

// The clock is the one parameter held by reference, so it must outlive the routine; the caller
// passes that of the component's own world.
Engine::Routine WaitForConditionOrTime_CR(const Engine::Clock& clock, std::function<bool()> condition,
                                          float maxDuration, bool useRealtime,
                                          RoutineExtensions::Callback callback)
{
    double timer = 0;
    while (timer < maxDuration && !condition())
    {
        co_await Engine::WaitFrame();
        // Read after the wait, so it is the delta of the frame that resumed the routine. With a
        // maximum of 1 and frames of 1/64 s, the 64th addition ends the loop.
        timer += useRealtime ? clock.unscaledDeltaTime() : clock.deltaTime();
    }
    if (callback) callback();
}

} // namespace

Engine::RoutineHandle RoutineExtensions::WaitToExecute(Engine::Component& _behaviour, float _duration,
                                                       Callback _callback, bool _useRealtime)
{
    if (_duration <= 0)
    {
        if (_callback) _callback();
        return {};
    }
    if (_useRealtime)
        return _behaviour.StartRoutine(
            CallbackAfterOperation_CR(Engine::WaitRealSeconds(_duration), std::move(_callback)));
    return _behaviour.StartRoutine(
        CallbackAfterOperation_CR(Engine::WaitSeconds(_duration), std::move(_callback)));
}

Engine::RoutineHandle RoutineExtensions::ExecuteAtEndOfFrame(Engine::Component& _behaviour,
                                                             Callback _callback)
{
    return _behaviour.StartRoutine(CallbackAfterOperation_CR(Engine::WaitEndOfFrame(), std::move(_callback)));
}

Engine::RoutineHandle RoutineExtensions::ExecuteAfterFrames(Engine::Component& _behaviour, int _frames,
                                                            Callback _callback)
{
    // The counter is compared before it is raised. For _frames = 3 the evaluations see 0, 1, 2 and
    // 3, and the fourth one holds; for 0 or a negative number the first one does.
    auto reached = [counter = 0, _frames]() mutable
    {
        const bool done = counter >= _frames;
        ++counter;
        return done;
    };
    return _behaviour.StartRoutine(
        CallbackAfterOperation_CR(Engine::WaitUntil(reached), std::move(_callback)));
}

Engine::RoutineHandle RoutineExtensions::ExecuteOnConditionOrAfterTime(Engine::Component& _behaviour,
                                                                       std::function<bool()> _condition,
                                                                       float _maxDuration, Callback _callback,
                                                                       bool _useRealtime)
{
    return _behaviour.StartRoutine(WaitForConditionOrTime_CR(
        _behaviour.world().clock(), std::move(_condition), _maxDuration, _useRealtime, std::move(_callback)));
}

} // namespace Norvale::Utility
