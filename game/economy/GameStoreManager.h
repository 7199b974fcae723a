#pragma once
// The coin store: brings the catalogue's items to their saved unlocked and purchased state once the
// player record has been read, answers the screens' questions about items, buys items with the
// wallet's coins, grants gifts, picks the random gift of the gift bar, and reports every
// acquisition to the analytics facade.
//
// A purchase is one save: the coins and the item's state change together in the record and are
// written once, so a stored record never holds the one without the other. An id the catalogue does
// not know is an error line and a refusal; an item already owned is never charged again.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/data/AssetRef.h"
#include "game/economy/StoreCatalogue.h"

#include <string>
#include <vector>

class PlayerAccount;
namespace Backend
{
class AnalyticsManager;
}

namespace Economy
{

class PlayerWallet;

class GameStoreManager : public Engine::Component
{
public:
    Engine::Event<CatalogueProduct&> OnItemPurchased;
    Engine::AssetRef<StoreCatalogue> catalogue;
    Engine::Handle<PlayerAccount> playerAccount;
    Engine::Handle<PlayerWallet> playerWallet;
    Engine::Handle<Backend::AnalyticsManager> analyticsManager;

    template <class V> void Fields(V& v) { v("catalogue", catalogue); }
    template <class I> void InjectFields(I& in)
    {
        in.Required("playerAccount", playerAccount);
        in.Required("playerWallet", playerWallet);
        in.Required("analyticsManager", analyticsManager);
    }

    bool StoreInitialized() const { return storeInitialized_; }
    IStoreItem* GetStoreItem(const std::string& itemId) const;
    std::vector<IStoreItem*> GetStoreItemsOfType(CatalogueProductType type) const;
    bool TryPurchaseItem(const std::string& itemId);
    void GiftItem(IStoreItem* itemToGift);
    // A hat or glasses item, unlocked and not owned, drawn uniformly from the engine's random
    // source; null when none is left.
    IStoreItem* GetRandomGiftProduct() const;

    void Start() override;

private:
    Engine::Routine WaitForSaveData_CR();
    void LoadStates();
    void SendAcquired(const IStoreItem& item, int price);
    CatalogueProduct* Find(const std::string& itemId, const char* call) const;

    bool storeInitialized_ = false;
};

} // namespace Economy
