#pragma once
// The in-process stand-ins for the outside SDKs of one run, a service of the world: the mediation
// SDK (MaxSdk), attribution (AdjustSdk::Adjust), the analytics services (DeltaDNA::DDNA,
// Firebase::FirebaseApp and Firebase::Analytics::FirebaseAnalytics, Facebook::Unity::FB),
// crash-report metadata (CrashReportHandler) and the advertising id (AdvertisingIdentifier).
//
// Game code calls the SDKs' own static entry points (MaxSdk::LoadRewardedAd(...)); they reach
// the stand-ins of the world installed last. A call with no stand-ins installed logs an error and
// does nothing (queries answer false or empty). Each call is written to the world's outboxes
// (engine/platform/Outboxes.h: sent/<service>.jsonl under the data folder); installing makes the
// outboxes, the haptic device's included, so each of their files holds this run alone.
//
//     Sdk::StandInScript script;                 // or Sdk::ReadStandInScript(file)
//     script.max.init.outcome = "never";
//     Sdk::StandIns& sdks = Sdk::StandIns::Install(world, script);
//
// Install before the first SDK call: the script is fixed from then on.

#include "sdk/script/StandInScript.h"

#include <memory>

namespace Engine
{
class World;
}

namespace Sdk
{

class MaxStandIn;
class AdjustStandIn;
class DeltaDnaStandIn;
class FirebaseStandIn;
class FacebookStandIn;
class CrashStandIn;
class AdidStandIn;

class StandIns
{
public:
    // Use Install; public for the world's service slot.
    explicit StandIns(Engine::World& world);
    ~StandIns();

    // The world's stand-ins, configured by `script` and made the current ones.
    static StandIns& Install(Engine::World& world, StandInScript script = {});
    // The stand-ins SDK calls reach; null when none are installed. Any thread.
    static StandIns* Current();
    // Current(), logging an error that names `call` when there are none.
    static StandIns* For(const char* call);
    // One stand-in of For(call) (`&StandIns::max`, ...), or null.
    template <class T> static T* Find(const char* call, T& (StandIns::*get)())
    {
        StandIns* sdks = For(call);
        return sdks ? &(sdks->*get)() : nullptr;
    }

    const StandInScript& script() const { return script_; }
    Engine::World& world() { return world_; }

    MaxStandIn& max() { return *max_; }
    AdjustStandIn& adjust() { return *adjust_; }
    DeltaDnaStandIn& deltadna() { return *deltadna_; }
    FirebaseStandIn& firebase() { return *firebase_; }
    FacebookStandIn& facebook() { return *facebook_; }
    CrashStandIn& crash() { return *crash_; }
    AdidStandIn& adid() { return *adid_; }

private:
    void Build(StandInScript script);

    Engine::World& world_;
    StandInScript script_;
    std::unique_ptr<MaxStandIn> max_;
    std::unique_ptr<AdjustStandIn> adjust_;
    std::unique_ptr<DeltaDnaStandIn> deltadna_;
    std::unique_ptr<FirebaseStandIn> firebase_;
    std::unique_ptr<FacebookStandIn> facebook_;
    std::unique_ptr<CrashStandIn> crash_;
    std::unique_ptr<AdidStandIn> adid_;
};

} // namespace Sdk
