#pragma once
// Runs a callback later through a short routine on a component the caller gives: after seconds of
// scaled or real time, at the end of the frame, after a number of frames, or once a condition holds
// or a maximum time has passed. The routine belongs to the component: deactivating its object or
// destroying it stops the routine, and the callback never runs. Main thread.

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

#include <functional>

namespace Norvale::Utility
{

class RoutineExtensions final
{
public:
    using Callback = std::function<void()>;

    // A duration of 0 or less runs the callback inside the call and answers an empty handle.
    static Engine::RoutineHandle WaitToExecute(Engine::Component& _behaviour, float _duration,
                                               Callback _callback, bool _useRealtime = false);
    static Engine::RoutineHandle ExecuteAtEndOfFrame(Engine::Component& _behaviour, Callback _callback);
    // The frame-counting predicate holds at its (frames + 1)-th evaluation (its first for 0 or less).
    static Engine::RoutineHandle ExecuteAfterFrames(Engine::Component& _behaviour, int _frames,
                                                    Callback _callback);
    // The time test comes first: once the time is up the condition is not called again. A condition
    // that holds at once, or a maximum of 0 or less, runs the callback inside the call.
    static Engine::RoutineHandle ExecuteOnConditionOrAfterTime(Engine::Component& _behaviour,
                                                               std::function<bool()> _condition,
                                                               float _maxDuration, Callback _callback,
                                                               bool _useRealtime = false);
};

} // namespace Norvale::Utility
