/*
 * Takes a level from Setup to Gameplay and on to Engame, with authored sequences setting the pace.
 * A single helper starts the sequences and hooks up the handler for what follows, so completion
 * events carry control onwards: start leads to Gameplay, pre-win leads to win, while win and lose
 * end the chain. Fields are written before their event is raised, so a subscriber that reads the
 * level back sees the new value. Sequences, mixer and progression are looked up at the moment of
 * use, because they may be gone by then.
 */
#include "game/gameplay/LevelManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "game/audio/MixerManager.h"
#include "game/gameplay/Sequencer.h"
#include "game/progression/ProgressionManager.h"

#include <exception>

namespace Gameplay
{

void LevelManager::Start()
{
    SetLevelState(Gameplay::LevelState::Setup);
    // A start sequence without steps completes inside this call, so the state can already be
    // Gameplay when the next line selects the mix.
    RunSequence(startSequence, "startSequence", &LevelManager::HandleStartSequenceCompleted);
    SelectMixerSnapshot(false);
}

void LevelManager::OnDestroy()
{
    // A scene change during a pause or after the end must not leave the pause mix on. A mixer
    // manager going with this scene restores the gameplay mix itself.
    if (world().quitting()) return;
    if (MixerManager* mixer = mixerManager.Get()) mixer->SelectMixerSnapshot(false);
}

void LevelManager::DoEndgame(bool playerWon)
{
    // Set ahead of the state event, so an Engame subscriber that asks PlayerWon() gets this
    // result.
    playerWon_ = playerWon;
    SetLevelState(Gameplay::LevelState::Engame);
    SelectMixerSnapshot(true);
    if (playerWon)
    {
        // Comes before the pre-win steps, which therefore see the next part as current: after
        // winning part 4 they read 5.
        UpdateProgression();
        RunSequence(prewinSequence, "prewinSequence", &LevelManager::HandlePrewinSequenceCompleted);
    }
    else
        RunSequence(loseSequence, "loseSequence", nullptr);
}

void LevelManager::PauseGame(bool pauseOn)
{
    levelPaused_ = pauseOn;
    OnLevelPaused.Raise(pauseOn);
    SelectMixerSnapshot(pauseOn);
}

void LevelManager::Revive()
{
    SetLevelState(Gameplay::LevelState::Gameplay);
    playerWon_ = false;
}

void LevelManager::SetLevelState(Gameplay::LevelState state)
{
    levelState_ = state;
    OnLevelStateChanged.Raise(state);
}

void LevelManager::SelectMixerSnapshot(bool isPaused)
{
    if (MixerManager* mixer = mixerManager.Get())
        mixer->SelectMixerSnapshot(isPaused);
    else
        Engine::Log::Warning("LevelManager on '{0}': the mixer manager is gone; the mix stays as it is",
                             gameObject().name());
}

void LevelManager::RunSequence(const Engine::Handle<Utility::Sequencer>& sequence, const char* field,
                               void (LevelManager::*onCompleted)(Utility::Sequencer*))
{
    Utility::Sequencer* s = sequence.Get();
    if (!s)
    {
        // Run as an empty sequence, so the level still moves on to what follows it.
        Engine::Log::Error("LevelManager on '{0}': {1} is missing or destroyed; it counts as empty",
                           gameObject().name(), field);
        // A missing pre-win sequence thus still starts the win sequence, within the same call.
        if (onCompleted) (this->*onCompleted)(nullptr);
        return;
    }
    // Subscribed before the start, since a sequence may complete inside StartSequence() and a
    // later handler would miss that.
    if (onCompleted) s->OnSequenceCompleted.Add(this, onCompleted);
    s->StartSequence();
}

void LevelManager::HandleStartSequenceCompleted(Utility::Sequencer*)
{
    SetLevelState(Gameplay::LevelState::Gameplay);
}

void LevelManager::HandlePrewinSequenceCompleted(Utility::Sequencer*)
{
    RunSequence(winSequence, "winSequence", nullptr);
}

void LevelManager::UpdateProgression()
{
    Progression::ProgressionManager* progress = progressManager.Get();
    if (!progress || !partData)
    {
        Engine::Log::Error("LevelManager on '{0}': no {1}; the won part is not recorded", gameObject().name(),
                           progress ? "played part" : "progression manager");
        return;
    }
    try
    {
        progress->SetPartCompleted(*partData);
        // In a progression of ten parts, winning index 9 asks for index 10, which comes back as
        // part 0. A throw from the line above skips this step too.
        progress->SetCurrentPart(progress->GetPartData(partData->index + 1));
    }
    catch (const std::exception& e)
    {
        // The end screens still come; the failure is on record.
        Engine::Log::Exception(e, "LevelManager: recording the won part");
    }
}

} // namespace Gameplay

TOKIS_COMPONENT(Gameplay::LevelManager, "Gameplay.LevelManager", 0);
