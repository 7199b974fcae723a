/*
 * Plays the ad SDK from a script: each SDK call is written to the outbox, and callbacks are queued
 * through OnMainThreadAt instead of being raised inside the call. A full-screen unit goes from
 * None, through Waiting if initialisation has not ended, to Loading, Ready and Showing, then back
 * to None, so each show needs a fresh load. The script's phase is looked up when a load starts and
 * again at the show, so the two can follow different phases. Many queued callbacks hold this, so
 * the object must still be there when they run.
 */
#include "sdk/max/MaxStandIn.h"

#include "engine/core/Log.h"
#include "sdk/max/MaxSdkCallbacks.h"

#include <algorithm>
#include <fmt/format.h>

namespace Sdk
{
namespace
{
const char* PositionName(MaxSdkBase::BannerPosition p)
{
    // Indexed by the enum's value, so the order here must match BannerPosition and the value must
    // lie in 0 to 8.
    static constexpr const char* names[] = {"TopLeft",    "TopCenter",    "TopRight",
                                            "Centered",   "CenterLeft",   "CenterRight",
                                            "BottomLeft", "BottomCenter", "BottomRight"};
    return names[static_cast<int>(p)];
}
} // namespace

// Works on its own copy of the script. Banner events carry absolute run times, so they are queued
// here before any SDK call, and BannerEvent looks for a banner only when each one falls due.
MaxStandIn::MaxStandIn(Engine::World& world, const MaxScript& script) : StandIn(world, "max"), script_(script)
{
    for (const MaxBannerEvent& e : script_.banner.events)
        OnMainThreadAt(e.at, [this, e] { BannerEvent(e); });
}

// The outbox shape of a call whose one argument is a string: ShowBanner on bannerAd gives the args
// ["bannerAd"].
void MaxStandIn::RecordUnit(const char* call, const std::string& unit)
{
    outbox().Call(call).Key("args").BeginArray().String(unit).EndArray();
}

std::string MaxStandIn::Version()
{
    outbox().Query("Version").Member("answer", kVersion);
    return kVersion;
}

void MaxStandIn::SetVerboseLogging(bool enabled)
{
    outbox().Call("SetVerboseLogging").Key("args").BeginArray().Bool(enabled).EndArray();
}

void MaxStandIn::SetTestDeviceAdvertisingIdentifiers(const std::vector<std::string>& identifiers)
{
    // Held in a variable so that the loop can append to it. The array is opened twice because the
    // whole list is one argument: no identifiers gives [[]], not [].
    Engine::OutboxLine line = outbox().Call("SetTestDeviceAdvertisingIdentifiers");
    line.Key("args").BeginArray().BeginArray();
    for (const std::string& id : identifiers)
        line.String(id);
    line.EndArray().EndArray();
}

void MaxStandIn::SetSdkKey(const std::string& sdkKey)
{
    RecordUnit("SetSdkKey", sdkKey);
}

void MaxStandIn::SetUserId(const std::string& userId)
{
    RecordUnit("SetUserId", userId);
}

void MaxStandIn::InitializeSdk(const std::vector<std::string>& adUnitIds)
{
    {
        // The block ends the line's life before the code below warns or returns. A repeated call
        // is therefore recorded too, though it changes nothing else.
        Engine::OutboxLine line = outbox().Call("InitializeSdk");
        line.Key("args").BeginArray().BeginArray();
        for (const std::string& id : adUnitIds)
            line.String(id);
        line.EndArray().EndArray();
    }
    if (init_ != Init::NotStarted)
    {
        Engine::Log::Warning("MaxSdk: InitializeSdk called again; ignored");
        return;
    }
    // Set for the outcome "never" as well: the SDK then stays in Running, and every load asked for
    // stays in Waiting without a callback.
    init_ = Init::Running;
    if (script_.init.outcome == "never") return;
    // An outcome other than "completes" that gets this far counts as a failure.
    const bool ok = script_.init.outcome == "completes";
    OnMainThreadAt(When(script_.init.delay),
                   [this, ok]
                   {
                       // Set before the event, so a handler that calls LoadAd starts its load at
                       // once and the loop below, which takes only Waiting units, does not start
                       // it twice. The loop runs after a failure too, so that each waiting load
                       // gets its load-failed callback.
                       init_ = ok ? Init::Done : Init::Failed;
                       MaxSdkCallbacks::OnSdkInitializedEvent(MaxSdkBase::SdkConfiguration{ok});
                       for (auto& [unit, u] : units_)
                           if (u.state == State::Waiting) StartLoad(unit, u.rewarded);
                   });
}

// The last entry in script order whose from has been reached wins, so entries need to be listed by
// rising time. With entries from 0 and 2, a call at 1.5 s gets the first and a call at 7 s the
// second. If none has been reached, the type's defaults apply.
MaxRewardedPhase MaxStandIn::PhaseNow(bool rewarded) const
{
    const double now = Now();
    MaxRewardedPhase phase;
    if (rewarded)
    {
        for (const MaxRewardedPhase& p : script_.rewarded)
            if (p.from <= now) phase = p;
    }
    else
        for (const MaxFullscreenPhase& p : script_.interstitial)
            if (p.from <= now) static_cast<MaxFullscreenPhase&>(phase) = p;
    // The interstitial loop copies only the base part, which leaves the reward members at their
    // defaults; without this line ShowAd could queue a reward for an interstitial.
    if (!rewarded) phase.reward = false;
    return phase;
}

void MaxStandIn::LoadAd(bool rewarded, const std::string& unit)
{
    RecordUnit(rewarded ? "LoadRewardedAd" : "LoadInterstitial", unit);
    // Adds the unit in state None the first time it is named.
    Unit& u = units_[unit];
    u.rewarded = rewarded;
    if (u.state != State::None) return; // already loading, loaded or on screen
    // Done and Failed both go on to StartLoad, which turns a failed initialisation into a load
    // failure after the usual load time.
    if (init_ == Init::NotStarted || init_ == Init::Running)
    {
        u.state = State::Waiting;
        return;
    }
    StartLoad(unit, rewarded);
}

// The outcome and the error are settled here and carried into the callback, so a phase that begins
// while the load runs does not alter it.
void MaxStandIn::StartLoad(const std::string& unit, bool rewarded)
{
    units_[unit].state = State::Loading;
    const MaxRewardedPhase phase = PhaseNow(rewarded);
    const bool fill = phase.fill && init_ == Init::Done;
    // Only the exact text "No Fill" gets the NoFill code; any other text gets -1.
    MaxSdkBase::ErrorInfo error{phase.loadError == "No Fill" ? MaxSdkBase::ErrorInfo::NoFill : -1,
                                phase.loadError};
    if (init_ != Init::Done) error = {-1, "The SDK failed to initialise"};
    OnMainThreadAt(When(phase.loadSeconds),
                   [this, unit, rewarded, fill, error]
                   {
                       Unit& u = units_[unit];
                       if (u.state != State::Loading) return;
                       // Set before the event, so a handler may call LoadAd again at once; in
                       // state Loading that call would be dropped. A fill raises no event: the
                       // game learns of it by asking IsReady.
                       u.state = fill ? State::Ready : State::None;
                       if (fill) return;
                       if (rewarded)
                           MaxSdkCallbacks::Rewarded::OnAdLoadFailedEvent(unit, error);
                       else
                           MaxSdkCallbacks::Interstitial::OnAdLoadFailedEvent(unit, error);
                   });
}

bool MaxStandIn::IsReady(bool rewarded, const std::string& unit)
{
    // Uses find, not [], so that asking about an unknown unit does not add it. The kind must match
    // as well: a loaded interstitial answers false to the rewarded query.
    auto it = units_.find(unit);
    const bool ready =
        it != units_.end() && it->second.state == State::Ready && it->second.rewarded == rewarded;
    outbox()
        .Query(rewarded ? "IsRewardedAdReady" : "IsInterstitialReady")
        .Key("args")
        .BeginArray()
        .String(unit)
        .EndArray()
        .Member("answer", ready);
    return ready;
}

// Ends in one of three ways: not ready, a scripted display error, or shown. The callbacks are
// queued in each case, so the caller gets none before this returns; a show made after frame 39 is
// answered in frame 40.
void MaxStandIn::ShowAd(bool rewarded, const std::string& unit, const std::string& placement,
                        const std::string& customData)
{
    outbox()
        .Call(rewarded ? "ShowRewardedAd" : "ShowInterstitial")
        .Key("args")
        .BeginArray()
        .String(unit)
        .String(placement)
        .String(customData)
        .EndArray();
    Unit& u = units_[unit];
    const MaxSdkBase::AdInfo info{unit, placement};
    const MaxRewardedPhase phase = PhaseNow(rewarded);
    // Captures by value because it runs after this call and its arguments are gone.
    auto displayFailed = [rewarded, unit, info](MaxSdkBase::ErrorInfo error)
    {
        if (rewarded)
            MaxSdkCallbacks::Rewarded::OnAdDisplayFailedEvent(unit, error, info);
        else
            MaxSdkCallbacks::Interstitial::OnAdDisplayFailedEvent(unit, error, info);
    };
    // The unit's state is left alone here, so a load still running can finish and be shown later.
    if (u.state != State::Ready || u.rewarded != rewarded)
    {
        OnMainThreadAt(Now(), [displayFailed] { displayFailed({-1, "The ad is not ready to show"}); });
        return;
    }
    if (!phase.displayError.empty())
    {
        // A failed display uses up the ad: the unit must be loaded again before another show.
        u.state = State::None;
        OnMainThreadAt(Now(),
                       [displayFailed, message = phase.displayError] {
                           displayFailed({-1, message});
                       });
        return;
    }
    u.state = State::Showing;
    const double shown = Now();
    // The latest hide time among the ads showing. If one ends at 6.5 s, a 5 s ad shown at 2 s
    // moves it to 7, while a 3 s ad leaves it at 6.5. With nothing showing, the old value is
    // dropped.
    hidesAt_ = showing_ > 0 ? std::max(hidesAt_, shown + phase.adSeconds) : shown + phase.adSeconds;
    // Describes the latest show and is not reset at the hide, so it has meaning only while an ad
    // is showing.
    showingRewarded_ = rewarded;
    // Counted at the call, not at the displayed event, so input is held from this moment.
    ++showing_;
    OnMainThreadAt(shown,
                   [rewarded, unit, info]
                   {
                       if (rewarded)
                           MaxSdkCallbacks::Rewarded::OnAdDisplayedEvent(unit, info);
                       else
                           MaxSdkCallbacks::Interstitial::OnAdDisplayedEvent(unit, info);
                   });
    if (phase.clickSeconds)
        OnMainThreadAt(shown + *phase.clickSeconds,
                       [rewarded, unit, info]
                       {
                           if (rewarded)
                               MaxSdkCallbacks::Rewarded::OnAdClickedEvent(unit, info);
                           else
                               MaxSdkCallbacks::Interstitial::OnAdClickedEvent(unit, info);
                       });
    // Queued apart from the hide and not cancelled by it, so a reward may come later than the
    // hide. When both are due at the same time, the reward is queued first.
    if (phase.reward)
        OnMainThreadAt(shown + phase.rewardSeconds,
                       [unit, info, reward = MaxSdk::Reward{phase.rewardLabel, phase.rewardAmount}]
                       { MaxSdkCallbacks::Rewarded::OnAdReceivedRewardEvent(unit, reward, info); });
    OnMainThreadAt(shown + phase.adSeconds,
                   [this, rewarded, unit, info]
                   {
                       // State and count change before the event, so a handler can load the next
                       // ad for this unit straight away, and sees no ad showing if this was the
                       // last.
                       units_[unit].state = State::None;
                       --showing_;
                       if (rewarded)
                           MaxSdkCallbacks::Rewarded::OnAdHiddenEvent(unit, info);
                       else
                           MaxSdkCallbacks::Interstitial::OnAdHiddenEvent(unit, info);
                   });
}

double MaxStandIn::FullscreenAdSecondsLeft() const
{
    // The clamp covers the time between the end of the ad and the frame whose callback lowers
    // showing_.
    return showing_ > 0 ? std::max(0.0, hidesAt_ - Now()) : 0;
}

void MaxStandIn::CreateBanner(const std::string& unit, MaxSdkBase::BannerPosition position)
{
    outbox()
        .Call("CreateBanner")
        .Key("args")
        .BeginArray()
        .String(unit)
        .String(PositionName(position))
        .EndArray();
    // Takes effect at once, whatever the state of initialisation. A callback follows only if the
    // script gives a load error; success is silent.
    banners_[unit].exists = true;
    if (script_.banner.loadError.empty()) return;
    OnMainThreadAt(When(script_.banner.loadSeconds),
                   [this, unit]
                   {
                       // The banner may have been destroyed since. The lookup then adds an entry
                       // with exists false, which still counts as no banner, and BannerEvent skips
                       // it.
                       if (!banners_[unit].exists) return;
                       MaxSdkCallbacks::Banner::OnAdLoadFailedEvent(unit, {-1, script_.banner.loadError});
                   });
}

void MaxStandIn::SetBannerBackgroundColor(const std::string& unit, MaxSdkBase::Color color)
{
    outbox()
        .Call("SetBannerBackgroundColor")
        .Key("args")
        .BeginArray()
        .String(unit)
        .BeginArray()
        .Number(color.r)
        .Number(color.g)
        .Number(color.b)
        .Number(color.a)
        .EndArray()
        .EndArray();
}

void MaxStandIn::ShowBanner(const std::string& unit)
{
    RecordUnit("ShowBanner", unit);
    // A unit that was never created gets no entry here, so showing it does not make it a target
    // for scripted events.
    if (auto it = banners_.find(unit); it != banners_.end()) it->second.shown = true;
}

void MaxStandIn::HideBanner(const std::string& unit)
{
    RecordUnit("HideBanner", unit);
    if (auto it = banners_.find(unit); it != banners_.end()) it->second.shown = false;
}

void MaxStandIn::DestroyBanner(const std::string& unit)
{
    RecordUnit("DestroyBanner", unit);
    banners_.erase(unit);
}

// Banners are tried in order of unit name, as the map keeps them, not in order of creation. An
// event that is neither "expanded" nor "collapsed" is a click, and with no banner the event is
// lost.
void MaxStandIn::BannerEvent(const MaxBannerEvent& e)
{
    // The first banner that exists; scripted banner events need one.
    for (auto& [unit, banner] : banners_)
    {
        if (!banner.exists) continue;
        const MaxSdkBase::AdInfo info{unit, {}};
        if (e.event == "expanded")
            MaxSdkCallbacks::Banner::OnAdExpandedEvent(unit, info);
        else if (e.event == "collapsed")
            MaxSdkCallbacks::Banner::OnAdCollapsedEvent(unit, info);
        else
            MaxSdkCallbacks::Banner::OnAdClickedEvent(unit, info);
        return;
    }
}

} // namespace Sdk
