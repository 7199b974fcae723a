#pragma once
// Delay(seconds): a task on the engine clock's unscaled time. It completes, and its awaiters resume,
// in the main-thread work step of the first frame whose unscaled time is >= the current frame's
// unscaled time (Clock::Current()) plus `seconds`. seconds <= 0 completes in the next work step,
// never inside the call; NaN never completes and logs a warning; +infinity never completes.
// Call it on the main thread. With no current clock or main-thread queue the task is faulted with
// std::logic_error.

#include "engine/core/Task.h"

namespace Engine
{

Task<void> Delay(double seconds);

} // namespace Engine
