/*
 * Moves a choice puzzle through intro, idle, outcome and finished, playing or pausing a timeline
 * on the way. Each move goes through SetChoicePuzzleState, which stores the state, notifies
 * subscribers and only then touches the timelines. The intro's stop signal leads to idle and
 * SelectChoiceOption to the outcome; the outcome's stop signal or, for a wrong pick, a per-frame
 * poll leads to EndOutcome, which reports the result. The level manager must be set before Inject,
 * and StartChoicePuzzle comes before a skip or a pick.
 */
#include "game/gameplay/ChoicePuzzle.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/core/CompiledLog.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/progression/PlayerAccount.h"
#include "game/progression/ProgressionManager.h"

namespace Gameplay
{

namespace
{
// Single-precision values as authored, widened to double.
const double kIntroStartTime = static_cast<double>(0.03f);
const double kWrongOutcomeEnd = static_cast<double>(0.95f);
} // namespace

// The switch has no default, so a value outside the enumerators, such as 15 cast to the type,
// falls through to "unknown".
const char* ToString(ChoicePuzzleState state)
{
    switch (state)
    {
    case ChoicePuzzleState::none:
        return "none";
    case ChoicePuzzleState::intro:
        return "intro";
    case ChoicePuzzleState::idle:
        return "idle";
    case ChoicePuzzleState::outcome:
        return "outcome";
    case ChoicePuzzleState::finished:
        return "finished";
    }
    return "unknown";
}

void ChoicePuzzle::Inject()
{
    if (LevelManager* level = levelManager.Get())
        level->OnLevelPaused.Add(this, &ChoicePuzzle::OnLevelPaused);
    else
        Engine::Log::Warning("The choice puzzle on '{0}' has no level manager: it will not follow the pause",
                             gameObject().name());
}

void ChoicePuzzle::SetChoicePuzzleState(Gameplay::ChoicePuzzleState newState)
{
    // Stored before the event is raised, so a subscriber that asks the puzzle for its state reads
    // the new one.
    choicePuzzleState = newState;
    OnPuzzleStateUpdate.Raise(newState);
    switch (newState)
    {
    case ChoicePuzzleState::intro:
        if (Engine::PlayableDirector* d = intro.Get())
        {
            // The frame at 0.03 s shows at once, before the first advance.
            d->Play();
            // Only the rest of the intro is left to play: 0.22 s of a 0.25 s timeline.
            d->SetTime(kIntroStartTime);
            d->Evaluate();
        }
        else
            Engine::Log::Error("The choice puzzle on '{0}' has no intro timeline", gameObject().name());
        break;
    case ChoicePuzzleState::idle:
        if (Engine::PlayableDirector* d = idle.Get())
            d->Play();
        else
            Engine::Log::Error("The choice puzzle on '{0}' has no idle timeline", gameObject().name());
        break;
    case ChoicePuzzleState::outcome:
        // Paused rather than stopped, and no later state plays it again.
        if (Engine::PlayableDirector* d = idle.Get()) d->Pause();
        break;
    case ChoicePuzzleState::finished:
    case ChoicePuzzleState::none:
        break;
    }
    // Every state change writes it: a format compiled at build time.
    Utility::LogCompiled(Engine::LogKind::Info, FMT_COMPILE("Current state = {0}"),
                         ToString(choicePuzzleState));
}

// The stop signal subscribed here is the only way on to idle, so without an intro timeline the
// puzzle logs an error and stays in the intro state.
void ChoicePuzzle::StartChoicePuzzle()
{
    SetChoicePuzzleState(ChoicePuzzleState::intro);
    if (Engine::PlayableDirector* d = intro.Get()) d->OnStopped.Add(this, &ChoicePuzzle::OnIntroStopped);
}

void ChoicePuzzle::OnIntroStopped(Engine::PlayableDirector*)
{
    // Unsubscribed first, so a later stop of the intro cannot pull the puzzle back to idle.
    if (Engine::PlayableDirector* d = intro.Get()) d->OnStopped.Remove(this, &ChoicePuzzle::OnIntroStopped);
    SetChoicePuzzleState(ChoicePuzzleState::idle);
}

// The pick is matched by address, not by value: an equal copy plays its outcome too, but leaves
// selectedChoiceIndex as it was.
void ChoicePuzzle::SelectChoiceOption(const Gameplay::ChoiceOption& choiceOption)
{
    pickedElement_ = false;
    for (std::size_t i = 0; i < options.size(); ++i)
        if (&options[i] == &choiceOption)
        {
            selectedChoiceIndex = static_cast<int>(i);
            pickedElement_ = true;
            break;
        }
    selectedChoiceOption = choiceOption;
    const Engine::Handle<Engine::PlayableDirector> outcome = selectedChoiceOption->outcomePlayable;
    const bool correct = selectedChoiceOption->isCorrect;

    // The state has to be outcome before the timeline plays, because EndOutcome ignores a stop
    // that arrives in any other state.
    SetChoicePuzzleState(ChoicePuzzleState::outcome);

    Engine::PlayableDirector* d = outcome.Get();
    if (!d)
    {
        Engine::Log::Error("The picked option '{0}' of the choice puzzle on '{1}' has no outcome timeline",
                           selectedChoiceOption->optionButtonSprite, gameObject().name());
        return;
    }
    // A wrong outcome may be stopped (skipped) before it reaches its end mark, so it listens for
    // the stop as well as polling for the mark; the first of the two ends it.
    d->OnStopped.Add(this, &ChoicePuzzle::OnOutcomeStopped);
    if (!correct)
    {
        // With Hold the timeline stays on its last frame instead of stopping there, hence the poll
        // for the end mark.
        d->wrapMode = Engine::WrapMode::Hold;
        outcomeWait_ = StartRoutine(WaitForOutcome(outcome));
    }
    d->Play();
}

// Polls the time and not the play state, so a timeline paused past the mark still ends the puzzle,
// while one paused before it keeps the routine waiting. The handle is resolved anew each frame
// because the timeline can be destroyed between two of them.
Engine::Routine ChoicePuzzle::WaitForOutcome(Engine::Handle<Engine::PlayableDirector> outcome)
{
    for (;;)
    {
        Engine::PlayableDirector* d = outcome.Get();
        if (!d)
        {
            Engine::Log::Error(
                "The outcome timeline of the choice puzzle on '{0}' was destroyed while it played",
                gameObject().name());
            outcomeWait_.Reset();
            co_return;
        }
        if (d->time() >= d->duration() * kWrongOutcomeEnd) break;
        co_await Engine::WaitFrame();
    }
    outcomeWait_.Reset(); // ending from inside: nothing left to stop
    EndOutcome();
}

void ChoicePuzzle::OnOutcomeStopped(Engine::PlayableDirector*)
{
    EndOutcome();
}

// Shared ending for the stop signal and the poll. Both sources are shut off before the state
// changes, and the state is finished before completion is raised, so subscribers to
// OnPuzzleCompleted already see the final state.
void ChoicePuzzle::EndOutcome()
{
    if (choicePuzzleState != ChoicePuzzleState::outcome) return; // already ended the other way
    if (Engine::PlayableDirector* d = selectedChoiceOption->outcomePlayable.Get())
        d->OnStopped.Remove(this, &ChoicePuzzle::OnOutcomeStopped);
    StopRoutine(outcomeWait_);
    SetChoicePuzzleState(ChoicePuzzleState::finished);
    OnPuzzleCompleted.Raise(this, selectedChoiceOption->isCorrect);
}

Engine::PlayableDirector* ChoicePuzzle::CurrentTimeline() const
{
    switch (choicePuzzleState)
    {
    case ChoicePuzzleState::outcome:
        return selectedChoiceOption ? selectedChoiceOption->outcomePlayable.Get() : nullptr;
    case ChoicePuzzleState::idle:
        return idle.Get();
    case ChoicePuzzleState::intro:
        return intro.Get();
    default:
        // In none and finished there is no timeline to act on, so a pause or resume of the level
        // changes nothing.
        return nullptr;
    }
}

void ChoicePuzzle::PauseChoicePuzzle()
{
    if (Engine::PlayableDirector* d = CurrentTimeline()) d->Pause();
}

void ChoicePuzzle::ResumeChoicePuzzle()
{
    if (Engine::PlayableDirector* d = CurrentTimeline()) d->Play();
}

void ChoicePuzzle::OnLevelPaused(bool pauseOn)
{
    if (pauseOn)
        PauseChoicePuzzle();
    else
        ResumeChoicePuzzle();
}

// Stopping raises the signal that OnIntroStopped listens for, and that handler makes the move to
// idle.
void ChoicePuzzle::SkipPuzzleIntro()
{
    if (Engine::PlayableDirector* d = intro.Get()) d->Stop();
}

void ChoicePuzzle::SkipPuzzleOutcome()
{
    if (!selectedChoiceOption) return; // nothing picked: no outcome to stop
    // After completion the listener is gone, so stopping the timeline again does not complete the
    // puzzle twice.
    if (Engine::PlayableDirector* d = selectedChoiceOption->outcomePlayable.Get()) d->Stop();
}

std::vector<const Gameplay::ChoiceOption*> ChoicePuzzle::FindIncorrectOptions() const
{
    std::vector<const Gameplay::ChoiceOption*> incorrect;
    // Iterates by reference because the addresses are returned; they hold only while the options
    // vector is not resized or reallocated.
    for (const Gameplay::ChoiceOption& option : options)
        if (!option.isCorrect) incorrect.push_back(&option);
    return incorrect;
}

} // namespace Gameplay

TOKIS_COMPONENT(Gameplay::ChoicePuzzle, "Gameplay.ChoicePuzzle", 0);
