#pragma once
// Plays a TimelineAsset: owns the playhead, the targets its tracks drive and the callbacks of
// its signals. The timeline system (TimelineSystem) advances it in the frame's timeline step by
// the frame's scaled delta.
//
// The rules it keeps:
// - Play resumes from the current time; it starts from 0 after a stop. Play while playing does
//   nothing, and Play never raises anything. A director played during the timeline step first
//   advances in the next frame's step.
// - Pause keeps the time. Stop on a playing or paused director sets it stopped, raises OnStopped
//   and then rewinds to 0 (a stopped handler reads the time it stopped at; one that plays it again
//   plays from 0); Stop on a stopped director raises nothing.
// - SetTime moves the playhead and Evaluate applies it to the tracks; neither raises anything.
// - An advance from `previous` to `next` applies the frame at `next`, then raises the markers
//   (signals, captions, audio cues) whose time lies in (previous, next], in time order (ties:
//   signals, then captions, then audio cues, each in authored order), then OnStopped when it
//   reached its end under WrapMode::None. The first advance after a stop, or after a fresh
//   asset, includes the start: markers at 0 fire. Every crossed marker fires once, however long
//   the step.
// - The end, by wrap mode. None: the frame at the duration, the markers up to and including the
//   duration, then the stop. Hold: the time clamps to exactly the duration and the director
//   stays playing, raising nothing more. Loop: the time wraps; the markers of every lap crossed
//   fire in order, each lap including its start (past 1000 laps in one advance, a warning and
//   the markers of the first 1000 only).
// - A handler that stops, moves, replays, deactivates or destroys the director ends that
//   advance: the rest of its markers and its stopped event are dropped. One that pauses it lets
//   the markers already crossed fire but drops the stop (the next advance after Play stops it).
// - Deactivation (of its object, an ancestor, or its own enabled flag) pauses it silently;
//   state() then reads Paused and it plays on when reactivated, unless Pause or Stop was called
//   meanwhile. Play while inactive (or before its OnEnable) plays once it is enabled.
// - Destroy-marked, it is stopped silently; no event is ever raised from a dead director.
// - An exception escaping a handler raised by an advance is logged and the advance goes on; one
//   escaping a handler of a direct Stop call reaches the caller (the rewind still happens).
//
// Authored ("Engine.PlayableDirector"): "playableAsset", the timeline asset file; "playOnAwake";
// "wrapMode"; "bindings", rows of {"track": name, "target": object id}. Once the scene's objects
// exist the asset is set (shared with the resources service, so a destroyed asset keeps playing
// here until another is set) and the bindings bound, before any wake. A binding naming a track
// the authored timeline lacks is a load error (without one, bindings wait for a timeline set
// later, as an animator's states do).

#include "engine/anim/TimelineAsset.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/AssetRef.h"

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class TimelineSystem;

namespace detail
{
// Where a track's last sample fell: frames mostly move forward within one pair of keys, so the
// search starts there and the pair's inverse span is kept for the frames that follow.
struct KeyCursor
{
    std::size_t index = 0;
    double inverseSpan = 0; // 0: not worked out for `index` yet
};
} // namespace detail

enum class PlayState : std::int32_t
{
    Stopped = 0,
    Paused = 1,
    Playing = 2,
};

enum class WrapMode : std::int32_t
{
    None = 0,
    Hold = 1,
    Loop = 2,
};

const char* ToString(PlayState state);

// An authored track binding: every track named `track` drives `target`.
struct DirectorBinding
{
    std::string track;
    Handle<GameObject> target;
    template <class V> void Fields(V& v)
    {
        v("track", track);
        v("target", target);
    }
};

class PlayableDirector : public Component
{
public:
    PlayableDirector() = default;
    ~PlayableDirector() override;

    // Plays when the director first wakes (asset and bindings set by then).
    bool playOnAwake = false;
    // Read at each advance, so it may change while playing.
    WrapMode wrapMode = WrapMode::None;
    // The events (OnStopped, OnCaption, OnAudioCue) are declared last, after the per-frame state.

    // Stops silently, rewinds to 0 and binds the tracks anew from the name bindings. Null clears
    // it. Throws TimelineError when the asset does not validate (the director keeps its old one).
    void SetAsset(std::shared_ptr<const TimelineAsset> asset);
    const std::shared_ptr<const TimelineAsset>& asset() const { return asset_; }

    // Every track of that name, in this asset and in any set later, drives `target` (null
    // unbinds). Alpha tracks drive the first IAlphaTarget component on the target.
    void Bind(std::string_view trackName, GameObject* target);
    // The callbacks of every signal of that name; they survive asset changes.
    Event<>& Signal(std::string_view name);
    EventToken BindSignal(std::string_view name, std::function<void()> callback);

    void Play();
    void Pause();
    void Stop();
    PlayState state() const { return state_; }

