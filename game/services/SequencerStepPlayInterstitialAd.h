#pragma once
// A sequencer step that asks the ads facade for an interstitial and completes at once.

#include "engine/core/Handle.h"
#include "game/gameplay/SequencerStep.h"

#include <string>

namespace Backend
{
class GameAdsManager;
}

namespace Utility
{

class SequencerStepPlayInterstitialAd : public SequencerStep
{
public:
    std::string adPlacement = "Level Completed";
    Engine::Handle<Backend::GameAdsManager> adsManager;

    template <class V> void Fields(V& v) { v("adPlacement", adPlacement); }
    template <class I> void InjectFields(I& in) { in.Required("adsManager", adsManager); }

    void DoStepActions() override;
};

} // namespace Utility
