/*
 * Moves a playhead along a timeline, drives the activation, position, scale and alpha of bound
 * objects from its tracks, and raises signal, caption and audio markers as they are crossed.
 * SetAsset flattens the markers into one sorted list, and Rebind joins the tracks with targets
 * remembered by name. A full advance runs Step, which sets the time, applies the frame and then
 * raises markers; Settle works out how long later advances may skip that work. Callbacks can
 * re-enter the director, so an advance compares playhead_ with the value it started from and gives
 * up once it differs.
 */
#include "engine/anim/PlayableDirector.h"

#include "engine/anim/TimelineSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"

#include <algorithm>
#include <cmath>

namespace Engine
{

TOKIS_COMPONENT(PlayableDirector, "Engine.PlayableDirector", 0);

namespace
{

// More laps than this in one advance (a huge delta on a short loop) raise the markers of the
// first ones only, with a warning, rather than stall the frame.
constexpr double kMaxLapsRaised = 1000;

// The two overloads let Sample interpolate vector and float keys with the same code.
Vec3 Mix(Vec3 a, Vec3 b, float f)
{
    return a + (b - a) * f;
}

float Mix(float a, float b, float f)
{
    return Lerp(a, b, f);
}

// Needs at least one key, in ascending time order; ApplyTracks tests for empty lists before
// calling. Outside the keys the first or last value holds. With keys at 0, 1 and 3 and t = 2, the
// walk stops at index 1, the inverse span is 0.5 and the blend factor is (2 - 1) * 0.5 = 0.5.
template <class Key> auto Sample(const std::vector<Key>& keys, double t, detail::KeyCursor& cursor)
{
    const std::size_t n = keys.size();
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // From here keys[0].time < t < keys[n-1].time, so the walk stops before the last key.
    std::size_t c = cursor.index < n - 1 ? cursor.index : 0;
    // Time went backwards, as after a loop wrap or SetTime: the walk only goes forward, so it
    // restarts at the first pair.
    if (keys[c].time > t) c = 0;
    while (keys[c + 1].time <= t)
        ++c;
    // The zero test catches a fresh cursor whose pair happens to be index 0, which the index
    // comparison alone would take as already worked out. The span cannot be zero, since
    // keys[c].time <= t < keys[c + 1].time.
    if (c != cursor.index || cursor.inverseSpan == 0)
    {
        cursor.index = c;
        cursor.inverseSpan = 1 / (keys[c + 1].time - keys[c].time);
    }
    const Key& a = keys[c];
    const Key& b = keys[c + 1];
    return Mix(a.value, b.value, static_cast<float>((t - a.time) * cursor.inverseSpan));
}

// Ranges are half-open, except that one reaching the duration still holds at the final frame. With
// a duration of 5, the range 2 to 5 is on at t = 5, while 2 to 4 is off from t = 4.
bool Covers(const std::vector<TimeRange>& ranges, double t, double duration)
{
    for (const TimeRange& r : ranges)
        if (t >= r.start && (t < r.end || (t >= duration && r.end >= duration))) return true;
    return false;
}

} // namespace

const char* ToString(PlayState state)
{
    switch (state)
    {
    case PlayState::Stopped:
        return "Stopped";
    case PlayState::Paused:
        return "Paused";
    case PlayState::Playing:
        return "Playing";
    }
    return "?";
}

PlayableDirector::~PlayableDirector()
{
    // OnDestroy clears system_, so this acts only when the director registered and goes away
    // without that call.
    if (system_) system_->Unregister(this);
}

// Finds the world's system and registers on first use, so Awake and Play can both call it in
// either order.
TimelineSystem& PlayableDirector::System()
{
    if (!system_)
    {
        system_ = &TimelineSystem::For(world());
        system_->Register(this);
    }
    return *system_;
}

// ---- set-up --------------------------------------------------------------------------------

void PlayableDirector::SetAsset(std::shared_ptr<const TimelineAsset> asset)
{
    // Validation comes before any change, so a throw leaves the old asset, its markers and the
    // play state as they were.
    if (asset)
        if (std::string error = asset->Validate(); !error.empty())
            throw TimelineError("PlayableDirector on '" + gameObject().name() + "': " + error);
    StopSilently();
    asset_ = std::move(asset);
    duration_ = asset_ ? asset_->duration : 0;
    markers_.clear();
    if (asset_)
    {
        markers_.reserve(asset_->signals.size() + asset_->captions.size() + asset_->audioCues.size());
        // The marker keeps a plain pointer to its event. That holds because signals_ owns each
        // event through a unique_ptr, so growing the vector moves the pointers and not the events.
        for (std::size_t i = 0; i < asset_->signals.size(); ++i)
            markers_.push_back({asset_->signals[i].time, MarkerKind::Signal, static_cast<std::uint32_t>(i),
                                &Signal(asset_->signals[i].name)});
        for (std::size_t i = 0; i < asset_->captions.size(); ++i)
            markers_.push_back(
                {asset_->captions[i].start, MarkerKind::Caption, static_cast<std::uint32_t>(i), nullptr});
        for (std::size_t i = 0; i < asset_->audioCues.size(); ++i)
            markers_.push_back(
                {asset_->audioCues[i].time, MarkerKind::Audio, static_cast<std::uint32_t>(i), nullptr});
        // Markers at one time go signals, captions, audio cues, each in list order; said outright
        // so the sort needs no buffer of its own (the times are finite: checked above).
        std::sort(markers_.begin(), markers_.end(),
                  [](const Marker& a, const Marker& b)
                  {
                      if (a.time != b.time) return a.time < b.time;
                      if (a.kind != b.kind) return a.kind < b.kind;
                      return a.index < b.index;
                  });
    }
    // The old bindings point at tracks inside the previous asset, so they must be rebuilt before
    // anything samples them.
    Rebind();
}

std::string PlayableDirector::Validate() const
{
    // Without an authored timeline the bindings wait for one set later (an animator's states).
    const TimelineAsset* timeline = authoredAsset_.Get();
    if (!timeline) return {};
    for (const DirectorBinding& b : authoredBindings_)
    {
        if (std::none_of(timeline->tracks.begin(), timeline->tracks.end(),
                         [&](const TimelineTrack& t) { return t.name == b.track; }))
            return Log::Format("binding of track '{0}': timeline '{1}' has no track of that name", b.track,
                               timeline->path());
    }
    return {};
}

void PlayableDirector::OnFieldsApplied()
{
    // The asset goes first so that Bind can check each track name against it. Rows whose target
    // resolves to null are skipped, as Bind would take null as an unbind.
    if (std::shared_ptr<TimelineAsset> timeline = authoredAsset_.Shared()) SetAsset(std::move(timeline));
    for (const DirectorBinding& b : authoredBindings_)
        if (GameObject* target = b.target.Get()) Bind(b.track, target);
}

// Edits targets_, the lasting table of names, and lets Rebind derive bindings_ from it. A name
// holds one target: binding it again replaces the old one.
void PlayableDirector::Bind(std::string_view trackName, GameObject* target)
{
    auto it = std::find_if(targets_.begin(), targets_.end(),
                           [&](const NamedTarget& t) { return t.name == trackName; });
    if (!target)
    {
        if (it != targets_.end()) targets_.erase(it);
    }
    else if (it != targets_.end())
        it->target = Handle<GameObject>(target);
    else
        targets_.push_back({std::string(trackName), Handle<GameObject>(target)});
    if (target && asset_ &&
        std::none_of(asset_->tracks.begin(), asset_->tracks.end(),
                     [&](const TimelineTrack& t) { return t.name == trackName; }))
        Log::Warning(
            "PlayableDirector on '{0}': its timeline has no track named '{1}'; the binding waits for "
            "another timeline",
            gameObject().name(), trackName);
    Rebind();
}

void PlayableDirector::Rebind()
{
    // Switches off the quiet path, which would otherwise move the playhead without applying tracks
    // that have just been bound.
    quietUntil_ = -std::numeric_limits<double>::infinity();
    bindings_.clear();
    if (!asset_) return;
    for (const TimelineTrack& track : asset_->tracks)
    {
        auto it = std::find_if(targets_.begin(), targets_.end(),
                               [&](const NamedTarget& t) { return t.name == track.name; });
        if (it == targets_.end()) continue;
        TrackBinding binding{&track, it->target, {}, nullptr, 0};
        if (track.kind == TrackKind::Alpha)
            if (GameObject* o = it->target.Get())
            {
                // The component is looked up here and not per frame, so an alpha target added to
                // the object later is found only at the next Rebind. The owner handle tells
                // ApplyTracks whether the raw interface pointer may still be used.
                binding.alpha = o->GetComponent<IAlphaTarget>();
                binding.alphaOwner = Handle<Component>(dynamic_cast<Component*>(binding.alpha));
                if (!binding.alpha)
                    Log::Warning(
                        "PlayableDirector on '{0}': alpha track '{1}' is bound to '{2}', which has no "
                        "alpha target; the track drives nothing",
                        gameObject().name(), track.name, o->name());
            }
        bindings_.push_back(binding);
    }
    // Tells an ApplyTracks already on the stack that its references into bindings_ no longer hold.
    ++bindingsVersion_;
}

// Creates the event on first request, so callbacks can be added before a timeline with that signal
// is set. The returned reference stays good while further names are added.
Event<>& PlayableDirector::Signal(std::string_view name)
{
    for (NamedSignal& s : signals_)
        if (s.name == name) return *s.event;
    signals_.push_back({std::string(name), std::make_unique<Event<>>()});
    return *signals_.back().event;
}

EventToken PlayableDirector::BindSignal(std::string_view name, std::function<void()> callback)
{
    if (asset_ && std::none_of(asset_->signals.begin(), asset_->signals.end(),
                               [&](const TimelineSignal& s) { return s.name == name; }))
        Log::Warning(
            "PlayableDirector on '{0}': its timeline has no signal named '{1}'; the callback waits for "
            "another timeline",
            gameObject().name(), name);
    return Signal(name).Add(std::move(callback));
}

// ---- control -------------------------------------------------------------------------------

void PlayableDirector::Play()
{
    if (!IsAlive())
    {
        Log::Warning("PlayableDirector on '{0}': Play on a destroyed director ignored", gameObject().name());
        return;
    }
    if (!asset_)
    {
        Log::Warning("PlayableDirector on '{0}': Play without a timeline ignored", gameObject().name());
        return;
    }
    // Playing only between OnEnable and OnDisable, so the system need not look at the object.
    if (!enableSeen_ || !IsActiveAndEnabled())
    {
        // Remembered for OnEnable, which calls Play again.
        resumeOnEnable_ = true;
        return;
    }
    if (state_ == PlayState::Playing) return;
    if (state_ == PlayState::Stopped)
    {
        // Reached when a stopped handler plays the director again: rewinding now makes it start
        // from 0, and clearing the flag keeps Stop from rewinding the new run afterwards.
        if (rewindPending_) Rewind();
        // Only a start from Stopped counts as a move. Resuming from a pause keeps the number, so a
        // handler that pauses and plays again does not end the advance it runs in.
        ++playhead_;
    }
    // System() must come before SetState, which reports to the system only when system_ is set.
    playStep_ = System().StepStamp();
    SetState(PlayState::Playing);
}

void PlayableDirector::Pause()
{
    // Cleared even when nothing is playing, so a pause while inactive cancels the pending resume.
    resumeOnEnable_ = false;
    if (state_ == PlayState::Playing) SetState(PlayState::Paused);
}

void PlayableDirector::Stop()
{
    resumeOnEnable_ = false;
    if (state_ == PlayState::Stopped) return;
    if (!IsAlive())
    {
        StopSilently();
        return;
    }
    // State, playhead and pending rewind are all set before the event, so a handler sees a stopped
    // director whose time still reads the stop point. Stopped at 4, it reads 4 in the handler and
    // 0 after Stop returns.
    SetState(PlayState::Stopped);
    ++playhead_;
    rewindPending_ = true;
    // Also when a handler throws: the stop is complete whatever its listeners do.
    struct RewindAfter
    {
        PlayableDirector* d;
        ~RewindAfter()
        {
            // The flag is already clear if a handler played the director or called SetTime; its
            // new position is then left alone.
            if (d->rewindPending_) d->Rewind();
        }
    } after{this};
    OnStopped.Raise(this);
}

// Bumps the playhead even when already stopped, so that an advance in progress ends and a quiet
// stretch worked out earlier lapses.
void PlayableDirector::StopSilently()
{
    SetState(PlayState::Stopped);
    resumeOnEnable_ = false;
    ++playhead_;
    Rewind();
}

void PlayableDirector::SetState(PlayState state)
{
    const bool wasPlaying = state_ == PlayState::Playing;
    state_ = state;
    const bool playing = state_ == PlayState::Playing;
    // Only entering or leaving Playing is reported; Paused to Stopped changes nothing for the
    // playing list.
    if (wasPlaying != playing && system_) system_->PlayingChanged(this, playing);
}

void PlayableDirector::Rewind()
{
    rewindPending_ = false;
    time_ = 0;
    // Lets the next advance fire markers at exactly 0, which its range would otherwise leave out.
    includeStart_ = true;
}

void PlayableDirector::SetTime(double time)
{
    // A NaN would pass through the clamp and make every later comparison with marker times false.
    if (!std::isfinite(time))
    {
        Log::Error("PlayableDirector on '{0}': SetTime({1}) refused, the time must be finite",
                   gameObject().name(), time);
        return;
    }
    time_ = std::clamp(time, 0.0, duration());
    ++playhead_;
    // Markers at exactly the new time do not fire: after SetTime(2) a marker at 2 is passed over
    // and one at 2.1 is still to come.
    includeStart_ = false;
    rewindPending_ = false;
}

void PlayableDirector::Evaluate()
{
    if (asset_) Apply(time_);
}

const Caption* PlayableDirector::CurrentCaption() const
{
    if (!asset_ || state_ == PlayState::Stopped) return nullptr;
    const Caption* found = nullptr;
    for (const Caption& c : asset_->captions)
        if (time_ >= c.start && time_ < c.end) found = &c;
    return found;
}

// ---- lifecycle -----------------------------------------------------------------------------

void PlayableDirector::Awake()
{
    System();
    // Until OnEnable has been delivered, this only leaves the request in resumeOnEnable_.
    if (playOnAwake) Play();
}

void PlayableDirector::OnEnable()
{
    enableSeen_ = true;
    if (resumeOnEnable_)
    {
        // Cleared before Play, which may set it again if the director is still not active and
        // enabled.
        resumeOnEnable_ = false;
        Play();
    }
}

void PlayableDirector::OnDisable()
{
    enableSeen_ = false;
    if (!IsAlive())
        StopSilently();
    else if (state_ == PlayState::Playing)
    {
        // Only a playing director is marked for resuming; one paused by hand stays paused on
        // reactivation. The playhead bump ends an advance whose handler caused the deactivation.
        SetState(PlayState::Paused);
        resumeOnEnable_ = true;
        ++playhead_;
    }
}

void PlayableDirector::OnDestroy()
{
    // Stops while still registered, so the system hears that playing ended before the director
    // leaves it.
    StopSilently();
    if (system_) system_->Unregister(this);
    system_ = nullptr;
}

// ---- advancing -----------------------------------------------------------------------------

void PlayableDirector::ApplyTracks(double t)
{
    const std::uint64_t playhead = playhead_;
    const std::uint64_t version = bindingsVersion_;
    // Tracks of one target mostly follow each other: resolve its handle once for them.
    HandleId lastId;
    GameObject* last = nullptr;
    for (std::size_t i = 0; i < bindings_.size(); ++i)
    {
        TrackBinding& b = bindings_[i];
        const TimelineTrack& track = *b.track;
        if (track.kind == TrackKind::Alpha)
        {
            // Checks the owner before touching the interface pointer, which dangles once the
            // component is gone.
            if (b.alpha && !track.floatKeys.empty() && b.alphaOwner.Alive())
                b.alpha->SetAlpha(Sample(track.floatKeys, t, b.cursor));
            continue;
        }
        if (!(b.object.id() == lastId))
        {
            lastId = b.object.id();
            last = b.object.Get();
        }
        GameObject* o = last;
        if (!o) continue;
        switch (track.kind)
        {
        case TrackKind::Activation:
            // SetActive is called only on a change, so a steady frame runs no lifecycle callbacks.
            if (const bool on = Covers(track.ranges, t, duration_); o->activeSelf() != on)
            {
                // Runs the lifecycle of the subtree, whose callbacks may change this director or
                // destroy the target.
                o->SetActive(on);
                // After a Rebind, b and track may refer to freed storage, so this returns before
                // either is used again.
                if (playhead_ != playhead || bindingsVersion_ != version) return;
                // The callbacks may have destroyed the target, so the next track resolves its
                // handle anew.
                lastId = {};
            }
            break;
        case TrackKind::Position:
            if (!track.vectorKeys.empty())
                o->transform().localPosition = Sample(track.vectorKeys, t, b.cursor);
            break;
        case TrackKind::Scale:
            if (!track.vectorKeys.empty()) o->transform().localScale = Sample(track.vectorKeys, t, b.cursor);
            break;
        case TrackKind::Alpha:
            break;
        }
    }
}

bool PlayableDirector::Continues(std::uint64_t playhead) const
{
    // Deactivation bumps the playhead (OnDisable); a destroy mark does not, so it is tested too.
    return playhead_ == playhead && IsAlive();
}

// The sorted list splits into markers before the range and the rest. With markers at 1, 2, 2 and
// 3, from = 2 begins at index 3, or at index 1 when the start is included.
bool PlayableDirector::Raise(double from, double to, bool includeFrom, std::uint64_t playhead)
{
    // The markers before the range: those before `from`, and those at it unless it is included.
    const auto ahead = [from, includeFrom](const Marker& m)
    { return includeFrom ? m.time < from : !(from < m.time); };
    const std::size_t n = markers_.size();
    // An advance mostly starts where the last raise ended: that place is checked before any search.
    std::size_t begin = markerCursor_;
    // As the list is sorted, checking the neighbours on both sides proves the cursor right. A
    // seek, a wrap or a new asset fails the check and costs one binary search.
    if (begin > n || (begin > 0 && !ahead(markers_[begin - 1])) || (begin < n && ahead(markers_[begin])))
        begin = static_cast<std::size_t>(std::partition_point(markers_.begin(), markers_.end(), ahead) -
                                         markers_.begin());
    if (begin == n || markers_[begin].time > to)
    {
        markerCursor_ = begin;
        return true;
    }
    return RaiseFrom(begin, to, playhead);
}

bool PlayableDirector::RaiseFrom(std::size_t begin, double to, std::uint64_t playhead)
{
    const std::size_t end = static_cast<std::size_t>(
        std::upper_bound(markers_.begin() + static_cast<std::ptrdiff_t>(begin), markers_.end(), to,
                         [](double t, const Marker& m) { return t < m.time; }) -
        markers_.begin());
    // Set before any handler runs, since a handler may move the director or swap the marker list.
    markerCursor_ = end;
    // A handler may replace the asset; the captions and cues handed out stay valid meanwhile.
    const std::shared_ptr<const TimelineAsset> keep = asset_;
    for (std::size_t i = begin; i < end; ++i)
    {
        // Copied, because a handler that sets another asset clears markers_ during the loop.
        const Marker m = markers_[i];
        switch (m.kind)
        {
        case MarkerKind::Signal:
            world().Guard("timeline signal", this, [&] { m.signal->Raise(); });
            break;
        case MarkerKind::Caption:
            world().Guard("timeline caption", this, [&] { OnCaption.Raise(keep->captions[m.index]); });
            break;
        case MarkerKind::Audio:
            world().Guard("timeline audio cue", this, [&] { OnAudioCue.Raise(keep->audioCues[m.index]); });
            break;
        }
        // Also guards the next read of markers_: replacing the list goes through StopSilently,
        // which bumps the playhead.
        if (!Continues(playhead)) return false;
    }
    return true;
}

void PlayableDirector::Advance(double delta)
{
    Step(delta);
    // A director driving tracks advances in full every time (Rebind saw to quietUntil_).
    if (bindings_.empty()) Settle();
}

void PlayableDirector::Settle()
{
    quietUntil_ = -std::numeric_limits<double>::infinity();
    // A pending start has markers at the current time still to fire, which a quiet advance would
    // skip.
    if (!bindings_.empty() || includeStart_ || (system_ && system_->fullAdvances())) return;
    // The next advance raises the markers after the playhead: the cursor is trusted only when it
    // stands right there.
    const std::size_t n = markers_.size();
    const std::size_t c = markerCursor_;
    if (c > n || (c > 0 && !(markers_[c - 1].time <= time_)) || (c < n && !(time_ < markers_[c].time)))
        return;
    // With markers at 1 and 4, a duration of 5 and the time at 1.5, advances stay quiet below 4;
    // one landing on 4 is made in full. Stopping short of the duration suits every wrap mode, so
    // wrapMode may change meanwhile.
    quietUntil_ = c < n ? std::min(markers_[c].time, duration_) : duration_;
    quietPlayhead_ = playhead_;
}

[[gnu::always_inline]] inline void PlayableDirector::Step(double delta)
{
    const double length = duration_;
    const double previous = time_;
    const bool includeFrom = includeStart_;
    // Cleared before any callback, so a stop made by a handler can set it again for the next run.
    includeStart_ = false;
    const std::uint64_t playhead = playhead_;
    switch (wrapMode)
    {
    case WrapMode::Hold:
    {
        // Once at the end, previous equals next, the range is empty and no marker fires again.
        const double next = std::min(previous + delta, length);
        time_ = next;
        Apply(next);
        if (Continues(playhead)) Raise(previous, next, includeFrom, playhead);
        return;
    }
    case WrapMode::None:
    {
        const bool ended = previous + delta >= length;
        const double next = ended ? length : previous + delta;
        time_ = next;
        Apply(next);
        if (!Continues(playhead) || !Raise(previous, next, includeFrom, playhead)) return;
        // A handler that paused the director skips the stop. The time then rests at the duration,
        // so the first advance after Play ends at once and stops it.
        if (ended && state_ == PlayState::Playing)
            world().Guard("timeline stopped handler", this, [this] { Stop(); });
        return;
    }
    case WrapMode::Loop:
    {
        if (length <= 0)
        {
            // A zero-length loop: every advance is one whole lap.
            Apply(0);
            if (Continues(playhead)) Raise(0, 0, true, playhead);
            return;
        }
        const double next = previous + delta;
        if (next < length)
        {
            time_ = next;
            Apply(next);
            if (Continues(playhead)) Raise(previous, next, includeFrom, playhead);
            return;
        }
        // With a length of 4, a move from 3 by 6 gives next = 9, two laps and a wrapped time of 1.
        // The markers raised are those in (3, 4], then one whole lap [0, 4], then [0, 1].
        double laps = std::floor(next / length);
        double wrapped = next - laps * length;
        // Rounding in the division can put the lap count one off; this brings the time back into
        // [0, length) and keeps laps in step with it.
        if (wrapped >= length)
        {
            wrapped -= length;
            laps += 1;
        }
        else if (wrapped < 0)
        {
            wrapped += length;
            laps -= 1;
        }
        time_ = wrapped;
        // Only the landing frame is applied; laps passed on the way raise markers but do not touch
        // the tracks.
        Apply(wrapped);
        if (!Continues(playhead)) return;
        if (!Raise(previous, length, includeFrom, playhead)) return;
        // The lap being finished has just been raised from the old position, so it is not a whole
        // one.
        double whole = laps - 1;
        if (whole > kMaxLapsRaised && !markers_.empty())
        {
            Log::Warning(
                "PlayableDirector on '{0}': {1} laps crossed in one step; the markers of the first {2} "
                "fire",
                gameObject().name(), whole, kMaxLapsRaised);
            whole = kMaxLapsRaised;
        }
        for (double lap = 0; lap < whole && !markers_.empty(); lap += 1)
            if (!Raise(0, length, true, playhead)) return;
        // Landing exactly on the end wraps to 0 and raises [0, 0], so markers at 0 fire now and
        // not again on the next advance.
        Raise(0, wrapped, true, playhead);
        return;
    }
    }
}

} // namespace Engine
