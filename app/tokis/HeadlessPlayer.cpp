/*
 * Watches the active part scene and turns what it finds into taps and log lines. Decide drives the
 * rest: Look refreshes the found objects when the world or its lookup epoch differs, a shown
 * pop-up is dealt with first, and a newly found manager gets its listeners through Follow. A
 * puzzle in its idle state then goes to PlayIdle, which times the waits, asks Choose for a button
 * and taps it. NextWake works out the same waits for wakeAt_, so a wait changed in one must change
 * in the other or taps come late.
 */
#include "app/tokis/HeadlessPlayer.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/gameplay/LevelManager.h"
#include "game/localisation/LocalizationManager.h"
#include "game/screens/ChoiceButton.h"
#include "game/screens/ChoiceUI.h"
#include "game/screens/NoInternetPopup.h"

#include <algorithm>
#include <stdexcept>

namespace
{

// The text manager is resolved again at each caption, so once it is gone the line falls back to
// the caption's own text.
void LogCaptions(Engine::PlayableDirector* director, Engine::Handle<LocalizationManager> texts)
{
    if (!director) return;
    director->OnCaption.Add(director,
                            [texts](const Engine::Caption& caption)
                            {
                                // Joined, not formatted: a caption is logged every few frames.
                                const LocalizationManager* manager = texts.Get();
                                std::string line = "caption: ";
                                if (caption.IsLocalised() && manager)
                                    line += manager->GetLocalizedString(caption.key);
                                else
                                    line += caption.text;
                                Engine::Log::Write(Engine::LogKind::Info, std::move(line));
                            });
}

// A tap at the centre of the object's rectangle; false when it has none.
bool TapCentre(Engine::World& world, const Engine::GameObject& object)
{
    const auto* rect = object.GetComponent<Engine::RectTransform>();
    if (!rect) return false;
    // The centre lies half the size past the origin: x 100 with width 200 gives 200.
    const Engine::Rect r = rect->worldRect();
    Engine::Input::For(world).source().Tap({r.x + r.width / 2, r.y + r.height / 2});
    return true;
}

} // namespace

