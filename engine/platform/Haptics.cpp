/*
 * Checks haptic requests, hands them to a replaceable device and keeps its own record of the
 * running pattern. A new Haptics starts with a RecordingHapticsDevice on the world's "haptics"
 * outbox; SetDevice puts another in its place. Whether a pattern is still playing is worked out
 * from the clock, not asked of the device.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/RecordingHapticsDevice.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

Haptics::Haptics(World& world)
    : world_(&world),
      device_(std::make_unique<RecordingHapticsDevice>(world.clock(), &Outboxes::For(world).Get("haptics")))
{
}

Haptics::~Haptics() = default;

Haptics& Haptics::For(World& world)
{
    return world.Service<Haptics>();
}

bool Haptics::Check(const char* what, float& intensity, float& sharpness) const
{
    // Tested before the clamp, which would pass NaN on unchanged.
    if (!std::isfinite(intensity) || !std::isfinite(sharpness))
    {
        Log::Error("Haptic {0} not played: intensity {1} and sharpness {2} must be finite", what, intensity,
                   sharpness);
        return false;
    }
    auto clamp = [what](float& value, const char* name)
    {
        // Values out of range are corrected in the caller's variable: an intensity of 1.5 is
        // played as 1, with a warning.
        if (value >= 0 && value <= 1) return;
        float clamped = std::clamp(value, 0.0f, 1.0f);
        Log::Warning("Haptic {0}: {1} {2} is outside [0, 1]; {3} is used", what, name, value, clamped);
        value = clamped;
    };
    clamp(intensity, "intensity");
    clamp(sharpness, "sharpness");
    return true;
}

void Haptics::PlayTransient(float intensity, float sharpness)
{
    if (Check("pulse", intensity, sharpness)) device_->PlayTransient(intensity, sharpness);
}

void Haptics::PlayContinuous(float intensity, float sharpness, double duration)
{
    // Written as !(duration > 0) so that NaN is refused along with zero and negatives.
    if (!(duration > 0) || !std::isfinite(duration))
    {
        Log::Error("Haptic pattern not played: duration {0} must be a finite number of seconds > 0",
                   duration);
        return;
    }
    if (!Check("pattern", intensity, sharpness)) return;
    device_->PlayContinuous(intensity, sharpness, duration);
    continuous_ = true;
    continuousEnd_ = world_->clock().unscaledTime() + duration;
}

void Haptics::Stop()
{
    device_->StopContinuous();
    continuous_ = false;
}

bool Haptics::continuousPlaying() const
{
    // continuous_ stays set when a pattern runs out, so the end time decides: started at 10 for
    // 0.5 s, it plays up to but not including 10.5.
    return continuous_ && world_->clock().unscaledTime() < continuousEnd_;
}

void Haptics::SetDevice(std::unique_ptr<IHapticsDevice> device)
{
    if (!device)
    {
        Log::Error("Haptics: a null device was refused; the current one stays");
        return;
    }
    device_ = std::move(device);
}

RecordingHapticsDevice* Haptics::recording() const
{
    // Null while a device of another kind is set.
    return dynamic_cast<RecordingHapticsDevice*>(device_.get());
}

} // namespace Engine
