#pragma once

#include "game/progression/StoreItemState.h"

#include <vector>

namespace Progression
{

struct GameStoreSaveData
{
    std::vector<StoreItemState> storeItemStates; // at most one state per item id
    friend bool operator==(const GameStoreSaveData&, const GameStoreSaveData&) = default;

    template <class V> void Fields(V& v) { v("storeItemStates", storeItemStates); }
};

} // namespace Progression
