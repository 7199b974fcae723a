#pragma once
// One cosmetic catalogue item, a settings asset: its authored id, price and start flags, and the
// run-time unlocked and purchased flags that the store manager fills from the save record (never
// written into the asset). Every scene that names the asset file shares the one loaded instance.

#include "engine/data/SettingsAsset.h"
#include "game/economy/IStoreItem.h"

#include <string>

namespace Economy
{

class CatalogueProduct : public Engine::SettingsAsset, public virtual IStoreItem
{
public:
    std::string productId = "Product_Type_Name";
    bool productStartsUnlocked = true;
    bool productStartsPurchased = false;
    int price = 100;
    bool unlockableThroughRewardedAd = false;
    std::string itemDisplaySprite;

    template <class V> void Fields(V& v)
    {
        v("productId", productId);
        v("productStartsUnlocked", productStartsUnlocked);
        v("productStartsPurchased", productStartsPurchased);
        v("price", price);
        v("unlockableThroughRewardedAd", unlockableThroughRewardedAd);
        v("itemDisplaySprite", itemDisplaySprite);
    }

    const std::string& ItemID() const override { return productId; }
    bool ItemUnlocked() const override { return itemUnlocked_; }
    bool ItemPurchased() const override { return itemPurchased_; }
    int Price() const override { return price; }
    bool UnlockableThroughRewardedAd() const override { return unlockableThroughRewardedAd; }
    const std::string& ItemDisplaySprite() const override { return itemDisplaySprite; }

    void SetItemUnlocked(bool value) { itemUnlocked_ = value; }
    void SetItemPurchased(bool value) { itemPurchased_ = value; }
    void SetProductUnlocked(bool value) { itemUnlocked_ = value; }
    void SetProductPurchased(bool value) { itemPurchased_ = value; }
    // The authored start flags become the run-time ones.
    void SetDefaulteStates()
    {
        itemUnlocked_ = productStartsUnlocked;
        itemPurchased_ = productStartsPurchased;
    }

private:
    bool itemUnlocked_ = false;
    bool itemPurchased_ = false;
};

} // namespace Economy
