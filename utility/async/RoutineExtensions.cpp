#include "utility/async/RoutineExtensions.h"

#include "engine/core/Clock.h"
#include "engine/core/World.h"

namespace Norvale::Utility
{
namespace
{

Engine::Routine CallbackAfterOperation_CR(Engine::WaitStep wait, RoutineExtensions::Callback callback)
{
    switch (wait.kind)
    {
    case Engine::WaitStep::Kind::Seconds:
        co_await Engine::WaitSeconds(wait.seconds);
        break;
    case Engine::WaitStep::Kind::RealSeconds:
        co_await Engine::WaitRealSeconds(wait.seconds);
        break;
    case Engine::WaitStep::Kind::EndOfFrame:
        co_await Engine::WaitEndOfFrame();
        break;
    case Engine::WaitStep::Kind::Predicate:
        co_await Engine::WaitUntil(wait.predicate);
        break;
    default:
        co_await Engine::WaitFrame();
        break;
    }
    if (callback) callback();
}

Engine::Routine WaitForConditionOrTime_CR(const Engine::Clock& clock, std::function<bool()> condition,
                                          float maxDuration, bool useRealtime,
                                          RoutineExtensions::Callback callback)
{
    double timer = 0;
    while (timer < maxDuration && !condition())
    {
        co_await Engine::WaitFrame();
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
    Engine::WaitStep wait(
        _useRealtime ? Engine::WaitStep::Kind::RealSeconds : Engine::WaitStep::Kind::Seconds, _duration);
    return _behaviour.StartRoutine(CallbackAfterOperation_CR(wait, std::move(_callback)));
}

Engine::RoutineHandle RoutineExtensions::ExecuteAtEndOfFrame(Engine::Component& _behaviour,
                                                             Callback _callback)
{
    return _behaviour.StartRoutine(CallbackAfterOperation_CR(
        Engine::WaitStep(Engine::WaitStep::Kind::EndOfFrame), std::move(_callback)));
}

Engine::RoutineHandle RoutineExtensions::ExecuteAfterFrames(Engine::Component& _behaviour, int _frames,
                                                            Callback _callback)
{
    Engine::WaitStep wait(Engine::WaitStep::Kind::Predicate);
    wait.predicate = [counter = 0, _frames]() mutable
    {
        const bool reached = counter >= _frames;
        ++counter;
        return reached;
    };
    return _behaviour.StartRoutine(CallbackAfterOperation_CR(std::move(wait), std::move(_callback)));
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
