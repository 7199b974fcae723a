#pragma once
// For tests: a world with the SDK stand-ins installed from a script (sdk/testing/SdkRig.h: 1/64 s
// frames, the stand-ins' outboxes), a content folder holding the ads settings asset, and the ad
// manager on an object of its own.

#include "ads/manager/AdManager.h"
#include "ads/services/MaxAdsService.h"
#include "engine/core/World.h"
#include "engine/testing/TestContent.h"
#include "sdk/testing/SdkRig.h"

#include <functional>
#include <string>

namespace Norvale::Ads::Testing
{

// The SDK key of the rig's settings: no log line may show it.
inline constexpr const char* kRigSdkKey = "rig-sdk-key-7f3a9c";
// The class defaults with that key.
inline const std::string kRigSettings =
    std::string(R"({"maxSdkSettings": {"androidSdkKey": ")") + kRigSdkKey + R"("}})";

class AdsRig
{
public:
    // `settingsFields`: the asset's "fields" object; empty writes no asset at all.
    explicit AdsRig(Sdk::StandInScript script = {}, std::string settingsFields = kRigSettings)
        : sdk(std::move(script)), content(sdk.world)
    {
        if (!settingsFields.empty()) WriteSettings(settingsFields);
    }

    void WriteSettings(const std::string& fields)
    {
        content.Write("Resources/Norvale/Ads/AdsOverrides.asset",
                      R"({"type": "Norvale.Ads.AdsOverrides", "fields": )" + fields + "}");
    }

    // The manager on a new object; `configure` runs before it wakes (and so before it sets up).
    AdManager& MakeManager(const std::function<void(AdManager&)>& configure = {})
    {
        Engine::GameObject* object = sdk.world.CreateObject("AdManager");
        object->SetActive(false);
        AdManager* manager = object->AddComponent<AdManager>();
        if (configure) configure(*manager);
        object->SetActive(true);
        return *manager;
    }

    void Frames(int n) { sdk.Frames(n); }
    void RunUntil(double seconds) { sdk.RunUntil(seconds); }
    double Now() const { return sdk.world.clock().unscaledTime(); }
    std::vector<std::string> Calls() { return sdk.Calls("max"); }

    Sdk::Testing::SdkRig sdk;
    Engine::Testing::TestContent content;
};

} // namespace Norvale::Ads::Testing