    double time() const { return time_; }
    // Clamped to [0, duration]; a non-finite time is refused with an error line.
    void SetTime(double time);
    double duration() const { return duration_; }
    void Evaluate();
    // The caption whose range holds the playhead (the last authored one if several do); none when
    // stopped.
    const Caption* CurrentCaption() const;

    template <class V> void Fields(V& v)
    {
        v("playableAsset", authoredAsset_);
        v("playOnAwake", playOnAwake);
        v("wrapMode", wrapMode);
        v("bindings", authoredBindings_);
    }
    template <class A> static void Actions(A& actions)
    {
        actions.Add("Play", &PlayableDirector::Play);
        actions.Add("Pause", &PlayableDirector::Pause);
        actions.Add("Stop", &PlayableDirector::Stop);
    }
    // Checks the authored bindings against the authored timeline.
    std::string Validate() const;
    void OnFieldsApplied();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class TimelineSystem;

    enum class MarkerKind : std::uint8_t
    {
        Signal,
        Caption,
        Audio,
    };
    struct Marker
    {
        double time;
        MarkerKind kind;
        std::uint32_t index; // into the asset's list of that kind
        Event<>* signal;     // for signals: the callbacks of its name
    };
    struct TrackBinding
    {
        const TimelineTrack* track;
        Handle<GameObject> object;
        Handle<Component> alphaOwner;
        IAlphaTarget* alpha = nullptr; // valid while alphaOwner is alive
        detail::KeyCursor cursor;
    };
    struct NamedTarget
    {
        std::string name;
        Handle<GameObject> target;
    };
    struct NamedSignal
    {
        std::string name;
        std::unique_ptr<Event<>> event;
    };

    // By the timeline system only: playing and alive. An advance that would only move the playhead
    // (nothing bound, no marker or end crossed, nothing moved it from outside since the last full
    // advance) is made inline by AdvanceQuietly; false sends the system to Advance.
    [[gnu::always_inline]] bool AdvanceQuietly(double delta)
    {
        const double next = time_ + delta;
        if (!(next < quietUntil_) || quietPlayhead_ != playhead_) return false;
        time_ = next;
        return true;
    }
    void Advance(double delta);
    void Step(double delta);
    // After a full advance: how far the next ones may only move the playhead.
    void Settle();
    TimelineSystem& System();
    void Rebind();
    // Applies the frame at `t` to the bound tracks; a director driving none (one that only raises
    // markers) is common, and its advance pays one test for it.
    void Apply(double t)
    {
        if (!bindings_.empty()) ApplyTracks(t);
    }
    void ApplyTracks(double t);
    // Raises the markers in (from, to], or [from, to] with `includeFrom`; false when a handler
    // ended the advance. Inline in the advance, which makes it every frame.
    [[gnu::always_inline]] inline bool Raise(double from, double to, bool includeFrom,
                                             std::uint64_t playhead);
    // Raise once it found a marker to raise at `begin`: apart, so the common advance that crosses
    // none stays small.
    [[gnu::noinline]] bool RaiseFrom(std::size_t begin, double to, std::uint64_t playhead);
    bool Continues(std::uint64_t playhead) const;
    void StopSilently();
    void Rewind();
    // Every change of the play state goes through here, so the system's playing list follows it.
    void SetState(PlayState state);

    // Read at each advance: kept together, next to the base.
    PlayState state_ = PlayState::Stopped;
    bool includeStart_ = true;   // the next advance fires the markers at the current time too
    bool rewindPending_ = false; // inside a stopped raise: time still reads the stop point
    bool resumeOnEnable_ = false;
    bool enableSeen_ = false; // OnEnable delivered and no OnDisable since
    double time_ = 0;
    // Bumped by whatever moves the playhead or changes the play state from outside an advance.
    std::uint64_t playhead_ = 0;
    std::uint64_t playStep_ = 0; // the timeline step it was played in (0: outside the step)
    // While the playhead is `quietPlayhead_`, an advance ending before `quietUntil_` (the next
    // marker or the end, whichever is first) only moves it: worked out by Settle.
    double quietUntil_ = -std::numeric_limits<double>::infinity();
    std::uint64_t quietPlayhead_ = 0;
    double duration_ = 0;
    std::vector<TrackBinding> bindings_;
    std::vector<Marker> markers_;
    std::size_t markerCursor_ = 0; // where the last raise ended: a guess, checked before use
    std::uint64_t bindingsVersion_ = 0;

    std::shared_ptr<const TimelineAsset> asset_;
    AssetRef<TimelineAsset> authoredAsset_;
    std::vector<DirectorBinding> authoredBindings_;
    std::vector<NamedTarget> targets_;
    std::vector<NamedSignal> signals_;
    TimelineSystem* system_ = nullptr; // a world service: outlives every director
    std::size_t systemSlot_ = 0;
    std::uint64_t systemOrder_ = 0; // its registration's place, never renumbered

public:
    Event<PlayableDirector*> OnStopped;
    // When the playhead crosses a caption's start.
    Event<const Caption&> OnCaption;
    Event<const AudioCue&> OnAudioCue;
};

} // namespace Engine
