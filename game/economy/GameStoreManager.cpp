/*
 * Keeps track of which catalogue items the player owns and carries out purchases and gifts. Start
 * fills the products' run-time flags through LoadStates, at once or, when the save record is not
 * loaded yet, from a waiting routine; until then storeInitialized_ is false and TryPurchaseItem
 * and GiftItem refuse. Both then find the product by id, mark it as owned in the account and on
 * the shared product, and raise OnItemPurchased. Lookups return the catalogue's own products, so
 * callers see later changes of the flags.
 */
#include "game/economy/GameStoreManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/data/ComponentRegistry.h"
#include "game/economy/PlayerWallet.h"
#include "game/progression/PlayerAccount.h"
#include "game/services/AnalyticsManager.h"

namespace Economy
{

void GameStoreManager::Start()
{
    if (PlayerAccount::IfLoaded(playerAccount))
    {
        LoadStates();
        return;
    }
    // The store must not stay uninitialised for good: it waits for the record as the airport does.
    Engine::Log::Error("Trying to initialize store but Save Data hasn't been loaded");
    StartRoutine(WaitForSaveData_CR());
}

Engine::Routine GameStoreManager::WaitForSaveData_CR()
{
    // Checks again on resuming, so LoadStates can use playerAccount without a test of its own.
    co_await Engine::WaitUntil([this] { return PlayerAccount::IfLoaded(playerAccount) != nullptr; });
    LoadStates();
}

void GameStoreManager::LoadStates()
{
    StoreCatalogue* list = catalogue.Get();
    if (!list)
        Engine::Log::Error("GameStoreManager on '{0}' has no catalogue; the store has no items",
                           gameObject().name());
    else
        for (CatalogueProduct* product : list->Products())
        {
            // A null state means the record has no entry for this id, as with an item the player
            // has not touched; the authored start flags then apply.
            if (const Progression::StoreItemState* state =
                    playerAccount->GetStoreItemState(product->productId))
            {
                product->SetItemUnlocked(state->isItemUnlocked);
                product->SetItemPurchased(state->isItemPurchased);
            }
            else
                product->SetDefaulteStates();
        }
    // Set even without a catalogue. A purchase then gets past the first guard and ends in Find,
    // which reports the unknown id.
    storeInitialized_ = true;
}

// The lookup for calls that need the item to exist; call is the name of the caller, for the error
// line.
CatalogueProduct* GameStoreManager::Find(const std::string& itemId, const char* call) const
{
    StoreCatalogue* list = catalogue.Get();
    CatalogueProduct* product = list ? list->GetProductWithId(itemId) : nullptr;
    if (!product)
        Engine::Log::Error("GameStoreManager.{0}: no catalogue item has the id '{1}'", call, itemId);
    return product;
}

// Unlike Find, logs nothing: an unknown id or a missing catalogue gives null.
IStoreItem* GameStoreManager::GetStoreItem(const std::string& itemId) const
{
    StoreCatalogue* list = catalogue.Get();
    return list ? list->GetProductWithId(itemId) : nullptr;
}

// Copied one by one because a vector of product pointers does not convert to a vector of interface
// pointers. The pointers do not pass ownership.
std::vector<IStoreItem*> GameStoreManager::GetStoreItemsOfType(CatalogueProductType type) const
{
    std::vector<IStoreItem*> out;
    if (StoreCatalogue* list = catalogue.Get())
        for (CatalogueProduct* product : list->GetProductsOfType(type))
            out.push_back(product);
    return out;
}

bool GameStoreManager::TryPurchaseItem(const std::string& itemId)
{
    if (!storeInitialized_)
    {
        // The owned flags are not known yet: an owned item could be charged again.
        Engine::Log::Error("GameStoreManager.TryPurchaseItem('{0}') refused: the store is not initialized",
                           itemId);
        return false;
    }
    // The order of the tests matters: unknown and owned items are turned away before the wallet is
    // touched.
    CatalogueProduct* product = Find(itemId, "TryPurchaseItem");
    if (!product) return false;
    if (product->ItemPurchased())
    {
        Engine::Log::Warning("GameStoreManager.TryPurchaseItem: '{0}' is owned already; nothing is charged",
                             itemId);
        return false;
    }
    PlayerWallet* wallet = playerWallet.Get();
    if (!wallet || wallet->Coins() < product->price)
    {
        Engine::Log::Info("Not Enough coins when purchasing {0}", itemId);
        return false;
    }
    // The record stores both flags together, so the present unlocked flag is written back with the
    // new owned one.
    const bool unlocked = product->ItemUnlocked();
    // The change of ownership travels with the payment as a callback on the account. The product's
    // own flag waits for success, so a failed payment leaves it as it was.
    if (!wallet->TrySpendCoins(product->price, [&](PlayerAccount& account)
                               { account.SetStoreItemState(itemId, unlocked, true); }))
    {
        Engine::Log::Error("GameStoreManager.TryPurchaseItem: '{0}' was not bought; nothing changed", itemId);
        return false;
    }
    SendAcquired(*product, product->price);
    product->SetItemPurchased(true);
    // Raised after the flag is set, so a listener that reads the product sees it as owned.
    OnItemPurchased(*product);
    return true;
}

void GameStoreManager::GiftItem(IStoreItem* itemToGift)
{
    if (!itemToGift)
    {
        Engine::Log::Error("GameStoreManager.GiftItem: no item to gift");
        return;
    }
    if (!storeInitialized_)
    {
        Engine::Log::Error("GameStoreManager.GiftItem('{0}') refused: the store is not initialized",
                           itemToGift->ItemID());
        return;
    }
    // Looked up again by id, so the flag lands on the catalogue's product whichever object the
    // caller passed.
    CatalogueProduct* product = Find(itemToGift->ItemID(), "GiftItem");
    if (!product) return;
    product->SetItemPurchased(true);
    // A gift involves no wallet, so the new state is saved here directly.
    playerAccount->SaveStoreItemState(product->productId, product->ItemUnlocked(), true);
    OnItemPurchased(*product);
    SendAcquired(*itemToGift, 0);
}

// The kind of the item chooses the event. Gifts arrive with a price of 0, and the colour event
// carries no price.
void GameStoreManager::SendAcquired(const IStoreItem& item, int price)
{
    Backend::AnalyticsManager* analytics = analyticsManager.Get();
    // Without an analytics manager nothing is sent, and the purchase or gift goes on.
    if (!analytics) return;
    switch (item.ProductType())
    {
    case CatalogueProductType::hat:
        analytics->SendEventStoreHatPurchased(item.ItemID(), price);
        break;
    case CatalogueProductType::glasses:
        analytics->SendEventStoreGlassesPurchased(item.ItemID(), price);
        break;
    case CatalogueProductType::airportProp:
        analytics->SendEventAirportItemPurchased(item.ItemID(), price);
        break;
    case CatalogueProductType::airportColor:
        analytics->SendEventColourSwapPurchased(item.ItemID());
        break;
    case CatalogueProductType::none:
        break;
    }
}

// Picks among the unlocked hats and glasses the player does not own yet; props and colours are not
// considered. Null means there is nothing left to give, or no catalogue.
IStoreItem* GameStoreManager::GetRandomGiftProduct() const
{
    StoreCatalogue* list = catalogue.Get();
    if (!list) return nullptr;
    std::vector<CatalogueProduct*> candidates;
    for (CatalogueProductType type : {CatalogueProductType::hat, CatalogueProductType::glasses})
        for (CatalogueProduct* product : list->GetProductsOfType(type))
            if (product->ItemUnlocked() && !product->ItemPurchased()) candidates.push_back(product);
    // Must come before the draw, as an empty list has no valid index.
    if (candidates.empty()) return nullptr;
    // With three candidates the call is Range(0, 3), and the indexing relies on the upper bound
    // being left out: 0, 1 or 2.
    return candidates[static_cast<std::size_t>(
        Engine::Random::Shared().Range(0, static_cast<int>(candidates.size())))];
}

} // namespace Economy

// Before the screens that read item states when they start.
TOKIS_COMPONENT(Economy::GameStoreManager, "Economy.GameStoreManager", -15);
