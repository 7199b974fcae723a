#include "sdk/StandIns.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Haptics.h"
#include "sdk/adid/AdidStandIn.h"
#include "sdk/adjust/AdjustStandIn.h"
#include "sdk/crash/CrashStandIn.h"
#include "sdk/deltadna/DeltaDnaStandIn.h"
#include "sdk/facebook/FacebookStandIn.h"
#include "sdk/firebase/FirebaseStandIn.h"
#include "sdk/max/MaxSdkCallbacks.h"
#include "sdk/max/MaxStandIn.h"

#include <atomic>
#include <stdexcept>
#include <string>
#include <string_view>

namespace Sdk
{
namespace
{
std::atomic<StandIns*> gCurrent{nullptr};
}

StandIns::StandIns(Engine::World& world) : world_(world) {}

StandIns::~StandIns()
{
    StandIns* self = this;
    gCurrent.compare_exchange_strong(self, nullptr);
    // The callbacks are static, as the SDK's are; they must not outlive the run that took them.
    MaxSdkCallbacks::ClearAll();
}

StandIns& StandIns::Install(Engine::World& world, StandInScript script)
{
    StandIns& sdks = world.Service<StandIns>();
    // Answers already scheduled hold the stand-ins they came from.
    if (sdks.max_) throw std::logic_error("The SDK stand-ins of this world are installed already");
    sdks.Build(std::move(script));
    gCurrent.store(&sdks);
    return sdks;
}

void StandIns::Build(StandInScript script)
{
    script_ = std::move(script);
    max_ = std::make_unique<MaxStandIn>(world_, script_.max);
    adjust_ = std::make_unique<AdjustStandIn>(world_, script_.adjust);
    deltadna_ = std::make_unique<DeltaDnaStandIn>(world_, script_.deltadna);
    firebase_ = std::make_unique<FirebaseStandIn>(world_, script_.firebase);
    facebook_ = std::make_unique<FacebookStandIn>(world_, script_.facebook);
    crash_ = std::make_unique<CrashStandIn>(world_);
    adid_ = std::make_unique<AdidStandIn>(world_, script_.adid);
    // The haptic device's record too: every outbox's file is replaced now, at start-up, rather
    // than at a first call in the middle of play.
    Engine::Haptics::For(world_);
}

StandIns* StandIns::Current()
{
    return gCurrent.load();
}

StandIns* StandIns::For(const char* call)
{
    StandIns* sdks = gCurrent.load();
    if (!sdks)
    {
        // Joined rather than formatted: without stand-ins every SDK call of the run comes here.
        static constexpr std::string_view kIgnored =
            ": no SDK stand-ins are installed in this run; the call is ignored";
        const std::string_view name = call;
        std::string text;
        text.reserve(name.size() + kIgnored.size());
        text.append(name).append(kIgnored);
        Engine::Log::Write(Engine::LogKind::Error, std::move(text));
    }
    return sdks;
}

} // namespace Sdk
