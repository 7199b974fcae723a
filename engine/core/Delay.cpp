#include "engine/core/Delay.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

#include <cmath>

namespace Engine
{

Task<void> Delay(double seconds)
{
    MainThreadQueue* queue = MainThreadQueue::Current();
    const Clock* clock = Clock::Current();
    if (!queue || !clock)
        return Task<void>::FromException(std::make_exception_ptr(
            std::logic_error("Delay needs the frame loop's clock and main-thread queue to be current")));

    auto state = std::make_shared<Detail::TaskState<void>>();
    if (std::isnan(seconds))
    {
        Log::Warning("Delay of NaN seconds never completes");
        return Task<void>(state);
    }
    if (std::isinf(seconds) && seconds > 0) return Task<void>(state);

    // The timer fires inside the work step, so awaiters resume in this very step rather than being
    // posted on to the next frame's.
    auto complete = [state] { state->TrySetResult(Detail::Dispatch::RunHere); };
    if (seconds <= 0)
        queue->Post(std::move(complete));
    else
        queue->PostAt(clock->unscaledTime() + seconds, std::move(complete));
    return Task<void>(state);
}

} // namespace Engine
