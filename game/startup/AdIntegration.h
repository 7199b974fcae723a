#pragma once
// Starts the attribution SDK (Adjust) once per run, keeps the device id it assigns under
// "AdjustAdid", shows the token, the sandbox flag and the id in the analytics debug overlay, and
// forwards attribution changes to DeltaDNA as "adjustAttribution". Its session callbacks may come
// on a worker thread: they log there and do the rest on the main thread, in a later frame's
// main-thread work step.

#include "engine/core/Event.h"
#include "engine/core/Routine.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace AdjustSdk
{
struct AdjustAttribution;
}

namespace Norvale::Ads
{

class AdIntegration
{
public:
    enum class BannerEventCallbacks : std::int32_t
    {
        NONE = 0,
        CLICKED = 1,
        COLLAPSED = 2,
        EXPANDED = 4,
        LOADED = 8
    };
    enum class InterstitialEventCallbacks : std::int32_t
    {
        NONE = 0,
        LOADED = 1,
        HIDDEN = 2,
        CLICKED = 4,
        DISPLAYED = 8
    };
    enum class RewardEventCallbacks : std::int32_t
    {
        NONE = 0,
        LOADED = 1,
        HIDDEN = 2,
        CLICKED = 4,
        DISPLAYED = 8,
        RECEIVED_REWARD = 16
    };

    // The app token Adjust issued for the app: a setting of the build (TOKIS_ADJUST_APP_TOKEN).
    static const std::string adjustAppToken;
    static constexpr const char* adjustAdidKey = "AdjustAdid";

    static AdIntegration& Instance();
    // Forgets the instance (a new run in the same process: tests).
    static void ResetForTests();

    // Starts Adjust on its first step unless it was started in this run, then ends. The flags are
    // taken and not used.
    Engine::Routine Init(BannerEventCallbacks banner, InterstitialEventCallbacks interstitial,
                         RewardEventCallbacks reward);

    // The stored device id; none when nothing is stored.
    std::optional<std::string> GetAdjustAdid() const;

    bool InitStarted() const { return initStarted; }

    Engine::Event<const std::string&> onAdjustIdReceived;
    std::function<void(bool)> onTrackingAuthorisationComplete;

private:
    void StartAdjust();
    // On the main thread: stores a first non-empty id and announces it.
    void StoreSessionAdid(const std::string& adid);
    static void SendAttribution(const AdjustSdk::AdjustAttribution& attribution);

    bool initStarted = false;
};

} // namespace Norvale::Ads
