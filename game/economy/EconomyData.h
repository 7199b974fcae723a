#pragma once
// The tuning of end-of-part rewards and of the gift bar; read-only at run time.

#include "engine/data/SettingsAsset.h"

namespace Economy
{

class EconomyData : public Engine::SettingsAsset
{
public:
    int EndOfLevelReward = 0;
    float EndOfLevelRVMultiplier = 0;
    float EndOfLevelGiftProgressPercentage = 0;
    float PlayerFirstGiftProgressMultiplier = 1.0f;

    template <class V> void Fields(V& v)
    {
        v("EndOfLevelReward", EndOfLevelReward);
        v("EndOfLevelRVMultiplier", EndOfLevelRVMultiplier);
        v("EndOfLevelGiftProgressPercentage", EndOfLevelGiftProgressPercentage);
        v("PlayerFirstGiftProgressMultiplier", PlayerFirstGiftProgressMultiplier);
    }
};

} // namespace Economy
