#pragma once
// The player's coin balance: a mirror of the save record's coins, the only writer of them, saved on
// every change and announced through OnCurrencyUpdated.
//
// Amounts are checked: a negative amount is refused with an error line (it would turn a spend into
// a gain), and a balance that would pass the largest int stops there. A change whose save fails is
// undone and reported as not made.

#include "engine/core/Component.h"
#include "engine/core/Event.h"

#include <functional>

class PlayerAccount;

namespace Economy
{

class PlayerWallet : public Engine::Component
{
public:
    Engine::Event<> OnCurrencyUpdated;
    Engine::Handle<PlayerAccount> playerAccount;

    template <class I> void InjectFields(I& in) { in.Required("playerAccount", playerAccount); }

    // The balance, right from the first frame: the account's, once it has read the record.
    int Coins() const;
    void AddCoins(int amount);
    bool TrySpendCoins(int amount);
    // Spends `amount` and lets `alongside` change the account's record in the same save, so the
    // two are stored together or not at all. False, nothing changed, when the balance is short,
    // the amount negative or the save fails.
    bool TrySpendCoins(int amount, const std::function<void(PlayerAccount&)>& alongside);

    void Awake() override;
    void Start() override;

private:
    PlayerAccount* Account() const;
    void ReadBalance();

    int coins = 0;
};

} // namespace Economy
