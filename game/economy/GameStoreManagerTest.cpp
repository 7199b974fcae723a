/*
 * Runs the coin store in a small world over a stored player record and checks what starting,
 * buying, being refused, gifting and drawing a random gift leave behind. The items go into the
 * catalogue before w.Start, because the store brings in their states as it starts. Results are
 * then read from separate places that have to agree: the item objects, the wallet, the stored
 * record, the recorded analytics events and the captured log lines.
 */
#include "game/economy/GameStoreManager.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/platform/LocalStore.h"
#include "game/economy/testing/EconomyFixture.h"

#include <gtest/gtest.h>
#include <map>

namespace
{

using namespace Economy;
using Backend::AnalyticsEvent;
using Backend::AnalyticsParameter;
using Economy::Testing::EconomyWorld;
using Economy::Testing::SaveWithCoins;
using States = std::vector<Progression::StoreItemState>;

TEST(GameStoreManager, TakesSavedStatesAndTheAuthoredOnesForTheRest)
{
    // Both saved states are the opposite of what the items are authored with, so a load that
    // skipped one would show.
    EconomyWorld w(R"({"gameStoreSaveData":{"storeItemStates":[
        {"itemId":"Hat_Top","isItemUnlocked":true,"isItemPurchased":true},
        {"itemId":"Prop_Bench","isItemUnlocked":false,"isItemPurchased":false}]}})");
    auto* top = w.Add<CatalogueProductHat>("Hat_Top", 100, /*unlocked*/ false);
    auto* bench = w.Add<CatalogueProductAirportProp>("Prop_Bench", 100, true, true);
    // This one has no saved state and is authored locked yet purchased, a pair that shows the two
    // flags are kept independently of each other.
    auto* cap = w.Add<CatalogueProductHat>("Hat_Cap", 100, false, true);
    w.Start();
    ASSERT_TRUE(w.store->StoreInitialized());
    EXPECT_TRUE(top->ItemUnlocked() && top->ItemPurchased());
    EXPECT_FALSE(bench->ItemUnlocked() || bench->ItemPurchased());
    EXPECT_TRUE(!cap->ItemUnlocked() && cap->ItemPurchased());
    EXPECT_EQ(w.store->GetStoreItem("Hat_Cap"), cap);
    EXPECT_EQ(w.store->GetStoreItem("Nothing"), nullptr);
    // The order is the catalogue's: Hat_Top before Hat_Cap, with the prop between them left out.
    EXPECT_EQ(w.store->GetStoreItemsOfType(CatalogueProductType::hat), (std::vector<IStoreItem*>{top, cap}));
}

// A store that starts before the player record has been read says so once, then waits frame by
// frame and initialises as soon as the record is there.
TEST(GameStoreManager, WaitsForTheSaveDataInsteadOfStayingUninitialised)
{
    EconomyWorld w(R"({"gameStoreSaveData":{"storeItemStates":[
        {"itemId":"Hat_Top","isItemUnlocked":true,"isItemPurchased":true}]}})");
    auto* top = w.Add<CatalogueProductHat>("Hat_Top");
    w.base.account->gameObject().SetActive(false);
    // A fresh account, not woken: the record is not read.
    Engine::GameObject* pending = w.world().CreateObject("Pending account");
    // Deactivated before the component is added, so adding it does not wake the account and its
    // record stays unread.
    pending->SetActive(false);
    auto* account = pending->AddComponent<PlayerAccount>();
    account->progressionManager = w.base.manager;
    Engine::LogCapture log;
    // No frame is run here, which leaves room to swap the account before the store's own start
    // looks at it.
    w.Start(/*runFrame*/ false);
    w.store->playerAccount = account;
    w.world().Frame(1.0 / 64);
    w.world().Frame(1.0 / 64);
    EXPECT_FALSE(w.store->StoreInitialized());
    // Two frames have passed, yet the list holds a single text, so a line repeated on each waiting
    // frame would fail here.
    EXPECT_EQ(log.Texts(Engine::LogKind::Error),
              std::vector<std::string>{"Trying to initialize store but Save Data hasn't been loaded"});
    EXPECT_FALSE(w.store->TryPurchaseItem("Hat_Top")) << "owned flags unknown: no purchase";
    // Activating the object wakes the account, which reads the record; one more frame is then
    // enough for the waiting store.
    pending->SetActive(true);
    w.world().Frame(1.0 / 64);
    EXPECT_TRUE(w.store->StoreInitialized());
    EXPECT_TRUE(top->ItemPurchased());
}

// One kind of product and the exact analytics event its purchase has to send.
struct PurchaseCase
{
    const char* name;
    CatalogueProductType type;
    AnalyticsEvent event;
};

