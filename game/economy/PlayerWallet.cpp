/*
 * Changes the coins in the player record and keeps a copy in `coins`, which answers while the
 * account has no record to offer. Adding and spending take the same path: check the amount, get
 * the account, change the record, save it, refresh the copy and raise OnCurrencyUpdated last, so a
 * listener already reads the new balance.
 */
#include "game/economy/PlayerWallet.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/progression/PlayerAccount.h"

#include <algorithm>
#include <limits>

namespace Economy
{

PlayerAccount* PlayerWallet::Account() const
{
    // Null until the account has read its record, so every caller has to check.
    return PlayerAccount::IfLoaded(playerAccount);
}

int PlayerWallet::Coins() const
{
    PlayerAccount* account = Account();
    return account ? account->PlayerCoins() : coins;
}

void PlayerWallet::ReadBalance()
{
    if (PlayerAccount* account = Account()) coins = account->PlayerCoins();
}

// A label that reads the balance in its own wake already sees the stored one.
void PlayerWallet::Awake()
{
    ReadBalance();
}

void PlayerWallet::Start()
{
    // Read again, as the account may have got its record only after this wallet woke.
    ReadBalance();
}

void PlayerWallet::AddCoins(int amount)
{
    if (amount < 0)
    {
        Engine::Log::Error(
            "PlayerWallet.AddCoins({0}) refused: a negative amount is spent with TrySpendCoins", amount);
        return;
    }
    PlayerAccount* account = Account();
    if (!account)
    {
        Engine::Log::Error("PlayerWallet.AddCoins({0}) refused: the player record has not been read", amount);
        return;
    }
    constexpr long long kMax = std::numeric_limits<int>::max();
    // Summed in 64 bits because an int would overflow: 2147483642 plus 10 gives 2147483652, which
    // is then cut to 2147483647.
    const long long sum = static_cast<long long>(account->PlayerCoins()) + amount;
    if (sum > kMax)
        Engine::Log::Warning("PlayerWallet.AddCoins({0}): the balance stops at {1}", amount, kMax);
    account->SetPlayerCoins(static_cast<int>(std::min(sum, kMax)));
    account->SavePlayerData();
    coins = account->PlayerCoins();
    OnCurrencyUpdated();
}

bool PlayerWallet::TrySpendCoins(int amount)
{
    return TrySpendCoins(amount, {});
}

bool PlayerWallet::TrySpendCoins(int amount, const std::function<void(PlayerAccount&)>& alongside)
{
    if (amount < 0)
    {
        Engine::Log::Error("PlayerWallet.TrySpendCoins({0}) refused: a negative amount would be a gain",
                           amount);
        return false;
    }
    PlayerAccount* account = Account();
    if (!account)
    {
        Engine::Log::Error("PlayerWallet.TrySpendCoins({0}) refused: the player record has not been read",
                           amount);
        return false;
    }
    // An equal balance is enough, and 0 passes too and is saved. Being short is an ordinary
    // answer, so it logs nothing.
    if (account->PlayerCoins() < amount) return false;
    // A copy of the whole record, since `alongside` may change any part of it and restoring the
    // coins alone would not undo that.
    PlayerSaveData before = account->playerSaveData;
    account->SetPlayerCoins(account->PlayerCoins() - amount);
    if (alongside) alongside(*account);
    if (!account->SavePlayerData())
    {
        // Nothing of the spend may stay in memory that the store does not hold.
        account->playerSaveData = std::move(before);
        return false;
    }
    coins = account->PlayerCoins();
    OnCurrencyUpdated();
    return true;
}

} // namespace Economy

// Before the coin labels, which read the balance when they start.
TOKIS_COMPONENT(Economy::PlayerWallet, "Economy.PlayerWallet", -20);
