// Purchases on the real store, in a child process killed at random instants: the stored record
// never holds coins spent without the item, nor the item without the coins, and every purchase the
// child saw succeed is there. Half the rounds kill from outside at a random time; the others make
// the child kill itself right after a randomly chosen write of the record has returned, the
// instant a purchase split over two writes would be caught between them.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/SqliteLocalStore.h"
#include "engine/platform/TestFolder.h"
#include "game/economy/CatalogueProductHat.h"
#include "game/economy/GameStoreManager.h"
#include "game/economy/PlayerWallet.h"
#include "game/economy/testing/EconomyFixture.h"
#include "game/progression/PlayerAccount.h"
#include "game/services/AnalyticsManager.h"

#include <csignal>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kProducts = 600;
constexpr int kStartCoins = 1000000;

int PriceOf(int i)
{
    return i % 9 + 1;
}
std::string IdOf(int i)
{
    return "Hat_" + std::to_string(i);
}

// Passes every call to the real store; the process kills itself once the `killAfter`-th text write
// has returned (never when 0).
class SelfKillingStore : public Economy::Testing::ForwardingStore
{
public:
    SelfKillingStore(Engine::ILocalStore& inner, int killAfter)
        : ForwardingStore(inner), killAfter_(killAfter)
    {
    }
    void SetString(std::string_view key, std::string_view value) override
    {
        ForwardingStore::SetString(key, value);
        if (++writes_ == killAfter_) raise(SIGKILL);
    }

private:
    int killAfter_;
    int writes_ = 0;
};

// The child: buys every item in turn and reports each purchase as soon as it returned true.
[[noreturn]] void BuyEverything(const std::filesystem::path& file, int ackFd, int killAfterWrite)
{
    try
    {
        Engine::Log::SetConsole(false);
        Engine::SqliteLocalStore sqlite(file);
        SelfKillingStore store(sqlite, killAfterWrite);
        Engine::LocalStore::Set(&store);
        Economy::StoreCatalogue catalogue;
        std::vector<std::unique_ptr<Economy::CatalogueProductHat>> products;
        for (int i = 0; i < kProducts; ++i)
        {
            auto& hat = products.emplace_back(std::make_unique<Economy::CatalogueProductHat>());
            hat->productId = IdOf(i);
            hat->price = PriceOf(i);
            catalogue.products.emplace_back().Set(hat.get(), "");
        }
        Engine::World world;
        Engine::GameObject* o = world.CreateObject("Economy");
        o->SetActive(false);
        auto* account = o->AddComponent<PlayerAccount>();
        auto* analytics = o->AddComponent<Backend::AnalyticsManager>();
        auto* wallet = o->AddComponent<Economy::PlayerWallet>();
        wallet->playerAccount = account;
        auto* shop = o->AddComponent<Economy::GameStoreManager>();
        shop->catalogue.Set(&catalogue, "");
        shop->playerAccount = account;
        shop->playerWallet = wallet;
        shop->analyticsManager = analytics;
        o->SetActive(true);
        world.Frame(1.0 / 64);
        for (int i = 0; i < kProducts; ++i)
            if (shop->TryPurchaseItem(IdOf(i)) &&
                write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i))
                _exit(3);
    }
    catch (...)
    {
        _exit(2);
    }
    _exit(0);
}

TEST(GameStorePurchaseKill, AKilledPurchaseNeverSplitsCoinsFromTheItem)
{
    Engine::TestFolder folder;
    const std::filesystem::path file = folder.Path() / "store.db";
    {
        Engine::SqliteLocalStore store(file);
        store.SetString(PlayerAccount::kSaveKey, "{\"playerCoins\":" + std::to_string(kStartCoins) + "}");
    }
    std::mt19937 random(20261227);
    std::set<int> acknowledged;
    for (int round = 0; round < 8; ++round)
    {
        SCOPED_TRACE("round " + std::to_string(round));
        const bool fromOutside = round % 2 == 0;
        const int killAfterWrite = fromOutside ? 0 : std::uniform_int_distribution<int>(2, 60)(random);
        const int killAfter = fromOutside ? std::uniform_int_distribution<int>(3, 40)(random) : -1;
        const int sleepMicros = std::uniform_int_distribution<int>(0, 400)(random);
        int fds[2];
        ASSERT_EQ(0, pipe(fds));
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            close(fds[0]);
            BuyEverything(file, fds[1], killAfterWrite);
        }
        close(fds[1]);
        int seen = 0, index = 0;
        while (read(fds[0], &index, sizeof index) == static_cast<ssize_t>(sizeof index))
        {
            acknowledged.insert(index);
            if (++seen == killAfter)
            {
                usleep(static_cast<useconds_t>(sleepMicros)); // somewhere inside a later purchase
                kill(child, SIGKILL);
            }
        }
        close(fds[0]);
        int status = 0;
        ASSERT_EQ(child, waitpid(child, &status, 0));
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the child ended on its own, status " << status << "; buy more or kill sooner";

        Engine::SqliteLocalStore store(file);
        PlayerSaveData saved;
        Engine::Json::FromText(store.GetString(PlayerAccount::kSaveKey), saved);
        int spent = 0;
        std::set<std::string> owned;
        for (const Progression::StoreItemState& state : saved.gameStoreSaveData.storeItemStates)
            if (state.isItemPurchased)
            {
                owned.insert(state.itemId);
                spent += PriceOf(std::stoi(state.itemId.substr(4)));
            }
        EXPECT_EQ(saved.playerCoins, kStartCoins - spent) << owned.size() << " items owned";
        for (int i : acknowledged)
            EXPECT_TRUE(owned.count(IdOf(i))) << IdOf(i) << " was bought but is not stored";
        EXPECT_GE(owned.size(), acknowledged.size());
    }
}

} // namespace
