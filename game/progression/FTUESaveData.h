/*
 * Holds a flag that PlayerAccount::SetHasVisitedMainMenu changes and saves with the player record.
 */
#pragma once
// First-run flags.

namespace Progression
{

struct FTUESaveData
{
    bool hasVisitedMainMenu = false;
    friend bool operator==(const FTUESaveData&, const FTUESaveData&) = default;

    template <class V> void Fields(V& v) { v("hasVisitedMainMenu", hasVisitedMainMenu); }
};

} // namespace Progression
