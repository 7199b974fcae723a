#pragma once
// A haptics device that feels nothing and writes down every call with the frame and the unscaled
// time it came at; the device of tests and headless runs.

#include "engine/platform/IHapticsDevice.h"

#include <cstdint>
#include <vector>

namespace Engine
{

class Clock;

struct HapticRecord
{
    enum class Kind
    {
        Transient,
        Continuous,
        Stop
    };
    Kind kind = Kind::Transient;
    float intensity = 0;
    float sharpness = 0;
    double duration = 0; // continuous only
    std::int64_t frame = 0;
    double unscaledTime = 0;
    friend bool operator==(const HapticRecord&, const HapticRecord&) = default;
};

class RecordingHapticsDevice : public IHapticsDevice
{
public:
    // The clock must outlive the device (a world's clock for the world's Haptics service).
    explicit RecordingHapticsDevice(const Clock& clock) : clock_(&clock) {}

    void PlayTransient(float intensity, float sharpness) override;
    void PlayContinuous(float intensity, float sharpness, double duration) override;
    void StopContinuous() override;

    const std::vector<HapticRecord>& records() const { return records_; }
    void Clear() { records_.clear(); }

private:
    void Add(HapticRecord::Kind kind, float intensity, float sharpness, double duration);
    const Clock* clock_;
    std::vector<HapticRecord> records_;
};

} // namespace Engine
