#pragma once
// The run script of the stand-in SDKs: what each outside service does when called (fills,
// failures, delays, rewards, ids, statuses), and the platform events a run goes through (network
// reachability, focus, pause, quit), each at a simulated time. Tests fill the struct; the runner
// reads it from JSON (--script FILE) with ReadStandInScript. Every section and member is optional;
// the defaults are the ordinary, safe ones: ads fill after a short load and reward before they
// close, every init completes, ids are fixed non-empty texts, tracking is denied (the all-zero
// advertising id), Adjust has no stored device id and its attribution carries no cost data.
//
// Times: `at` is simulated time in seconds since the run began; `delay` counts from the call an
// answer belongs to. An answer with both comes at the later of the two.
//
// Reading is strict: an unknown member, a value of the wrong type or a text outside its choices is
// a ScriptError naming the file, the member and what was expected.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace Sdk
{

class ScriptError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

inline const std::vector<const char*> kInitOutcomes = {"completes", "fails", "never"};

// ---- max ----
struct InitScript
{
    std::string outcome = "completes"; // the SDK-initialised callback: comes, comes failed, never comes
    double delay = 0.1;
    template <class V> void Fields(V& v)
    {
        v("outcome", outcome, kInitOutcomes);
        v("delay", delay);
    }
};

// How interstitials behave from simulated time `from` on (the last phase begun is in force).
struct MaxFullscreenPhase
{
    double from = 0;
    bool fill = true;
    double loadSeconds = 0.5;
    std::string loadError = "No Fill";  // the load-failed error when `fill` is false
    std::string displayError;           // not empty: the show fails with this text
    double adSeconds = 5;               // displayed to hidden; input is held meanwhile
    std::optional<double> clickSeconds; // a click this long after displayed
    template <class V> void Fields(V& v)
    {
        v("from", from);
        v("fill", fill);
        v("loadSeconds", loadSeconds);
        v("loadError", loadError);
        v("displayError", displayError);
        v("adSeconds", adSeconds);
        v("clickSeconds", clickSeconds);
    }
};

struct MaxRewardedPhase : MaxFullscreenPhase
{
    bool reward = true;         // false: the reward never comes
    double rewardSeconds = 4.5; // after displayed; beyond adSeconds it comes after the hide
    std::string rewardLabel = "coins";
    double rewardAmount = 1;
    template <class V> void Fields(V& v)
    {
        MaxFullscreenPhase::Fields(v);
        v("reward", reward);
        v("rewardSeconds", rewardSeconds);
        v("rewardLabel", rewardLabel);
        v("rewardAmount", rewardAmount);
    }
};

inline const std::vector<const char*> kBannerEvents = {"expanded", "collapsed", "clicked"};

struct MaxBannerEvent
{
    double at = 0;
    std::string event = "clicked";
    template <class V> void Fields(V& v)
    {
        v("at", at);
        v("event", event, kBannerEvents);
    }
};

struct MaxBannerScript
{
    std::string loadError; // not empty: a created banner fails to load with it
    double loadSeconds = 0.5;
    std::vector<MaxBannerEvent> events; // delivered while a banner exists
    template <class V> void Fields(V& v)
    {
        v("loadError", loadError);
        v("loadSeconds", loadSeconds);
        v("events", events);
    }
};

struct MaxScript
{
    InitScript init;
    std::vector<MaxRewardedPhase> rewarded;
    std::vector<MaxFullscreenPhase> interstitial;
    MaxBannerScript banner;
    template <class V> void Fields(V& v)
    {
        v("init", init);
        v("rewarded", rewarded);
        v("interstitial", interstitial);
        v("banner", banner);
    }
};

// ---- adjust ----
inline const std::vector<const char*> kSessionOutcomes = {"success", "failure", "never"};

struct AdjustSessionScript
{
    std::string outcome = "success";
    std::string adid = "adjust-adid-0001"; // the device id the callback carries
    double delay = 1;                      // after start
    double at = 0;
    template <class V> void Fields(V& v)
    {
        v("outcome", outcome, kSessionOutcomes);
        v("adid", adid);
        v("delay", delay);
        v("at", at);
    }
};

struct AdjustAttributionScript
{
    std::optional<double> at; // none: right after the session callback
    std::optional<double> costAmount;
    std::string costCurrency;
    std::string costType;
    template <class V> void Fields(V& v)
    {
        v("at", at);
        v("costAmount", costAmount);
        v("costCurrency", costCurrency);
        v("costType", costType);
    }
};

struct AdjustScript
{
    std::string storedAdid; // the device id the SDK already knows at start; empty: none
    AdjustSessionScript session;
    std::vector<AdjustAttributionScript> attributions{AdjustAttributionScript{}};
    template <class V> void Fields(V& v)
    {
        v("storedAdid", storedAdid);
        v("session", session);
        v("attributions", attributions);
    }
};

// ---- deltadna ----
struct DeltaDnaScript
{
    std::string userId = "ddna-user-0001"; // the id the SDK chooses when started without one
    template <class V> void Fields(V& v) { v("userId", userId); }
};

// ---- firebase ----
inline const std::vector<const char*> kDependencyStatuses = {"Available",
                                                             "UnavailableDisabled",
                                                             "UnavailableInvalid",
                                                             "UnavailableMissing",
                                                             "UnavailablePermission",
                                                             "UnavailableUpdating",
                                                             "UnavailableUpdaterequired",
                                                             "UnavailableOther"};

struct FirebaseDependenciesScript
{
    std::string status = "Available";
    bool never = false; // the check never ends
    double delay = 0.2;
    double at = 0;
    template <class V> void Fields(V& v)
    {
        v("status", status, kDependencyStatuses);
        v("never", never);
        v("delay", delay);
        v("at", at);
    }
};

struct FirebaseInstanceIdScript
{
    std::string id = "firebase-instance-0001";
    std::string fault; // not empty: the task faults with this text
    bool never = false;
    double delay = 0.1;
    double at = 0;
    template <class V> void Fields(V& v)
    {
        v("id", id);
        v("fault", fault);
        v("never", never);
        v("delay", delay);
        v("at", at);
    }
};

struct FirebaseScript
{
    FirebaseDependenciesScript dependencies;
    FirebaseInstanceIdScript instanceId;
    template <class V> void Fields(V& v)
    {
        v("dependencies", dependencies);
        v("instanceId", instanceId);
    }
};

// ---- facebook ----
struct FacebookScript
{
    InitScript init; // the Init callback: comes, comes with the SDK still uninitialised, never
    template <class V> void Fields(V& v) { v("init", init); }
};

// ---- crash ----
struct CrashScript
{
    template <class V> void Fields(V&) {}
};

// ---- adid ----
struct AdidScript
{
    std::string id = "00000000-0000-0000-0000-000000000000";
    bool trackingEnabled = false;
    std::string error;    // not empty: the answer carries this error text
    bool refused = false; // the request is refused (answers false, no callback)
    double delay = 0.1;
    double at = 0;
    template <class V> void Fields(V& v)
    {
        v("id", id);
        v("trackingEnabled", trackingEnabled);
        v("error", error);
        v("refused", refused);
        v("delay", delay);
        v("at", at);
    }
};

// ---- network ----
inline const std::vector<const char*> kReachabilities = {"NotReachable", "ReachableViaCarrierDataNetwork",
                                                         "ReachableViaLocalAreaNetwork"};

struct NetworkChange
{
    double at = 0;
    std::string reachability = "NotReachable";
    template <class V> void Fields(V& v)
    {
        v("at", at);
        v("reachability", reachability, kReachabilities);
    }
};

struct NetworkScript
{
    std::vector<NetworkChange> changes;
    template <class V> void Fields(V& v) { v("changes", changes); }
};

// ---- app ----
inline const std::vector<const char*> kAppEvents = {"focusLost", "focusGained", "pause", "resume", "quit"};

struct AppEvent
{
    double at = 0;
    std::string event = "focusLost";
    template <class V> void Fields(V& v)
    {
        v("at", at);
        v("event", event, kAppEvents);
    }
};

struct AppScript
{
    std::vector<AppEvent> events;
    template <class V> void Fields(V& v) { v("events", events); }
};

struct StandInScript
{
    MaxScript max;
    AdjustScript adjust;
    DeltaDnaScript deltadna;
    FirebaseScript firebase;
    FacebookScript facebook;
    CrashScript crash;
    AdidScript adid;
    NetworkScript network;
    AppScript app;
    template <class V> void Fields(V& v)
    {
        v("max", max);
        v("adjust", adjust);
        v("deltadna", deltadna);
        v("firebase", firebase);
        v("facebook", facebook);
        v("crash", crash);
        v("adid", adid);
        v("network", network);
        v("app", app);
    }
};

// `source` names the text in errors (the file name).
StandInScript ParseStandInScript(const std::string& text, const std::string& source);
StandInScript ReadStandInScript(const std::string& path);

} // namespace Sdk
