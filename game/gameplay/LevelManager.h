#pragma once
// Frames the play of a part scene: runs the authored start sequence, keeps the level state the
// in-level screens follow, pauses and resumes the level, and at the end of the part updates the
// progression (on a win) and runs the pre-win and win sequences, or the lose sequence, whose
// steps bring up the end screens. The audio mix follows the level through the mixer manager.
//
// OnLevelStateChanged is raised before the follow-up work, so at Engame its subscribers still see
// the played part as the current one.

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "game/gameplay/LevelState.h"

namespace Progression
{
class ProgressionManager;
struct PartProgressionData;
} // namespace Progression
namespace Utility
{
class Sequencer;
}

namespace Gameplay
{

class MixerManager;

class LevelManager : public Engine::Component
{
public:
    Engine::Event<Gameplay::LevelState> OnLevelStateChanged;
    Engine::Event<bool> OnLevelPaused;
    Engine::Handle<Utility::Sequencer> startSequence;
    Engine::Handle<Utility::Sequencer> loseSequence;
    Engine::Handle<Utility::Sequencer> prewinSequence;
    Engine::Handle<Utility::Sequencer> winSequence;
    Engine::Handle<Progression::ProgressionManager> progressManager;
    Engine::Handle<MixerManager> mixerManager;
    Progression::PartProgressionData* partData = nullptr; // the played part

    template <class V> void Fields(V& v)
    {
        v("startSequence", startSequence);
        v("loseSequence", loseSequence);
        v("prewinSequence", prewinSequence);
        v("winSequence", winSequence);
    }
    template <class I> void InjectFields(I& in)
    {
        in.Required("progressManager", progressManager);
        in.Required("mixerManager", mixerManager);
        in.Required("partData", partData);
    }

    bool PlayerWon() const { return playerWon_; }
    Gameplay::LevelState LevelState() const { return levelState_; }
    bool LevelPaused() const { return levelPaused_; }

    void Start() override;
    void OnDestroy() override;

    // Ends the part: once per scene load, from the part play flow.
    void DoEndgame(bool playerWon);
    // Pauses or resumes the puzzles' timelines and switches the mix; the time scale is left alone.
    void PauseGame(bool pauseOn);
    // Back to Gameplay with the event; PlayerWon false.
    void Revive();

private:
    void SetLevelState(Gameplay::LevelState state);
    void SelectMixerSnapshot(bool isPaused);
    void RunSequence(const Engine::Handle<Utility::Sequencer>& sequence, const char* field,
                     void (LevelManager::*onCompleted)(Utility::Sequencer*));
    void HandleStartSequenceCompleted(Utility::Sequencer* sequence);
    void HandlePrewinSequenceCompleted(Utility::Sequencer* sequence);
    void UpdateProgression();

    bool playerWon_ = false;
    Gameplay::LevelState levelState_ = Gameplay::LevelState::none;
    bool levelPaused_ = false;
};

} // namespace Gameplay
