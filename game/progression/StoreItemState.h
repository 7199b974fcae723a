#pragma once
// The saved unlocked and purchased flags of one coin-store item, by item id.

#include <string>

namespace Progression
{

struct StoreItemState
{
    std::string itemId = "noID";
    bool isItemUnlocked = false;
    bool isItemPurchased = false;

    StoreItemState() = default; // for reading lists of states
    StoreItemState(std::string id, bool isUnlocked, bool isPurchased)
        : itemId(std::move(id)), isItemUnlocked(isUnlocked), isItemPurchased(isPurchased)
    {
    }
    friend bool operator==(const StoreItemState&, const StoreItemState&) = default;

    template <class V> void Fields(V& v)
    {
        v("itemId", itemId);
        v("isItemUnlocked", isItemUnlocked);
        v("isItemPurchased", isItemPurchased);
    }
};

} // namespace Progression
