#pragma once
// Hands the scene's economy asset out to whoever needs its tuning.

#include "engine/core/Component.h"
#include "engine/data/AssetRef.h"
#include "game/economy/EconomyData.h"

namespace Economy
{

class EconomySettings : public Engine::Component
{
public:
    Engine::AssetRef<Economy::EconomyData> economyData;

    template <class V> void Fields(V& v) { v("economyData", economyData); }

    // Null when the scene set none.
    Economy::EconomyData* EconomyData() const { return economyData.Get(); }
    // The asset's values; with no asset, an error line and the field defaults.
    int EndOfLevelReward() const;
    float EndOfLevelRVMultiplier() const;

private:
    const Economy::EconomyData& Values() const;
};

} // namespace Economy
