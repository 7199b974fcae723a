#pragma once
// Timeline data: a duration, tracks that drive bound targets, and markers (signals, captions,
// audio cues) raised as the playhead crosses them. An asset is plain data shared by every
// director that plays it; the targets and the signal callbacks belong to the director
// (PlayableDirector), so one asset can play on several directors with different targets.
//
// Tracks are bound by name: every track with the name a director binds drives that object.
// An asset must not change while a director holds it; directors take it as shared const data.
//
// Authored as an asset file ("Engine.TimelineAsset"), checked by Validate when it is read:
//
//     {"type": "Engine.TimelineAsset", "fields": {"duration": 0.5,
//      "tracks": [{"kind": 0, "name": "Logo", "ranges": [{"start": 0, "end": 0.25}]}],
//      "signals": [{"time": 0.5, "name": "done"}]}}

#include "engine/core/Math.h"
#include "engine/data/SettingsAsset.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace Engine
{

namespace Json::Detail
{
class JsonTextParser;
}
struct FieldReadContext;
namespace Detail
{
enum class StreamedRead;
}

// An asset that cannot be played as authored; thrown when it is handed to a director.
class TimelineError : public std::invalid_argument
{
public:
    using std::invalid_argument::invalid_argument;
};

enum class TrackKind : std::int32_t
{
    Activation = 0, // the target is active inside its ranges, inactive outside them
    Position = 1,   // the target's local position, from vectorKeys
    Scale = 2,      // the target's local scale, from vectorKeys
    Alpha = 3,      // the alpha of the target's IAlphaTarget component, from floatKeys
};

// [start, end) in seconds. A range that reaches the end of the timeline also covers the end
// itself, so the frame at the duration shows what the moment before it showed.
struct TimeRange
{
    double start = 0;
    double end = 0;
    template <class V> void Fields(V& v)
    {
        v("start", start);
        v("end", end);
    }
};

struct VectorKey
{
    double time = 0;
    Vec3 value;
    template <class V> void Fields(V& v)
    {
        v("time", time);
        v("value", value);
    }
};

struct FloatKey
{
    double time = 0;
    float value = 0;
    template <class V> void Fields(V& v)
    {
        v("time", time);
        v("value", value);
    }
};

// Keys in time order; values between two keys are linear, before the first and after the last
// they hold the first and last value. A track without keys drives nothing.
struct TimelineTrack
{
    TrackKind kind = TrackKind::Activation;
    std::string name;
    std::vector<TimeRange> ranges;
    std::vector<VectorKey> vectorKeys;
    std::vector<FloatKey> floatKeys;
    template <class V> void Fields(V& v)
    {
        v("kind", kind);
        v("name", name);
        v("ranges", ranges);
        v("vectorKeys", vectorKeys);
        v("floatKeys", floatKeys);
    }
};

struct TimelineSignal
{
    double time = 0;
    std::string name;
    template <class V> void Fields(V& v)
    {
        v("time", time);
        v("name", name);
    }
};

// A line shown from start to end: a localisation key, or a literal text when the key is empty.
struct Caption
{
    double start = 0;
    double end = 0;
    std::string key;
    std::string text;
    bool IsLocalised() const { return !key.empty(); }
    template <class V> void Fields(V& v)
    {
        v("start", start);
        v("end", end);
        v("key", key);
        v("text", text);
    }
};

struct AudioCue
{
    double time = 0;
    std::string clip;
    float volume = 1;
    template <class V> void Fields(V& v)
    {
        v("time", time);
        v("clip", clip);
        v("volume", volume);
    }
};

struct TimelineAsset : SettingsAsset
{
    double duration = 0;
    std::vector<TimelineTrack> tracks;
    std::vector<TimelineSignal> signals;
    std::vector<Caption> captions;
    std::vector<AudioCue> audioCues;

    // Empty when the asset can be played; otherwise what is wrong, naming the item.
    std::string Validate() const;

    template <class V> void Fields(V& v)
    {
        SettingsAsset::Fields(v);
        v("duration", duration);
        v("tracks", tracks);
        v("signals", signals);
        v("captions", captions);
        v("audioCues", audioCues);
    }
};

// A timeline file's "fields" object read from its text as its members come, for the asset types'
// straight read (AssetTypeRegistry.h): every part scene loads a dozen timelines, mostly a duration
// and captions, which are read here in one step each instead of through the general per-field
// reader. Read only when that general streamed read reads the same values; anything else answers
// unsuited, and the file is read the general way.
Detail::StreamedRead ReadStreamedFields(Json::Detail::JsonTextParser& in, TimelineAsset& asset,
                                        FieldReadContext& ctx);

} // namespace Engine