TEST(GameStoreManager, APurchaseIsOneSaveOfCoinsAndItemAndOneEventOfItsKind)
{
    // The colour event carries no price while the other three do. Events are compared whole, so a
    // price added there or dropped elsewhere fails the case.
    const PurchaseCase cases[] = {
        {"hat",
         CatalogueProductType::hat,
         {"hatPurchased", {{"itemId", std::string("Item")}, {"price", 120}}}},
        {"glasses",
         CatalogueProductType::glasses,
         {"glassesPurchased", {{"itemId", std::string("Item")}, {"price", 120}}}},
        {"prop",
         CatalogueProductType::airportProp,
         {"airportItemPurchased", {{"itemId", std::string("Item")}, {"price", 120}}}},
        {"colour",
         CatalogueProductType::airportColor,
         {"colorSwapPurchased", {{"itemId", std::string("Item")}}}},
    };
    const std::map<CatalogueProductType, const char*> lines = {
        {CatalogueProductType::hat, "Store event: Hat Purchased"},
        {CatalogueProductType::glasses, "Store event: Glasses Purchased"},
        {CatalogueProductType::airportProp, "Store event: Airport Item Purchased"},
        {CatalogueProductType::airportColor, "Store event: Color Swap Purchased"}};
    for (const PurchaseCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The balance equals the price of 120, the smallest one that still buys the item: 120 -
        // 120 leaves 0.
        EconomyWorld w(SaveWithCoins(120));
        CatalogueProduct* item = nullptr;
        // Each kind is its own product class, so the type picks the class to add; the default
        // branch serves airportColor, the one type left in the table.
        switch (c.type)
        {
        case CatalogueProductType::hat:
            item = w.Add<CatalogueProductHat>("Item", 120);
            break;
        case CatalogueProductType::glasses:
            item = w.Add<CatalogueProductGlasses>("Item", 120);
            break;
        case CatalogueProductType::airportProp:
            item = w.Add<CatalogueProductAirportProp>("Item", 120);
            break;
        default:
            item = w.Add<CatalogueProductAirportColor>("Item", 120);
        }
        w.Start();
        // Each raise of OnItemPurchased notes how many analytics events were recorded by then.
        // "purchased after 1 events" therefore proves that a purchase is reported first and
        // announced second.
        std::vector<std::string> order;
        w.store->OnItemPurchased.Add(
            [&](CatalogueProduct& p)
            {
                EXPECT_EQ(&p, item);
                order.push_back("purchased after " + std::to_string(w.recorder.events.size()) + " events");
            });
        // Taken after the start, so the difference below counts only the writes of the purchase
        // itself.
        const int writes = w.writes();
        Engine::LogCapture log;
        ASSERT_TRUE(w.store->TryPurchaseItem("Item"));
        EXPECT_EQ(w.writes() - writes, 1) << "coins and item are stored in one write";
        EXPECT_EQ(w.wallet->Coins(), 0);
        const PlayerSaveData saved = w.Saved();
        EXPECT_EQ(saved.playerCoins, 0);
        EXPECT_EQ(saved.gameStoreSaveData.storeItemStates, (States{{"Item", true, true}}));
        EXPECT_TRUE(item->ItemPurchased());
        EXPECT_EQ(w.recorder.events, std::vector<AnalyticsEvent>{c.event});
        EXPECT_EQ(order, std::vector<std::string>{"purchased after 1 events"});
        EXPECT_TRUE(log.Contains(Engine::LogKind::Info, lines.at(c.type)));

        // Owned now: a second purchase charges nothing and sends nothing.
        w.account().SetPlayerCoins(500);
        // With 500 coins against a price of 120 the balance cannot be the reason, so this refusal
        // rests on ownership alone.
        EXPECT_FALSE(w.store->TryPurchaseItem("Item"));
        EXPECT_EQ(w.wallet->Coins(), 500);
        EXPECT_EQ(w.recorder.events.size(), 1u);
    }
}

// One way for a purchase to fail, with the kind and text of the log line that tells it from the
// others.
struct RefusedCase
{
    const char* name;
    const char* id;
    int coins;
    bool failingStore;
    Engine::LogKind kind;
    const char* line;
};

TEST(GameStoreManager, ARefusedPurchaseChangesNothing)
{
    // 99 coins are one short of the price of 100. The other two cases hold 500, so their refusal
    // cannot come from the balance. A short balance is only an Info line, the other two are
    // errors.
    const RefusedCase cases[] = {
        {"too few coins", "Hat_Cap", 99, false, Engine::LogKind::Info,
         "Not Enough coins when purchasing Hat_Cap"},
        {"an unknown id", "Hat_Nope", 500, false, Engine::LogKind::Error,
         "GameStoreManager.TryPurchaseItem: no catalogue item has the id 'Hat_Nope'"},
        {"a save that fails", "Hat_Cap", 500, true, Engine::LogKind::Error,
         "GameStoreManager.TryPurchaseItem: 'Hat_Cap' was not bought; nothing changed"},
    };
    for (const RefusedCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EconomyWorld w(SaveWithCoins(c.coins));
        auto* cap = w.Add<CatalogueProductHat>("Hat_Cap", 100);
        w.Start();
        // The whole stored text is kept, so a change to any part of the record shows, not just one
        // to the coins.
        const std::string before = w.base.Saved();
        int purchased = 0, currency = 0;
        w.store->OnItemPurchased.Add([&](CatalogueProduct&) { ++purchased; });
        w.wallet->OnCurrencyUpdated.Add([&] { ++currency; });
        Economy::Testing::FailingStore failing(w.base.store);
        failing.failing = c.failingStore;
        // Installed after the start, so that loading works and only the purchase meets the failing
        // save.
        Engine::LocalStore::Set(&failing);
        Engine::LogCapture log;
        EXPECT_FALSE(w.store->TryPurchaseItem(c.id));
        // `failing` is a local given by address, so the fixture's store has to be back before this
        // pass ends.
        Engine::LocalStore::Set(&w.base.store);
        EXPECT_TRUE(log.Contains(c.kind, c.line));
        EXPECT_EQ(w.base.Saved(), before);
        EXPECT_EQ(w.wallet->Coins(), c.coins);
        // The record in memory is checked besides the stored one: after a failed save neither the
        // coins nor the item's state may linger there.
        EXPECT_TRUE(w.account().playerSaveData.gameStoreSaveData.storeItemStates.empty());
        EXPECT_FALSE(cap->ItemPurchased());
        // Both counters only grow, so a sum of 0 means that neither event was raised.
        EXPECT_EQ(purchased + currency, 0);
        EXPECT_TRUE(w.recorder.events.empty());
    }
}

