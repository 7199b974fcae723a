#pragma once
// Plays the active part scene without a person: once the current puzzle has idled for a think
// time, it picks an option by its strategy. It logs the captions as they show, each pick and the
// part's win or loss.

#include "engine/core/Handle.h"

#include <string>

namespace Engine
{
class World;
}
namespace Gameplay
{
class ChoicePartManager;
class ChoicePuzzle;
struct ChoiceOption;
} // namespace Gameplay

enum class PlayerStrategy
{
    correct,
    random,
    wrong,
};

// "correct", "random" or "wrong"; throws std::invalid_argument otherwise.
PlayerStrategy ParsePlayerStrategy(const std::string& text);

class HeadlessPlayer
{
public:
    static constexpr double kThinkSeconds = 0.5;

    explicit HeadlessPlayer(PlayerStrategy strategy) : strategy_(strategy) {}

    // Call once after each frame.
    void Tick(Engine::World& world);

    int picks() const { return picks_; }

private:
    void Follow(Gameplay::ChoicePartManager& manager);
    const Gameplay::ChoiceOption* Choose(const Gameplay::ChoicePuzzle& puzzle) const;

    PlayerStrategy strategy_;
    Engine::Handle<Gameplay::ChoicePartManager> followed_;
    Engine::Handle<Gameplay::ChoicePuzzle> idlePuzzle_; // the puzzle whose idle is being timed
    double idleSince_ = 0;
    bool picked_ = false;
    int picks_ = 0;
};
