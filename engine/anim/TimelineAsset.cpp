#include "engine/anim/TimelineAsset.h"

#include "engine/core/Log.h"
#include "engine/data/AssetTypeRegistry.h"
#include "engine/data/FieldReader.h"

#include <cmath>
#include <cstring>
#include <iterator>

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

using Json::Detail::JsonTextParser;

// The members of an object as they come, each taken only when it is the one asked for next, so
// members are read in field order as the general streamed read reads them. Anything else (a name
// out of order, repeated or naming no field, a missing colon) leaves members pending or the
// object broken, and the reader answers unsuited.
class Members
{
public:
    explicit Members(JsonTextParser& in) : in_(in) {}

    bool Begin() { return in_.BeginMembers(pending_, key_); }
    // True, with its name and colon taken, when the next member is `name`.
    template <std::size_t N> bool At(const char (&name)[N])
    {
        constexpr std::size_t length = N - 1;
        if (!pending_ || !key_ || static_cast<std::size_t>(in_.TextEnd() - key_) <= length ||
            std::memcmp(key_, name, length) != 0 || key_[length] != '"')
            return false;
        if (in_.TakeName(length)) return true;
        broken_ = true;
        pending_ = false;
        return false;
    }
    // After a member's value: on to the next one, or past the closing brace.
    bool Next()
    {
        if (!in_.NextMember(pending_)) return false;
        key_ = pending_ ? in_.NameStart() : nullptr;
        return true;
    }
    // Every member taken and the object closed.
    bool Done() const { return !pending_ && !broken_; }

private:
    JsonTextParser& in_;
    const char* key_ = nullptr;
    bool pending_ = false;
    bool broken_ = false;
};

template <class F> bool ReadScalar(JsonTextParser& in, F& field)
{
    return Detail::ReadScalarText(in, field);
}

bool ReadString(JsonTextParser& in, std::string& field)
{
    std::string_view text;
    std::string scratch; // only for a string with escapes
    if (in.Peek() != '"' || !in.StringView(text, scratch)) return false;
    // Built at its size and moved in: the field is a fresh one, and assigning would grow it.
    field = std::string(text);
    return true;
}

bool ReadCaption(JsonTextParser& in, Caption& caption)
{
    Members m(in);
    if (!m.Begin()) return false;
    if (m.At("start") && !(ReadScalar(in, caption.start) && m.Next())) return false;
    if (m.At("end") && !(ReadScalar(in, caption.end) && m.Next())) return false;
    if (m.At("key") && !(ReadString(in, caption.key) && m.Next())) return false;
    if (m.At("text") && !(ReadString(in, caption.text) && m.Next())) return false;
    return m.Done();
}

// Read into a list kept for the next timeline, then moved into the asset at its count, so the
// asset's list is allocated once.
bool ReadCaptions(JsonTextParser& in, std::vector<Caption>& captions)
{
    static thread_local std::vector<Caption> kept;
    std::vector<Caption> list = std::move(kept);
    list.clear();
    bool empty = false;
    bool more = false;
    if (!in.BeginArray(empty)) return false;
    for (more = !empty; more;)
        if (!ReadCaption(in, list.emplace_back()) || !in.NextElement(more)) return false;
    captions.assign(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    list.clear();
    if (list.capacity() <= Detail::kKeptListCapacity) kept = std::move(list);
    return true;
}

} // namespace

Detail::StreamedRead ReadStreamedFields(JsonTextParser& in, TimelineAsset& asset, FieldReadContext& ctx)
{
    using Detail::StreamedRead;
    // Tracks, signals and audio cues are read by the general reader, member by member as it would.
    const std::size_t before = ctx.problems->total();
    Members m(in);
    const bool read =
        m.Begin() && !(m.At("duration") && !(ReadScalar(in, asset.duration) && m.Next())) &&
        !(m.At("tracks") && !(Detail::ReadValueText(in, asset.tracks, ctx) && m.Next())) &&
        !(m.At("signals") && !(Detail::ReadValueText(in, asset.signals, ctx) && m.Next())) &&
        !(m.At("captions") && !(ReadCaptions(in, asset.captions) && m.Next())) &&
        !(m.At("audioCues") && !(Detail::ReadValueText(in, asset.audioCues, ctx) && m.Next())) && m.Done();
    if (!read || ctx.problems->total() != before || !asset.Validate().empty()) return StreamedRead::unsuited;
    return StreamedRead::read;
}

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