// Adds listeners and removes none, so Decide calls it only when the manager found differs from
// followed_. Forgetting the idle puzzle makes the think time start afresh.
void HeadlessPlayer::Follow(Engine::World& world, Gameplay::ChoicePartManager& manager)
{
    followed_ = Engine::Handle<Gameplay::ChoicePartManager>(&manager);
    idlePuzzle_ = {};
    Engine::Handle<LocalizationManager> texts(world.FindFirstActive<LocalizationManager>());
    for (const auto& handle : manager.CurrentPartPuzzles())
    {
        Gameplay::ChoicePuzzle* puzzle = handle.Get();
        if (!puzzle) continue;
        puzzle->OnPuzzleStateUpdate.Add(puzzle, [changed = changed_](Gameplay::ChoicePuzzleState)
                                        { *changed = true; });
        LogCaptions(puzzle->intro.Get(), texts);
        LogCaptions(puzzle->idle.Get(), texts);
        for (const Gameplay::ChoiceOption& option : puzzle->Options())
            LogCaptions(option.OutcomePlayable(), texts);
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

// Only buttons that carry an option and can be pressed count, in the order of the ui's list. Null
// means that none of them suits the strategy, for instance when `wrong` finds only correct
// options.
GameUI::ChoiceButton* HeadlessPlayer::Choose(const GameUI::ChoiceUI& ui, bool plainOnly) const
{
    std::vector<GameUI::ChoiceButton*> shown;
    for (const auto& handle : ui.buttonTemplateInstances)
        if (GameUI::ChoiceButton* b = handle.Get(); b && b->ChoiceOptionData() && b->Interactable())
            shown.push_back(b);
    auto first = [&](auto wanted) -> GameUI::ChoiceButton*
    {
        for (GameUI::ChoiceButton* b : shown)
            if (wanted(*b->ChoiceOptionData())) return b;
        return nullptr;
    };
    auto correctPlain = [](const Gameplay::ChoiceOption& o) { return o.isCorrect && !o.isPremium; };
    switch (strategy_)
    {
    case PlayerStrategy::premium:
        if (!plainOnly)
            if (GameUI::ChoiceButton* b = first([](const Gameplay::ChoiceOption& o) { return o.isPremium; }))
                return b;
        // No premium option shows, or one was just tapped in vain: pick as `correct` does.
        [[fallthrough]];
    case PlayerStrategy::correct:
        if (GameUI::ChoiceButton* b = first(correctPlain)) return b;
        // Without a correct plain option a correct premium one will do, except right after a
        // premium tap that ran out of time.
        return plainOnly ? nullptr : first([](const Gameplay::ChoiceOption& o) { return o.isCorrect; });
    case PlayerStrategy::wrong:
        return first([](const Gameplay::ChoiceOption& o) { return !o.isCorrect; });
    case PlayerStrategy::random:
        if (shown.empty()) return nullptr;
        return shown[static_cast<std::size_t>(
            Engine::Random::Shared().Range(0, static_cast<int>(shown.size())))];
    }
    return nullptr;
}

bool HeadlessPlayer::TapPopup(Engine::World& world, GameUI::NoInternetPopup* popup)
{
    // Unscaled time, unlike the puzzle waits, so the retry does not depend on the time scale. A
    // tap at 10.0 holds the player until 11.0, then the pop-up is tapped again.
    const double now = world.clock().unscaledTime();
    if (popupTappedAt_ >= 0 && now - popupTappedAt_ < kRetrySeconds) return true;
    auto* ok = popup->gameObject().GetComponentInChildren<Engine::Button>();
    if (!ok || !TapCentre(world, ok->gameObject()))
    {
        Engine::Log::Warning("tokis: the no-internet pop-up has no button to tap");
        // False lets Decide go on to the puzzle although the pop-up still shows.
        return false;
    }
    popupTappedAt_ = now;
    Engine::Log::Info("tokis: taps '{0}' on the no-internet pop-up", ok->gameObject().name());
    return true;
}

void HeadlessPlayer::Look(Engine::World& world)
{
    world_ = &world;
    // Read before the lookups: should the epoch move during them, the next Tick sees a difference
    // and looks again.
    epoch_ = world.lookupEpoch();
    popup_ = world.FindFirstActive<GameUI::NoInternetPopup>();
    manager_ = world.FindFirstActive<Gameplay::ChoicePartManager>();
    followChecked_ = false;
}

// The flag is cleared before anything else, so a state change raised while deciding stays set and
// makes the next Tick decide again.
void HeadlessPlayer::Decide(Engine::World& world)
{
    *changed_ = false;
    // Infinity means no timed wake; unless a step below sets one, only a change brings Decide
    // back.
    wakeAt_ = std::numeric_limits<double>::infinity();
    if (&world != world_ || world.lookupEpoch() != epoch_) Look(world);
    // Tick compares the index through this address, which catches a move to another puzzle even
    // when no state event was raised.
    puzzleIndexAt_ = manager_ ? &manager_->currentPuzzleIndex : nullptr;
    if (popup_)
    {
        // wakeAt_ is compared with scaled time and cannot express the pop-up's unscaled wait.
        wakeAt_ = -std::numeric_limits<double>::infinity(); // follows the pop-up every tick
        if (TapPopup(world, popup_)) return;
    }
    Gameplay::ChoicePartManager* manager = manager_;
    if (!manager) return;
    if (!followChecked_)
    {
        if (followed_.Get() != manager) Follow(world, *manager);
        followChecked_ = true;
    }

    puzzleIndex_ = manager->currentPuzzleIndex;
    Gameplay::ChoicePuzzle* puzzle = manager->CurrentPuzzle();
    if (!puzzle || puzzle->ChoicePuzzleState() != Gameplay::ChoicePuzzleState::idle)
    {
        // A puzzle that leaves idle and comes back to it gets a full think time again.
        idlePuzzle_ = {};
        return;
    }
    PlayIdle(world, puzzle);
    NextWake(puzzle);
}

void HeadlessPlayer::NextWake(Gameplay::ChoicePuzzle* idle)
{
    if (idlePuzzle_.Get() != idle) return; // no wait under way: the next tick decides
    // A tap needs the think time and, after an earlier tap, that tap's wait over. Asked a little
    // early, so the comparisons in PlayIdle decide the frame exactly.
    double due = idleSince_ + kThinkSeconds;
    // With idle since 10.0 the first tap is due at 10.5. If that tap was premium the next is due
    // at 14.5, otherwise at 11.5.
    if (tappedAt_ >= 0)
        due = std::max(due, tappedAt_ + (tappedPremium_ ? kPremiumWaitSeconds : kRetrySeconds));
    // Taking the smaller value keeps the minus infinity that Decide set for a shown pop-up.
    wakeAt_ = std::min(wakeAt_, due - 1e-6);
}

void HeadlessPlayer::PlayIdle(Engine::World& world, Gameplay::ChoicePuzzle* puzzle)
{
    const double now = world.clock().time();
    if (idlePuzzle_.Get() != puzzle)
    {
        // The first sight of an idle puzzle only starts its clock and drops the tap history of the
        // puzzle before.
        idlePuzzle_ = Engine::Handle<Gameplay::ChoicePuzzle>(puzzle);
        idleSince_ = now;
        tappedAt_ = -1;
        tappedPremium_ = false;
        return;
    }
    if (now - idleSince_ < kThinkSeconds) return;
    bool plainOnly = false;
    if (tappedAt_ >= 0)
    {
        const double wait = tappedPremium_ ? kPremiumWaitSeconds : kRetrySeconds;
        if (now - tappedAt_ < wait) return;
        // Holds for one attempt: a premium tap at 10.5 leads to a plain pick at 14.5, and if that
        // changes nothing, a premium option may be picked again at 15.5.
        plainOnly = tappedPremium_;
        if (!tappedPremium_)
            Engine::Log::Warning("tokis: the tap on puzzle '{0}' changed nothing; tapping again",
                                 puzzle->gameObject().name());
    }
    auto* ui = world.FindFirstActive<GameUI::ChoiceUI>();
    GameUI::ChoiceButton* button = ui ? Choose(*ui, plainOnly) : nullptr;
    if (!button)
    {
        if (tappedAt_ < 0 || now - tappedAt_ >= kRetrySeconds)
            Engine::Log::Warning("tokis: puzzle '{0}' shows no option button for this player",
                                 puzzle->gameObject().name());
        // Counts as an attempt although nothing was tapped, so the next search and its warning
        // come a retry wait later and not on the next frame.
        tappedAt_ = now;
        tappedPremium_ = false;
        return;
    }
    const Gameplay::ChoiceOption& option = *button->ChoiceOptionData();
    // Without a rectangle no tap is recorded, so the wait stays over and the next tick tries
    // again.
    if (!TapCentre(world, button->gameObject())) return;
    tappedAt_ = now;
    tappedPremium_ = option.isPremium;
    ++picks_;
    std::string line = "tokis: puzzle '";
    line += puzzle->gameObject().name();
    line += "' tap ";
    line += option.optionButtonSprite;
    line += option.isCorrect ? " (correct" : " (wrong";
    line += option.isPremium ? ", premium)" : ")";
    Engine::Log::Write(Engine::LogKind::Info, std::move(line));
}
