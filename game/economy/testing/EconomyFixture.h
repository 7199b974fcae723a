#pragma once
// Test support: the progression world (account over a counting memory store) with an economy
// object holding a wallet, an analytics facade with its recorder and a store manager over a
// catalogue built in code.

#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "game/economy/CatalogueProductAirportColor.h"
#include "game/economy/CatalogueProductAirportProp.h"
#include "game/economy/CatalogueProductGlasses.h"
#include "game/economy/CatalogueProductHat.h"
#include "game/economy/GameStoreManager.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/StoreCatalogue.h"
#include "game/progression/ProgressionFixture.h"
#include "game/services/AnalyticsManager.h"
#include "game/services/AnalyticsRecorder.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace Economy::Testing
{

// Passes every call to `inner`; a test double changes what it needs.
class ForwardingStore : public Engine::ILocalStore
{
public:
    explicit ForwardingStore(Engine::ILocalStore& inner) : inner_(inner) {}
    int GetInt(std::string_view key, int def = 0) override { return inner_.GetInt(key, def); }
    float GetFloat(std::string_view key, float def = 0) override { return inner_.GetFloat(key, def); }
    std::string GetString(std::string_view key, std::string_view def = "") override
    {
        return inner_.GetString(key, def);
    }
    void SetInt(std::string_view key, int value) override { inner_.SetInt(key, value); }
    void SetFloat(std::string_view key, float value) override { inner_.SetFloat(key, value); }
    void SetString(std::string_view key, std::string_view value) override { inner_.SetString(key, value); }
    bool HasKey(std::string_view key) override { return inner_.HasKey(key); }
    void DeleteKey(std::string_view key) override { inner_.DeleteKey(key); }
    void DeleteAll() override { inner_.DeleteAll(); }

private:
    Engine::ILocalStore& inner_;
};

// Its text writes fail (throw, as the real store's do) while `failing` is set.
class FailingStore : public ForwardingStore
{
public:
    using ForwardingStore::ForwardingStore;
    void SetString(std::string_view key, std::string_view value) override
    {
        if (failing) throw std::runtime_error("disk full");
        ForwardingStore::SetString(key, value);
    }

    bool failing = false;
};

inline std::string SaveWithCoins(int coins)
{
    return "{\"playerCoins\":" + std::to_string(coins) + "}";
}

class EconomyWorld
{
public:
    explicit EconomyWorld(std::string savedText = {}) : base({{2}}, std::move(savedText)) {}

    template <class T> T* Add(std::string id, int price = 100, bool unlocked = true, bool purchased = false)
    {
        auto product = std::make_unique<T>();
        product->productId = std::move(id);
        product->price = price;
        product->productStartsUnlocked = unlocked;
        product->productStartsPurchased = purchased;
        T* raw = product.get();
        catalogue.products.emplace_back().Set(raw, "");
        products.push_back(std::move(product));
        return raw;
    }

    // Builds the economy object (inactive first, so everything is wired before it wakes) and runs
    // one frame, in which the wallet and the store start.
    void Start(bool runFrame = true)
    {
        Engine::GameObject* o = world().CreateObject("Economy");
        o->SetActive(false);
        analytics = o->AddComponent<Backend::AnalyticsManager>();
        analytics->recorder = &recorder;
        wallet = o->AddComponent<PlayerWallet>();
        wallet->playerAccount = base.account;
        store = o->AddComponent<GameStoreManager>();
        store->catalogue.Set(&catalogue, "");
        store->playerAccount = base.account;
        store->playerWallet = wallet;
        store->analyticsManager = analytics;
        o->SetActive(true);
        if (runFrame) world().Frame(1.0 / 64);
    }

    Engine::World& world() { return base.world; }
    PlayerAccount& account() { return *base.account; }
    PlayerSaveData Saved()
    {
        PlayerSaveData saved;
        Engine::Json::FromText(base.Saved(), saved);
        return saved;
    }
    int writes() const { return base.store.writes; }

    Progression::Testing::ProgressionWorld base;
    StoreCatalogue catalogue;
    std::vector<std::unique_ptr<CatalogueProduct>> products;
    Backend::AnalyticsRecorder recorder;
    Backend::AnalyticsManager* analytics = nullptr;
    PlayerWallet* wallet = nullptr;
    GameStoreManager* store = nullptr;
};

} // namespace Economy::Testing