TEST(GameStoreManager, AGiftIsFreeAndReportsAfterItsEvent)
{
    EconomyWorld w(SaveWithCoins(10));
    auto* hat = w.Add<CatalogueProductHat>("Hat_Cap", 300, /*unlocked*/ false);
    auto* color = w.Add<CatalogueProductAirportColor>("Color_Night", 300);
    w.Start();
    std::vector<std::size_t> eventsBeforeRaise;
    w.store->OnItemPurchased.Add([&](CatalogueProduct&)
                                 { eventsBeforeRaise.push_back(w.recorder.events.size()); });

    w.store->GiftItem(hat);
    w.store->GiftItem(color);
    // The first gift was announced with 0 events recorded and the second with 1, the one from the
    // first gift. A gift is thus announced before it is reported, the reverse of a purchase.
    EXPECT_EQ(eventsBeforeRaise, (std::vector<std::size_t>{0, 1}));
    // The hat is reported at price 0, not at its catalogue price of 300.
    EXPECT_EQ(w.recorder.events, (std::vector<AnalyticsEvent>{
                                     {"hatPurchased", {{"itemId", std::string("Hat_Cap")}, {"price", 0}}},
                                     {"colorSwapPurchased", {{"itemId", std::string("Color_Night")}}}}));
    EXPECT_EQ(w.wallet->Coins(), 10);
    // A gift sets ownership and leaves the lock as it was: Hat_Cap is stored as locked and
    // purchased.
    EXPECT_EQ(w.Saved().gameStoreSaveData.storeItemStates,
              (States{{"Hat_Cap", false, true}, {"Color_Night", true, true}}));

    // An item the catalogue does not hold is an error line, not a crash.
    CatalogueProductHat stranger;
    stranger.productId = "Hat_Stranger";
    Engine::LogCapture log;
    w.store->GiftItem(&stranger);
    w.store->GiftItem(nullptr);
    // One error for the stranger and one for null; the capture began after the two valid gifts.
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 2);
    EXPECT_EQ(w.recorder.events.size(), 2u);
}

// The gift is drawn from the unlocked, unpurchased hats and glasses only, each equally often.
TEST(GameStoreManager, TheRandomGiftIsUniformOverTheItemsStillToWin)
{
    // Seven items, of which three can be won. The other four each fail for one reason: locked,
    // already owned, a prop, a colour.
    EconomyWorld w;
    IStoreItem* hat1 = w.Add<CatalogueProductHat>("h1");
    w.Add<CatalogueProductHat>("h_locked", 100, false);
    IStoreItem* hat2 = w.Add<CatalogueProductHat>("h2");
    w.Add<CatalogueProductGlasses>("g_owned", 100, true, true);
    IStoreItem* glasses = w.Add<CatalogueProductGlasses>("g1");
    w.Add<CatalogueProductAirportProp>("p1");
    w.Add<CatalogueProductAirportColor>("c1");
    w.Start();

    // A fixed seed gives the same draws on every run, so the tolerance below cannot fail by
    // chance.
    Engine::Random::SeedShared(20261227);
    std::map<IStoreItem*, int> counts;
    constexpr int kDraws = 6000;
    for (int i = 0; i < kDraws; ++i)
        ++counts[w.store->GetRandomGiftProduct()];
    // Three keys mean that no draw gave an ineligible item or null, since null would be a key of
    // its own.
    EXPECT_EQ(counts.size(), 3u);
    for (IStoreItem* item : {hat1, hat2, glasses})
    {
        SCOPED_TRACE(item->ItemID());
        // 6000 draws over three items give 2000 each, with a standard deviation of about 37, so
        // 150 allows roughly four of them.
        EXPECT_NEAR(counts[item], kDraws / 3, 150);
    }

    // Owning an item takes it out of the draw, so after these three gifts nothing is left to win.
    for (IStoreItem* item : {hat1, hat2, glasses})
        w.store->GiftItem(item);
    EXPECT_EQ(w.store->GetRandomGiftProduct(), nullptr);
}

} // namespace
