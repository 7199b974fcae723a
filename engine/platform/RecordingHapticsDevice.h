#pragma once
// A haptics device that feels nothing and writes down every call with the frame and the unscaled
// time it came at; the device of tests and headless runs.
//
// Every call also goes, as one line, to the outbox given (the world's "haptics" outbox for the
// Haptics service, so a run leaves sent/haptics.jsonl): {"call":"PlayTransient","t":..,
// "intensity":..,"sharpness":..}, "PlayContinuous" with its "duration" as well, and
// "StopContinuous". In memory only the last kKept calls stay, so a long run does not grow.

#include "engine/platform/IHapticsDevice.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Engine
{

class Clock;
class Outbox;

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
    static constexpr std::size_t kKept = 256;

    // The clock, and the outbox when there is one, must outlive the device (a world's clock and
    // outbox for the world's Haptics service).
    explicit RecordingHapticsDevice(const Clock& clock, Outbox* outbox = nullptr);

    void PlayTransient(float intensity, float sharpness) override;
    void PlayContinuous(float intensity, float sharpness, double duration) override;
    void StopContinuous() override;

    // The last kKept calls, oldest first.
    const std::vector<HapticRecord>& records() const { return records_; }
    void Clear() { records_.clear(); }

private:
    void Add(HapticRecord::Kind kind, float intensity, float sharpness, double duration);
    const Clock* clock_;
    Outbox* outbox_;
    std::vector<HapticRecord> records_;
    // The members of the last transient line: a button taps with the same strength each time, so
    // its numbers are printed once.
    std::string transientMembers_;
    std::uint32_t transientIntensityBits_ = 0, transientSharpnessBits_ = 0;
};

} // namespace Engine
