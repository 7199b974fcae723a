/*
 * Checks the wallet's arithmetic, its saving and its event against a stored record. A table drives
 * the adds and spends, with a fresh world for each row, and the remaining tests cover an empty
 * store, the balance before the first frame and a save that fails.
 */
#include "game/economy/PlayerWallet.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalStore.h"
#include "game/economy/testing/EconomyFixture.h"

#include <gtest/gtest.h>
#include <limits>

namespace
{

using Economy::Testing::EconomyWorld;
using Economy::Testing::SaveWithCoins;
constexpr int kMax = std::numeric_limits<int>::max();

// One call and what it leaves behind. `saved` also decides the event: a saved change raises
// OnCurrencyUpdated once, anything else not at all.
struct WalletCase
{
    const char* name;
    int start;
    bool spend; // TrySpendCoins, else AddCoins
    int amount;
    bool result; // of the spend; an add answers nothing
    int balance;
    bool saved;           // the stored text was written, with `balance`
    Engine::LogKind line; // Info: no warning or error
};

TEST(PlayerWallet, AddAndSpend)
{
    // The rows sit on both sides of each limit: from 100 coins, 100 can be spent and 101 cannot,
    // and kMax - 5 plus 10 would be kMax + 5, so it stops at kMax.
    const WalletCase cases[] = {
        {"spending the whole balance leaves 0", 100, true, 100, true, 0, true, Engine::LogKind::Info},
        {"spending one more than the balance fails", 100, true, 101, false, 100, false,
         Engine::LogKind::Info},
        {"spending 0 succeeds and saves", 100, true, 0, true, 100, true, Engine::LogKind::Info},
        {"a negative spend is refused", 100, true, -50, false, 100, false, Engine::LogKind::Error},
        {"adding adds and saves", 100, false, 25, true, 125, true, Engine::LogKind::Info},
        {"adding 0 still saves", 100, false, 0, true, 100, true, Engine::LogKind::Info},
        {"adding past the largest int stops there", kMax - 5, false, 10, true, kMax, true,
         Engine::LogKind::Warning},
        {"adding the largest int to it keeps it", kMax, false, kMax, true, kMax, true,
         Engine::LogKind::Warning},
        {"a negative add is refused", 100, false, -30, true, 100, false, Engine::LogKind::Error},
    };
    for (const WalletCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        EconomyWorld w(SaveWithCoins(c.start));
        w.Start();
        int events = 0;
        w.wallet->OnCurrencyUpdated.Add([&] { ++events; });
        // Counted after the start, so the difference covers only the call under test.
        const int writes = w.writes();
        Engine::LogCapture log;
        if (c.spend)
            EXPECT_EQ(w.wallet->TrySpendCoins(c.amount), c.result);
        else
            w.wallet->AddCoins(c.amount);
        EXPECT_EQ(w.wallet->Coins(), c.balance);
        EXPECT_EQ(w.writes() - writes, c.saved ? 1 : 0);
        EXPECT_EQ(w.Saved().playerCoins, c.saved ? c.balance : c.start);
        EXPECT_EQ(events, c.saved ? 1 : 0);
        // Info is not in this list, so a row marked Info expects no warning and no error, and a
        // Warning row expects one warning and no error.
        for (Engine::LogKind kind : {Engine::LogKind::Warning, Engine::LogKind::Error})
            EXPECT_EQ(log.Count(kind), kind == c.line ? 1 : 0);
    }
}

TEST(PlayerWallet, AFreshInstallHoldsNoCoins)
{
    EconomyWorld w;
    w.Start();
    EXPECT_EQ(w.wallet->Coins(), 0);
    // One coin is the smallest amount that an empty balance cannot pay.
    EXPECT_FALSE(w.wallet->TrySpendCoins(1));
}

// A coin label reading the balance in its own wake, before the wallet has started, sees the stored
// balance, not 0.
TEST(PlayerWallet, TheBalanceIsRightBeforeTheWalletStarts)
{
    EconomyWorld w(SaveWithCoins(250));
    w.Start(/*runFrame*/ false);
    EXPECT_EQ(w.wallet->Coins(), 250);
}

// A spend whose save fails is not made: the balance and the record stay as they were.
TEST(PlayerWallet, ASpendThatCannotBeSavedIsUndone)
{
    EconomyWorld w(SaveWithCoins(100));
    w.Start();
    Economy::Testing::FailingStore failing(w.base.store);
    Engine::LocalStore::Set(&failing);
    // Switched on only after the start, so the record was read normally and just the save of the
    // spend fails.
    failing.failing = true;
    int events = 0;
    w.wallet->OnCurrencyUpdated.Add([&] { ++events; });
    Engine::LogCapture log;
    EXPECT_FALSE(w.wallet->TrySpendCoins(40));
    EXPECT_EQ(w.wallet->Coins(), 100);
    EXPECT_EQ(w.account().PlayerCoins(), 100);
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "The player record was not saved"));
    // `failing` is a local, so the fixture's store is installed again before it goes away.
    Engine::LocalStore::Set(&w.base.store);
}

} // namespace
