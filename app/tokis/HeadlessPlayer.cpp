#include "app/tokis/HeadlessPlayer.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/gameplay/LevelManager.h"

#include <stdexcept>

namespace
{

void LogCaptions(Engine::PlayableDirector* director)
{
    if (!director) return;
    director->OnCaption.Add(
        director, [](const Engine::Caption& caption)
        { Engine::Log::Info("caption: {0}", caption.IsLocalised() ? caption.key : caption.text); });
}

} // namespace

void HeadlessPlayer::Follow(Gameplay::ChoicePartManager& manager)
{
    followed_ = Engine::Handle<Gameplay::ChoicePartManager>(&manager);
    idlePuzzle_ = {};
    for (const auto& handle : manager.CurrentPartPuzzles())
    {
        Gameplay::ChoicePuzzle* puzzle = handle.Get();
        if (!puzzle) continue;
        LogCaptions(puzzle->intro.Get());
        LogCaptions(puzzle->idle.Get());
        for (const Gameplay::ChoiceOption& option : puzzle->Options())
            LogCaptions(option.OutcomePlayable());
    }
    if (Gameplay::LevelManager* level = manager.levelManager.Get())
    {
        Engine::Handle<Gameplay::LevelManager> levelHandle(level);
        level->OnLevelStateChanged.Add(level,
                                       [levelHandle](Gameplay::LevelState state)
                                       {
                                           Gameplay::LevelManager* current = levelHandle.Get();
                                           if (state != Gameplay::LevelState::Engame || !current) return;
                                           Engine::Log::Info("tokis: part {0}",
                                                             current->PlayerWon() ? "won" : "lost");
                                       });
    }
}

const Gameplay::ChoiceOption* HeadlessPlayer::Choose(const Gameplay::ChoicePuzzle& puzzle) const
{
    const auto& options = puzzle.Options();
    if (options.empty()) return nullptr;
    switch (strategy_)
    {
    case PlayerStrategy::correct:
        for (const auto& option : options)
            if (option.IsCorrect()) return &option;
        return nullptr;
    case PlayerStrategy::wrong:
        for (const auto& option : options)
            if (!option.IsCorrect()) return &option;
        return nullptr;
    case PlayerStrategy::random:
        return &options[static_cast<std::size_t>(
            Engine::Random::Shared().Range(0, static_cast<int>(options.size())))];
    }
    return nullptr;
}

void HeadlessPlayer::Tick(Engine::World& world)
{
    auto* manager = world.FindFirstActive<Gameplay::ChoicePartManager>();
    if (!manager) return;
    if (followed_.Get() != manager) Follow(*manager);

    Gameplay::ChoicePuzzle* puzzle = manager->CurrentPuzzle();
    if (!puzzle || puzzle->ChoicePuzzleState() != Gameplay::ChoicePuzzleState::idle)
    {
        idlePuzzle_ = {};
        return;
    }
    double now = world.clock().time();
    if (idlePuzzle_.Get() != puzzle)
    {
        idlePuzzle_ = Engine::Handle<Gameplay::ChoicePuzzle>(puzzle);
        idleSince_ = now;
        picked_ = false;
        return;
    }
    if (picked_ || now - idleSince_ < kThinkSeconds) return;
    const Gameplay::ChoiceOption* option = Choose(*puzzle);
    if (!option)
    {
        Engine::Log::Warning("tokis: puzzle '{0}' has no option for this player",
                             puzzle->gameObject().name());
        picked_ = true;
        return;
    }
    picked_ = true;
    ++picks_;
    Engine::Log::Info("tokis: puzzle '{0}' pick {1} ({2})", puzzle->gameObject().name(),
                      option->ChoiceOptionSprite(), option->IsCorrect() ? "correct" : "wrong");
    puzzle->SelectChoiceOption(*option); // from the puzzle's own list, so it records the index
}
