/*
 * Forwards the static Facebook calls to the FacebookStandIn of the current run and keeps no state
 * of its own. Each public function looks the target up again by its call name, does nothing when
 * the lookup gives null, and lets a FacebookException from the target pass through to the caller.
 */
#include "sdk/facebook/FB.h"

#include "sdk/StandIns.h"
#include "sdk/facebook/FacebookStandIn.h"

namespace Facebook::Unity
{
namespace
{
Sdk::FacebookStandIn* Get(const char* call)
{
    return Sdk::StandIns::Find(call, &Sdk::StandIns::facebook);
}
} // namespace

bool FB::IsInitialized()
{
    auto* f = Get("FB.IsInitialized");
    return f && f->IsInitialized();
}

void FB::Init(std::function<void()> onInitComplete)
{
    if (auto* f = Get("FB.Init")) f->Init(std::move(onInitComplete));
}

void FB::ActivateApp()
{
    if (auto* f = Get("FB.ActivateApp")) f->ActivateApp();
}

void FB::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                     const Sdk::Params* parameters)
{
    if (auto* f = Get("FB.LogAppEvent")) f->LogAppEvent(logEvent, valueToSum, parameters);
}

void FB::Mobile::SetAdvertiserIDCollectionEnabled(bool enabled)
{
    if (auto* f = Get("FB.Mobile.SetAdvertiserIDCollectionEnabled"))
        f->SetFlag("SetAdvertiserIDCollectionEnabled", enabled);
}

void FB::Mobile::SetAdvertiserTrackingEnabled(bool enabled)
{
    if (auto* f = Get("FB.Mobile.SetAdvertiserTrackingEnabled"))
        f->SetFlag("SetAdvertiserTrackingEnabled", enabled);
}

} // namespace Facebook::Unity
