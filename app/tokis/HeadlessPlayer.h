#pragma once
// Plays the active part scene without a person, through the screen as a person does: once the
// current puzzle's option buttons have shown for a think time, it taps the chosen one's centre
// through the engine's input. It taps the no-internet pop-up's OK whenever it shows. It logs the
// captions as they read (in the current language), each tap and the part's win or loss.

#include "engine/core/Handle.h"
#include "engine/core/World.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

namespace Gameplay
{
class ChoicePartManager;
class ChoicePuzzle;
} // namespace Gameplay
namespace GameUI
{
class ChoiceButton;
class ChoiceUI;
class NoInternetPopup;
} // namespace GameUI

enum class PlayerStrategy
{
    correct,
    random,
    wrong,
    premium, // a premium option where one shows, else a correct one; a correct plain one if the ad
             // does not pay out in time
};

// "correct", "random", "wrong" or "premium"; throws std::invalid_argument otherwise.
PlayerStrategy ParsePlayerStrategy(const std::string& text);

class HeadlessPlayer
{
public:
    static constexpr double kThinkSeconds = 0.5;
    // A tap that changed nothing by then is made again (a premium one: a plain option instead).
    static constexpr double kRetrySeconds = 1.0;
    static constexpr double kPremiumWaitSeconds = 4.0;

    explicit HeadlessPlayer(PlayerStrategy strategy) : strategy_(strategy) {}

    // Call once after each frame of one world. It decides again only when something it rests on
    // may have changed (what the lookups answer, the part's puzzle or its state) or a wait of its
    // own may be over; other ticks are a few tests.
    // Inline, so such a tick costs no call.
    void Tick(Engine::World& world)
    {
        // While the world's lookup epoch stays, what was found is still there and still the answer
        // (so the manager's puzzle index may be read).
        if (&world == world_ && world.lookupEpoch() == epoch_ && !*changed_ &&
            world.clock().time() < wakeAt_ && (!puzzleIndexAt_ || *puzzleIndexAt_ == puzzleIndex_))
            return;
        Decide(world);
    }
    // What Tick does when something changed: looks and decides afresh. Called each frame instead
    // of Tick, the player plays the same (for comparing the two).
    [[gnu::noinline]] void Decide(Engine::World& world);

    int picks() const { return picks_; }

private:
    void Follow(Engine::World& world, Gameplay::ChoicePartManager& manager);
    // The button to tap now, or null.
    GameUI::ChoiceButton* Choose(const GameUI::ChoiceUI& ui, bool plainOnly) const;
    // True while the shown pop-up holds the player.
    [[gnu::noinline]] bool TapPopup(Engine::World& world, GameUI::NoInternetPopup* popup);
    // The current puzzle shows its options: times the think and taps.
    [[gnu::noinline]] void PlayIdle(Engine::World& world, Gameplay::ChoicePuzzle* puzzle);

    PlayerStrategy strategy_;
    // Finds the shown pop-up and the part's manager afresh.
    [[gnu::noinline]] void Look(Engine::World& world);
    // When the next decision is due at the latest, were nothing to change meanwhile.
    void NextWake(Gameplay::ChoicePuzzle* idle);

    // The shown pop-up and the part's manager as found at the world's lookup epoch `epoch_`: while
    // it stays, both are still indexed (so alive) and still what the lookups answer.
    const Engine::World* world_ = nullptr;
    std::uint64_t epoch_ = 0;
    GameUI::NoInternetPopup* popup_ = nullptr;
    Gameplay::ChoicePartManager* manager_ = nullptr;
    bool followChecked_ = false; // the manager found is the one followed
    Engine::Handle<Gameplay::ChoicePartManager> followed_;
    Engine::Handle<Gameplay::ChoicePuzzle> idlePuzzle_; // the puzzle whose idle is being timed
    double idleSince_ = 0;
    double tappedAt_ = -1;       // the last option tap on this puzzle; -1: none yet
    bool tappedPremium_ = false; // the last tap asked for an ad
    double popupTappedAt_ = -1;
    int picks_ = 0;
    // What the last decision rested on beside the lookups: set by the followed puzzles' state
    // changes (shared, as the puzzles may outlive the player), the puzzle index it saw, and the
    // scaled time before which no wait of its own ends.
    std::shared_ptr<bool> changed_ = std::make_shared<bool>(true);
    const int* puzzleIndexAt_ = nullptr; // the manager's, while it is the one found
    int puzzleIndex_ = 0;
    double wakeAt_ = -std::numeric_limits<double>::infinity();
};
