#pragma once
// One step of a part: an intro plays, the scene idles while the player picks an option, then the
// picked option's outcome plays and the puzzle reports whether the pick was correct. A small
// state machine over timelines authored in the part's scene; the part play flow starts it and
// listens for its completion.
//
// A correct outcome ends when its timeline stops. A wrong outcome holds its last frame and ends
// when its time reaches 95 % of its duration, or when its timeline is stopped first (skipped):
// the puzzle completes once, on whichever comes first.

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "game/gameplay/ChoiceOption.h"

#include <cstdint>
#include <optional>
#include <vector>

class PlayerAccount;
namespace Progression
{
class ProgressionManager;
struct PartProgressionData;
} // namespace Progression

namespace Gameplay
{

class ChoicePartManager;
class LevelManager;

enum class ChoicePuzzleState : std::int32_t
{
    none = 0,
    intro = 10,
    idle = 20,
    outcome = 30,
    finished = 40,
};

const char* ToString(ChoicePuzzleState state);

class ChoicePuzzle : public Engine::Component
{
public:
    Engine::Event<ChoicePuzzle*, bool> OnPuzzleCompleted;
    // Subscribers see the new state before any timeline changes.
    Engine::Event<Gameplay::ChoicePuzzleState> OnPuzzleStateUpdate;

    std::vector<Gameplay::ChoiceOption> options; // in display order
    Engine::Handle<Engine::PlayableDirector> intro;
    Engine::Handle<Engine::PlayableDirector> idle; // plays while the player chooses

    // Only the level manager is used (to follow pause); the part scene supplies all five.
    Engine::Handle<LevelManager> levelManager;
    Engine::Handle<Progression::ProgressionManager> progressionManager;
    Engine::Handle<PlayerAccount> playerAccount;
    Progression::PartProgressionData* partProgressionData = nullptr;
    Engine::Handle<ChoicePartManager> choicePartManager;

    // The position of the picked option in `options`; -1 before a pick.
    int selectedChoiceIndex = -1;

    template <class V> void Fields(V& v)
    {
        v("options", options);
        v("intro", intro);
        v("idle", idle);
    }
    template <class I> void InjectFields(I& in)
    {
        in.Required("levelManager", levelManager);
        in.Required("progressionManager", progressionManager);
        in.Required("playerAccount", playerAccount);
        in.Required("partProgressionData", partProgressionData);
        in.Required("choicePartManager", choicePartManager);
    }
    // Follows the level's pause for the scene's lifetime (the two share it).
    void Inject();

    void StartChoicePuzzle();
    // Records the pick and plays its outcome; called while the puzzle is idle.
    void SelectChoiceOption(const Gameplay::ChoiceOption& choiceOption);
    // Pause, or play again, the timeline of the current state (intro, idle or the outcome).
    void PauseChoicePuzzle();
    void ResumeChoicePuzzle();
    // Stop the intro (the puzzle then idles) or the picked outcome (the puzzle then completes).
    void SkipPuzzleIntro();
    void SkipPuzzleOutcome();
    // The options that are not correct, in array order; they point into `options`.
    std::vector<const Gameplay::ChoiceOption*> FindIncorrectOptions() const;

    const std::vector<Gameplay::ChoiceOption>& Options() const { return options; }
    // The picked option, or null before a pick: the element of `options` when the pick was one (so
    // it compares equal by address with what a button holds), else the copy taken of the argument.
    const Gameplay::ChoiceOption* ChoiceOption() const
    {
        if (pickedElement_) return &options[static_cast<std::size_t>(selectedChoiceIndex)];
        return selectedChoiceOption ? &*selectedChoiceOption : nullptr;
    }
    Gameplay::ChoicePuzzleState ChoicePuzzleState() const { return choicePuzzleState; }

private:
    void SetChoicePuzzleState(Gameplay::ChoicePuzzleState newState);
    void OnIntroStopped(Engine::PlayableDirector* director);
    void OnOutcomeStopped(Engine::PlayableDirector* director);
    void OnLevelPaused(bool pauseOn);
    void EndOutcome();
    Engine::Routine WaitForOutcome(Engine::Handle<Engine::PlayableDirector> outcome);
    // The timeline of the current state, or null in the others.
    Engine::PlayableDirector* CurrentTimeline() const;

    Gameplay::ChoicePuzzleState choicePuzzleState = Gameplay::ChoicePuzzleState::none;
    std::optional<Gameplay::ChoiceOption> selectedChoiceOption;
    bool pickedElement_ = false; // the last pick was an element of `options` (at selectedChoiceIndex)
    Engine::RoutineHandle outcomeWait_;
};

} // namespace Gameplay
