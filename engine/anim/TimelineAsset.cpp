#include "engine/anim/TimelineAsset.h"

#include "engine/core/Log.h"
#include "engine/data/AssetTypeRegistry.h"

#include <cmath>

namespace Engine
{
namespace
{

bool Finite(double t)
{
    return std::isfinite(t);
}

template <class Key> std::string CheckKeys(const std::vector<Key>& keys, const TimelineTrack& track)
{
    for (std::size_t k = 0; k < keys.size(); ++k)
    {
        if (!Finite(keys[k].time))
            return Log::Format("track '{0}': key {1} has no finite time", track.name, k);
        if (k > 0 && keys[k].time < keys[k - 1].time)
            return Log::Format("track '{0}': key {1} at {2} s comes before key {3} at {4} s", track.name, k,
                               keys[k].time, k - 1, keys[k - 1].time);
    }
    return {};
}

} // namespace

TOKIS_ASSET(TimelineAsset, "Engine.TimelineAsset");

std::string TimelineAsset::Validate() const
{
    if (!Finite(duration) || duration < 0)
        return Log::Format("the duration must be a finite number of seconds >= 0, got {0}", duration);
    for (const TimelineTrack& track : tracks)
    {
        for (const TimeRange& r : track.ranges)
            if (!Finite(r.start) || !Finite(r.end) || r.end < r.start)
                return Log::Format(
                    "track '{0}': the range [{1}, {2}) is not a finite range with end >= start", track.name,
                    r.start, r.end);
        if (std::string error = CheckKeys(track.vectorKeys, track); !error.empty()) return error;
        if (std::string error = CheckKeys(track.floatKeys, track); !error.empty()) return error;
    }
    auto inside = [this](double t) { return Finite(t) && t >= 0 && t <= duration; };
    for (const TimelineSignal& s : signals)
        if (!inside(s.time))
            return Log::Format("signal '{0}' at {1} s lies outside [0, {2}]", s.name, s.time, duration);
    for (const Caption& c : captions)
        if (!inside(c.start) || !Finite(c.end) || c.end < c.start)
            return Log::Format("caption '{0}' [{1}, {2}) must start inside [0, {3}] and end after its start",
                               c.IsLocalised() ? c.key : c.text, c.start, c.end, duration);
    for (const AudioCue& a : audioCues)
        if (!inside(a.time))
            return Log::Format("audio cue '{0}' at {1} s lies outside [0, {2}]", a.clip, a.time, duration);
    return {};
}

} // namespace Engine
