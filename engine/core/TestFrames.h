#pragma once
// For tests: steps a Clock and a MainThreadQueue the way the frame loop does, 1/64 s a frame, with
// both registered as current. Frame k has unscaled time k/64 (exact in binary), so expected frames
// can be worked out by hand. `updates` stands for the steps before the main-thread work step.

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"

#include <cstdint>
#include <functional>

namespace Engine
{

class TestFrames
{
public:
    static constexpr double kDelta = 1.0 / 64;

    TestFrames()
    {
        Log::SetMainThread();
        MainThreadQueue::SetCurrent(&queue);
        Clock::SetCurrent(&clock);
    }
    ~TestFrames()
    {
        MainThreadQueue::SetCurrent(nullptr);
        Clock::SetCurrent(nullptr);
    }
    TestFrames(const TestFrames&) = delete;
    TestFrames& operator=(const TestFrames&) = delete;

    void Frame(const std::function<void()>& updates = {})
    {
        clock.BeginFrame(kDelta);
        if (updates) updates();
        inWorkStep = true;
        queue.RunPending(clock.unscaledTime());
        inWorkStep = false;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            Frame();
    }
    // 0 before the first frame.
    std::int64_t frame() const { return clock.frameCount(); }

    Clock clock;
    MainThreadQueue queue;
    bool inWorkStep = false;
};

} // namespace Engine
