/*
 * Passes enableBannerAd to the facade, whose own checks on part index and switch decide whether a
 * hide request follows. The step learns nothing of that outcome.
 */
#include "game/services/SequencerStepRefreshBannerAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/services/GameAdsManager.h"

namespace Utility
{

void SequencerStepRefreshBannerAd::DoStepActions()
{
    if (Backend::GameAdsManager* ads = adsManager.Get())
        ads->ToggleBannerAd(enableBannerAd, "");
    else
        // An ad is not worth holding the sequence for.
        Engine::Log::Error(
            "SequencerStepRefreshBannerAd on '{0}': the ads facade is gone; the step does nothing",
            gameObject().name());
    // Reached on both branches within the call, so listeners must subscribe beforehand.
    CompleteStep();
}

} // namespace Utility

TOKIS_COMPONENT(Utility::SequencerStepRefreshBannerAd, "Utility.SequencerStepRefreshBannerAd", 0);
