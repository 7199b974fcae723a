#pragma once
// The one clock. Every time the game reads (frame deltas, scaled and unscaled time, real time,
// UTC, delays) derives from the simulated time the frame loop advances, so a run is repeatable.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

namespace Engine
{

class Clock
{
public:
    Clock() = default;
    ~Clock();
    Clock(const Clock&) = default;
    Clock& operator=(const Clock&) = default;

    // The clock of the running frame loop, for code with no other way to it (delays).
    static Clock* Current();
    static void SetCurrent(Clock* clock);

    // Fixes this frame's values; a time-scale change made during the previous frame applies now.
    void BeginFrame(double unscaledDelta)
    {
        // One test for negative, NaN and infinite deltas (NaN fails every comparison).
        if (!(unscaledDelta >= 0 && unscaledDelta <= std::numeric_limits<double>::max())) [[unlikely]]
            unscaledDelta = 0;
        frameTimeScale_ = pendingTimeScale_;
        unscaledDeltaTime_ = unscaledDelta;
        deltaTime_ = unscaledDelta * frameTimeScale_;
        unscaledTime_ += unscaledDeltaTime_;
        time_ += deltaTime_;
        ++frameCount_;
    }

    double deltaTime() const { return deltaTime_; }
    double unscaledDeltaTime() const { return unscaledDeltaTime_; }
    double time() const { return time_; }
    double unscaledTime() const { return unscaledTime_; }
    // Real time since start; in simulation it is the unscaled time.
    double realtimeSinceStartup() const { return unscaledTime_; }
    std::int64_t frameCount() const { return frameCount_; }

    float timeScale() const { return pendingTimeScale_; }
    float frameTimeScale() const { return frameTimeScale_; }
    void SetTimeScale(float scale);

    double fixedDeltaTime() const { return fixedDeltaTime_; }
    void SetFixedDeltaTime(double dt) { fixedDeltaTime_ = dt; }

    // Unix milliseconds of simulated time 0; the UTC clock is this plus unscaled time.
    void SetUtcEpochMillis(std::int64_t millis) { epochMillis_ = millis; }
    std::int64_t utcEpochMillis() const { return epochMillis_; }
    std::chrono::system_clock::time_point UtcNow() const;

private:
    double deltaTime_ = 0;
    double unscaledDeltaTime_ = 0;
    double time_ = 0;
    double unscaledTime_ = 0;
    std::int64_t frameCount_ = 0;
    float pendingTimeScale_ = 1;
    float frameTimeScale_ = 1;
    double fixedDeltaTime_ = 0.02;
    std::int64_t epochMillis_ = 1767225600000; // 2026-01-01T00:00:00Z
};

} // namespace Engine
