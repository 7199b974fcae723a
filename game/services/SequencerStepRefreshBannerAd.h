#pragma once
// A sequencer step that hands the banner switch to the ads facade and completes at once.

#include "engine/core/Handle.h"
#include "game/gameplay/SequencerStep.h"

namespace Backend
{
class GameAdsManager;
}

namespace Utility
{

class SequencerStepRefreshBannerAd : public SequencerStep
{
public:
    bool enableBannerAd = true;
    Engine::Handle<Backend::GameAdsManager> adsManager;

    template <class V> void Fields(V& v) { v("enableBannerAd", enableBannerAd); }
    template <class I> void InjectFields(I& in) { in.Required("adsManager", adsManager); }

    void DoStepActions() override;
};

} // namespace Utility
