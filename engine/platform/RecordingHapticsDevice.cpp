#include "engine/platform/RecordingHapticsDevice.h"

#include "engine/core/Clock.h"

namespace Engine
{

void RecordingHapticsDevice::Add(HapticRecord::Kind kind, float intensity, float sharpness, double duration)
{
    records_.push_back({kind, intensity, sharpness, duration, clock_->frameCount(), clock_->unscaledTime()});
}

void RecordingHapticsDevice::PlayTransient(float intensity, float sharpness)
{
    Add(HapticRecord::Kind::Transient, intensity, sharpness, 0);
}

void RecordingHapticsDevice::PlayContinuous(float intensity, float sharpness, double duration)
{
    Add(HapticRecord::Kind::Continuous, intensity, sharpness, duration);
}

void RecordingHapticsDevice::StopContinuous()
{
    Add(HapticRecord::Kind::Stop, 0, 0, 0);
}

} // namespace Engine
