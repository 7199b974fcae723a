#pragma once
// The platform's haptic feedback for one world: one-shot pulses and continuous patterns, passed to
// an IHapticsDevice after their values are checked. The device starts as a RecordingHapticsDevice
// on the world's clock, writing to the world's "haptics" outbox (sent/haptics.jsonl). Gating (a player's switch, spacing between pulses) is the caller's: every
// call that passes the checks reaches the device, a stop included.
//
// Checks: a NaN or infinite value, or a duration <= 0, logs an error and plays nothing; an
// intensity or sharpness outside [0, 1] is clamped with a warning. A continuous pattern runs for
// its duration in real (unscaled) time unless stopped or replaced by the next one.

#include "engine/platform/IHapticsDevice.h"

#include <memory>

namespace Engine
{

class RecordingHapticsDevice;
class World;

class Haptics
{
public:
    explicit Haptics(World& world);
    ~Haptics();

    static Haptics& For(World& world);

    void PlayTransient(float intensity, float sharpness);
    void PlayContinuous(float intensity, float sharpness, double duration);
    void Stop();
    // A continuous pattern started, not stopped, and not yet past its duration.
    bool continuousPlaying() const;

    // Null is refused with an error; the old device is kept.
    void SetDevice(std::unique_ptr<IHapticsDevice> device);
    IHapticsDevice& device() const { return *device_; }
    // The device when it is the recording one, else null.
    RecordingHapticsDevice* recording() const;

private:
    bool Check(const char* what, float& intensity, float& sharpness) const;
    World* world_;
    std::unique_ptr<IHapticsDevice> device_;
    bool continuous_ = false;
    double continuousEnd_ = 0; // unscaled time
};

} // namespace Engine
