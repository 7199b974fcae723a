#include "sdk/StandIns.h"

#include "engine/platform/Application.h"
#include "sdk/adid/AdvertisingIdentifier.h"
#include "sdk/adjust/Adjust.h"
#include "sdk/crash/CrashReportHandler.h"
#include "sdk/deltadna/DDNA.h"
#include "sdk/facebook/FB.h"
#include "sdk/firebase/FirebaseAnalytics.h"
#include "sdk/firebase/FirebaseApp.h"
#include "sdk/max/MaxSdk.h"
#include "sdk/max/MaxSdkCallbacks.h"
#include "sdk/testing/SdkRig.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace Sdk
{
namespace
{

// A start-up much like the game's, touching every stand-in, on and off the main thread.
std::map<std::string, std::string> PlayOnce()
{
    StandInScript script;
    // The second entry carries "USD", which the test below looks for in the deltadna outbox to
    // prove that the delegate's event got there.
    script.adjust.attributions = {{}, AdjustAttributionScript{1.5, 0.4, "USD", "CPI"}};
    Testing::SdkRig rig(script);
    // Each closed ad asks for the next one, so the loop below can show more than one.
    MaxSdkCallbacks::Rewarded::OnAdHiddenEvent.Add([](auto& unit, auto&) { MaxSdk::LoadRewardedAd(unit); });
    AdjustSdk::AdjustConfig config("abcdefghijkl", AdjustSdk::AdjustEnvironment::Production);
    config.setAttributionChangedDelegate(
        [](const AdjustSdk::AdjustAttribution& a)
        {
            DeltaDNA::DDNA::Instance().RecordEvent(
                DeltaDNA::GameEvent("adjustAttribution")
                    .AddParam("adjAttrCostAmount", a.costAmount ? Value(*a.costAmount) : Value(Null{}))
                    .AddParam("adjAttrCostCurrency", a.costCurrency)
                    .AddParam("adjAttrCostType", a.costType));
        });
    AdjustSdk::Adjust::start(config);
    // Facebook and DeltaDNA start only inside this answer, so their outboxes also depend on the
    // advertising id arriving.
    AdvertisingIdentifier::RequestAdvertisingIdentifierAsync(
        [](const std::string&, bool, const std::string&)
        {
            Facebook::Unity::FB::Init([] { Facebook::Unity::FB::ActivateApp(); });
            DeltaDNA::DDNA::Instance().StartSDK(DeltaDNA::Configuration{});
        });
    auto check = Firebase::FirebaseApp::CheckAndFixDependenciesAsync().ContinueWith(
        [](const auto&) { Firebase::Analytics::FirebaseAnalytics::SetUserProperty("p", "False"); });
    MaxSdk::InitializeSdk();
    MaxSdk::LoadRewardedAd("rewardedAd");
    for (int frame = 0; frame < 600; ++frame)
    {
        if (MaxSdk::IsRewardedAdReady("rewardedAd") && frame < 100) MaxSdk::ShowRewardedAd("rewardedAd");
        // TRUE for frames 0 to 99, FALSE for 100 to 199, then TRUE again from 200, so the value
        // changes five times in 600 frames.
        CrashReportHandler::SetUserMetadata("application_focused", frame % 200 < 100 ? "TRUE" : "FALSE");
        rig.Frames(1);
    }
    // Quit comes before the reading, so whatever the shutdown writes is compared too.
    rig.world.Quit();
    std::map<std::string, std::string> files;
    for (const char* service : {"max", "adjust", "deltadna", "firebase", "facebook", "crash", "adid"})
    {
        // A file that cannot be opened gives an empty text, which the test then reports by service
        // name.
        std::ifstream in(rig.folder / "sent" / (std::string(service) + ".jsonl"));
        std::ostringstream text;
        text << in.rdbuf();
        files[service] = text.str();
    }
    return files;
}

TEST(StandInsOffThread, TwoRunsWithOneScriptGiveByteIdenticalOutboxes)
{
    const auto first = PlayOnce();
    const auto second = PlayOnce();
    for (const auto& [service, text] : first)
    {
        // Two empty outboxes would be equal, so the comparison alone would prove nothing.
        EXPECT_FALSE(text.empty()) << service;
        EXPECT_EQ(text, second.at(service)) << service;
    }
    EXPECT_NE(first.at("deltadna").find("\"adjAttrCostCurrency\",\"type\":\"string\",\"value\":\"USD\""),
              std::string::npos);
}

TEST(StandIns, InstallingTwiceIsRefusedAndTheCallbacksGoWithTheRun)
{
    {
        Testing::SdkRig rig;
        MaxSdkCallbacks::OnSdkInitializedEvent.Add([](auto&) {});
        EXPECT_THROW(StandIns::Install(rig.world), std::logic_error);
        EXPECT_EQ(StandIns::Current(), rig.sdks);
    }
    EXPECT_EQ(StandIns::Current(), nullptr);
    EXPECT_TRUE(MaxSdkCallbacks::OnSdkInitializedEvent.Empty());
}

// Every service's file holds this run alone from the install on, a service that is never called
// included: an earlier run's file left in place would be read as this run's.
TEST(StandIns, InstallingReplacesEveryServicesFileOfAnEarlierRun)
{
    Engine::TestFolder folder;
    const char* services[] = {"max",      "adjust", "deltadna", "firebase",
                              "facebook", "crash",  "adid",     "haptics"};
    std::filesystem::create_directories(folder / "sent");
    for (const char* service : services)
        std::ofstream(folder / "sent" / (std::string(service) + ".jsonl"))
            << "{\"call\":\"Earlier\",\"t\":0}\n";
    Engine::World world;
    // Set before Install, which creates the outboxes under this folder.
    world.Service<Engine::Application>().SetPersistentDataPath(folder.Path());
    StandIns::Install(world);
    for (const char* service : services)
    {
        std::ifstream in(folder / "sent" / (std::string(service) + ".jsonl"));
        std::ostringstream text;
        text << in.rdbuf();
        // The open check tells an emptied file from a deleted one, which would also read as empty.
        EXPECT_TRUE(in.is_open() && text.str().empty()) << service;
    }
}

} // namespace
} // namespace Sdk
