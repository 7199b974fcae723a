/*
 * Both getters read through Values, which chooses between the asset and the fallback, so they
 * treat a missing asset alike.
 */
#include "game/economy/EconomySettings.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"

namespace Economy
{

const Economy::EconomyData& EconomySettings::Values() const
{
    if (const Economy::EconomyData* data = economyData.Get()) return *data;
    // Static, so the returned reference stays valid after the call.
    static const Economy::EconomyData defaults;
    // Logged on every read without an asset, not just the first.
    Engine::Log::Error("EconomySettings on '{0}' has no economy asset; the default values are used",
                       gameObject().name());
    return defaults;
}

int EconomySettings::EndOfLevelReward() const
{
    return Values().EndOfLevelReward;
}

float EconomySettings::EndOfLevelRVMultiplier() const
{
    return Values().EndOfLevelRVMultiplier;
}

} // namespace Economy

TOKIS_COMPONENT(Economy::EconomySettings, "Economy.EconomySettings", 0);
