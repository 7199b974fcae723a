#pragma once
// Test support: choice puzzles built from code, each with its intro, a looping idle timeline and
// one outcome timeline per option, all on small timeline assets; a level manager with empty
// sequences and a mixer; and a run-until helper.

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineAsset.h"
#include "engine/core/World.h"
#include "engine/testing/FrameTrace.h"
#include "game/audio/AudioTesting.h"
#include "game/audio/MixerManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/Sequencer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Gameplay::Testing
{

inline std::shared_ptr<Engine::TimelineAsset> MakeTimeline(double duration,
                                                           std::vector<Engine::TimelineSignal> signals = {})
{
    auto asset = std::make_shared<Engine::TimelineAsset>();
    asset->duration = duration;
    asset->signals = std::move(signals);
    return asset;
}

inline Engine::PlayableDirector* AddDirector(Engine::World& world, Engine::GameObject* parent,
                                             const std::string& name,
                                             std::shared_ptr<const Engine::TimelineAsset> asset,
                                             Engine::WrapMode mode = Engine::WrapMode::None)
{
    auto* d = world.CreateObject(name, parent)->AddComponent<Engine::PlayableDirector>();
    d->wrapMode = mode;
    d->SetAsset(std::move(asset));
    return d;
}

struct OptionSpec
{
    std::string sprite;
    bool correct = false;
    double outcomeDuration = 2;
    std::vector<Engine::TimelineSignal> outcomeSignals = {};
};

struct BuiltPuzzle
{
    ChoicePuzzle* puzzle = nullptr;
    Engine::PlayableDirector* intro = nullptr;
    Engine::PlayableDirector* idle = nullptr;
    std::vector<Engine::PlayableDirector*> outcomes;
};

// The three options of the usual puzzle: a correct first, a wrong second, a correct third.
inline std::vector<OptionSpec> ThreeOptions()
{
    return {{"Btn_Opt_Umbrella", true}, {"Btn_Opt_Kite", false}, {"Btn_Opt_Lantern", true}};
}

inline BuiltPuzzle BuildPuzzle(Engine::World& world, const std::string& name, std::vector<OptionSpec> specs,
                               double introDuration = 0.25, Engine::GameObject* parent = nullptr)
{
    BuiltPuzzle built;
    Engine::GameObject* root = world.CreateObject(name, parent);
    built.puzzle = root->AddComponent<ChoicePuzzle>();
    built.intro = AddDirector(world, root, name + " intro", MakeTimeline(introDuration));
    built.idle = AddDirector(world, root, name + " idle", MakeTimeline(1), Engine::WrapMode::Loop);
    built.puzzle->intro = built.intro;
    built.puzzle->idle = built.idle;
    for (std::size_t i = 0; i < specs.size(); ++i)
    {
        Engine::PlayableDirector* outcome =
            AddDirector(world, root, name + " outcome " + std::to_string(i),
                        MakeTimeline(specs[i].outcomeDuration, specs[i].outcomeSignals));
        built.outcomes.push_back(outcome);
        ChoiceOption& option = built.puzzle->options.emplace_back();
        option.optionButtonSprite = specs[i].sprite;
        option.outcomePlayable = outcome;
        option.isCorrect = specs[i].correct;
    }
    return built;
}

// A level manager whose four sequences have no steps (the start sequence on the manager's object,
// the others on children), with a mixer manager over the game mixer on an object of its own that
// switches snapshots at once. Its progression and played part are left to the test.
struct LevelRig
{
    LevelRig(Engine::World& world, Engine::GameObject* parent = nullptr)
    {
        mixerManager = world.CreateObject("Mixer", parent)->AddComponent<MixerManager>();
        mixerManager->m_GameplayMix = mixer->FindSnapshot("Gameplay");
        mixerManager->m_PauseMix = mixer->FindSnapshot("Pause");
        mixerManager->m_TransitionTime = 0;
        Engine::GameObject* o = world.CreateObject("Level", parent);
        manager = o->AddComponent<LevelManager>();
        manager->startSequence = o->AddComponent<Utility::Sequencer>();
        manager->loseSequence = world.CreateObject("Lose", o)->AddComponent<Utility::Sequencer>();
        manager->prewinSequence = world.CreateObject("Prewin", o)->AddComponent<Utility::Sequencer>();
        manager->winSequence = world.CreateObject("Win", o)->AddComponent<Utility::Sequencer>();
        manager->mixerManager = mixerManager;
    }

    std::shared_ptr<Engine::AudioMixer> mixer = GameAudio::Testing::MakeGameMixer();
    MixerManager* mixerManager = nullptr;
    LevelManager* manager = nullptr;
};

// Steps frames until `done` holds, at most `limit` frames; the number of frames stepped, or -1.
inline int RunUntil(Engine::World& world, const std::function<bool()>& done, int limit = 2000)
{
    for (int i = 1; i <= limit; ++i)
    {
        world.Frame(Engine::Testing::kFrame);
        if (done()) return i;
    }
    return -1;
}

} // namespace Gameplay::Testing
