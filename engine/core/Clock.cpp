/*
 * Holds the shared pointer to the current clock, the checked time-scale setter and the UTC
 * conversion.
 */
#include "engine/core/Clock.h"

#include "engine/core/Log.h"

#include <cmath>

namespace Engine
{
namespace
{
Clock* gCurrent = nullptr;
}

Clock::~Clock()
{
    if (gCurrent == this) gCurrent = nullptr;
}

Clock* Clock::Current()
{
    return gCurrent;
}

void Clock::SetCurrent(Clock* clock)
{
    gCurrent = clock;
}

void Clock::SetTimeScale(float scale)
{
    // Negated so that NaN, which fails every comparison, is rejected too.
    if (!(scale >= 0) || !std::isfinite(scale))
    {
        Log::Error("Time scale must be a finite value >= 0, got {0}; keeping {1}", scale, pendingTimeScale_);
        return;
    }
    pendingTimeScale_ = scale;
}

std::chrono::system_clock::time_point Clock::UtcNow() const
{
    // Rounds to the nearest millisecond: 1.2346 s adds 1235.
    auto millis = epochMillis_ + static_cast<std::int64_t>(std::llround(unscaledTime_ * 1000.0));
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(millis));
}

} // namespace Engine
