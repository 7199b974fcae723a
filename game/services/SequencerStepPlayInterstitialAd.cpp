/*
 * Passes the placement to the ads facade when its handle resolves and logs an error when it does
 * not. Either way the step completes within the same call.
 */
#include "game/services/SequencerStepPlayInterstitialAd.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/services/GameAdsManager.h"

namespace Utility
{

void SequencerStepPlayInterstitialAd::DoStepActions()
{
    if (Backend::GameAdsManager* ads = adsManager.Get())
        ads->PlayInterstitial(adPlacement);
    else
        // An ad is not worth holding the sequence for.
        Engine::Log::Error(
            "SequencerStepPlayInterstitialAd on '{0}': the ads facade is gone; the step does nothing",
            gameObject().name());
    // Sits outside both branches, and the request returns nothing to wait for.
    CompleteStep();
}

} // namespace Utility

TOKIS_COMPONENT(Utility::SequencerStepPlayInterstitialAd, "Utility.SequencerStepPlayInterstitialAd", 0);
