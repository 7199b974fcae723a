#pragma once
// What the screens see of a catalogue item. The narrower item interfaces derive from it virtually,
// so one product is one IStoreItem whatever interface it is reached through.

#include "game/economy/CatalogueProductType.h"

#include <string>

namespace Economy
{

class IStoreItem
{
public:
    virtual ~IStoreItem() = default;
    virtual const std::string& ItemID() const = 0;
    virtual bool ItemUnlocked() const = 0;
    virtual bool ItemPurchased() const = 0;
    virtual int Price() const = 0; // coins
    virtual bool UnlockableThroughRewardedAd() const = 0;
    virtual const std::string& ItemDisplaySprite() const = 0; // sprite name, empty for none
    virtual CatalogueProductType ProductType() const { return CatalogueProductType::none; }
};

} // namespace Economy
