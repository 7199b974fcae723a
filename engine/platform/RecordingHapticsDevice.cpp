/*
 * Stores haptic calls in a bounded list stamped by the clock, then forwards them to the outbox if
 * there is one. Add runs first in each call, so the list fills the same way without an outbox.
 * Transient lines reuse their formatted numbers while the strengths repeat.
 */
#include "engine/platform/RecordingHapticsDevice.h"

#include "engine/core/Clock.h"
#include "engine/platform/Outbox.h"

#include <bit>

namespace Engine
{

RecordingHapticsDevice::RecordingHapticsDevice(const Clock& clock, Outbox* outbox)
    : clock_(&clock), outbox_(outbox)
{
    // Sized once: recording a call on the frame path allocates nothing here.
    records_.reserve(kKept);
}

void RecordingHapticsDevice::Add(HapticRecord::Kind kind, float intensity, float sharpness, double duration)
{
    // Dropping the oldest before adding keeps the size within the reserved capacity: call 257
    // pushes out call 1, and the order stays oldest first.
    if (records_.size() == kKept) records_.erase(records_.begin());
    records_.push_back({kind, intensity, sharpness, duration, clock_->frameCount(), clock_->unscaledTime()});
}

void RecordingHapticsDevice::PlayTransient(float intensity, float sharpness)
{
    Add(HapticRecord::Kind::Transient, intensity, sharpness, 0);
    if (!outbox_) return;
    // Compared as bits, not as floats: a repeated NaN still matches itself, and -0.0 is told apart
    // from 0.0.
    const auto intensityBits = std::bit_cast<std::uint32_t>(intensity);
    const auto sharpnessBits = std::bit_cast<std::uint32_t>(sharpness);
    // The empty test covers the first call, as the stored bits start at 0 and would match a tap of
    // strength 0, 0 before there is any text.
    if (transientMembers_.empty() || intensityBits != transientIntensityBits_ ||
        sharpnessBits != transientSharpnessBits_)
    {
        transientMembers_ = OutboxLine::MemberText("intensity", intensity) + ',' +
                            OutboxLine::MemberText("sharpness", sharpness);
        transientIntensityBits_ = intensityBits;
        transientSharpnessBits_ = sharpnessBits;
    }
    outbox_->Call("PlayTransient").Members(transientMembers_);
}

void RecordingHapticsDevice::PlayContinuous(float intensity, float sharpness, double duration)
{
    Add(HapticRecord::Kind::Continuous, intensity, sharpness, duration);
    if (outbox_)
        outbox_->Call("PlayContinuous")
            .Key("intensity")
            .Number(intensity)
            .Key("sharpness")
            .Number(sharpness)
            .Key("duration")
            .Number(duration);
}

void RecordingHapticsDevice::StopContinuous()
{
    Add(HapticRecord::Kind::Stop, 0, 0, 0);
    if (outbox_) outbox_->Call("StopContinuous");
}

} // namespace Engine
