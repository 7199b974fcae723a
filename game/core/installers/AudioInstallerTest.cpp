/*
 * Checks that the audio installer's bindings reach the components that ask for them. The first
 * test builds a part scene in code, lets the load bind it and then compares the consumers'
 * injected fields with the objects built. The second runs the installer by hand on a bare
 * container with only the music manager set, to show how an empty handle surfaces at the consumer.
 */
#include "game/core/installers/AudioInstaller.h"

#include "engine/core/Log.h"
#include "engine/di/SceneBinding.h"
#include "engine/di/SceneContext.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/testing/FrameTrace.h"
#include "game/audio/AudioTesting.h"
#include "game/audio/GameAudioManager.h"
#include "game/audio/MixerManager.h"
#include "game/audio/MusicManager.h"
#include "game/audio/SequencerStepMusicAction.h"
#include "game/gameplay/LevelManager.h"
#include "game/gameplay/Sequencer.h"
#include "game/progression/ProgressionFixture.h"

#include <gtest/gtest.h>
#include <optional>

namespace
{

using namespace Engine;
using Engine::DI::DiContainer;

// Stands in for the part scene's progression and level bindings.
class PartBindings : public DI::MonoInstaller
{
public:
    Handle<PlayerAccount> account;
    Handle<Progression::ProgressionManager> progression;
    Progression::PartProgressionData* part = nullptr;
    void InstallBindings(DiContainer& c) override
    {
        c.BindInstance<PlayerAccount>(account);
        c.BindInstance<Progression::ProgressionManager>(progression);
        c.BindInstance<Progression::PartProgressionData>(*part);
    }
};

// A scene built in code that also runs the dependency binding when the load asks for it, so
// installers and injection take part.
class BoundScene : public CodeSceneSource
{
public:
    using CodeSceneSource::CodeSceneSource;
    bool Bind(World& world, Scene& scene, std::string& error) override
    {
        return DI::BindScene(world, scene, error);
    }
};

// Filled by the build callback, so the test can compare against these objects after the load.
struct Objects
{
    Gameplay::LevelManager* level = nullptr;
    Utility::SequencerStepMusicAction* step = nullptr;
    GameAudioManager* sound = nullptr;
    GameAudio::MusicManager* music = nullptr;
    Gameplay::MixerManager* mixer = nullptr;
};

TEST(AudioInstaller, APartSceneInjectsTheAudioManagersIntoTheirConsumers)
{
    MemoryLocalStore store;
    // Set before the world is created and cleared after it quits, so the global pointer does not
    // outlast this local store.
    LocalStore::Set(&store);
    auto data = Progression::Testing::MakeProgression({{4}});
    auto mixer = GameAudio::Testing::MakeGameMixer();
    World world;
    Objects o;
    // Stays empty until the load reports back, so a callback that never came is told apart from a
    // failed load.
    std::optional<bool> loaded;
    world.LoadScene(
        std::make_unique<BoundScene>(
            "SC_Act1_Part2",
            [&](World& w, Scene&)
            {
                GameObject* audio = w.CreateObject("Audio");
                o.music = audio->AddComponent<GameAudio::MusicManager>();
                o.sound = audio->AddComponent<GameAudioManager>();
                o.mixer = audio->AddComponent<Gameplay::MixerManager>();
                o.mixer->m_GameplayMix = mixer->FindSnapshot("Gameplay");
                o.mixer->m_PauseMix = mixer->FindSnapshot("Pause");
                o.sound->audioMixer = mixer;
                GameObject* progression = w.CreateObject("Progression");
                auto* account = progression->AddComponent<PlayerAccount>();
                auto* manager = progression->AddComponent<Progression::ProgressionManager>();
                manager->progressionData.Set(data.get(), "");
                GameObject* context = w.CreateObject("SceneContext");
                auto* sceneContext = context->AddComponent<DI::SceneContext>();
                auto* installer = context->AddComponent<Installers::AudioInstaller>();
                // The uiSounds handle is left unset, and the load is still expected to log no
                // error.
                installer->musicManager = o.music;
                installer->gameAudioManager = o.sound;
                installer->mixerManager = o.mixer;
                auto* part = context->AddComponent<PartBindings>();
                part->account = account;
                part->progression = manager;
                // Index 1 is the second part, in line with Part2 in the scene name; here it is
                // bound directly and no name is read.
                part->part = &data->acts[0].chapters[0].parts[1];
                // Both are needed: the level takes its mixer from the first and its part from the
                // second.
                sceneContext->installers = {installer, part};
                GameObject* level = w.CreateObject("Level");
                o.level = level->AddComponent<Gameplay::LevelManager>();
                o.level->startSequence = level->AddComponent<Utility::Sequencer>();
                o.step =
                    w.CreateObject("Music step", level)->AddComponent<Utility::SequencerStepMusicAction>();
            }),
        [&](bool ok) { loaded = ok; });
    // Capturing starts before the frames in which the load completes, so binding errors logged
    // there are counted.
    LogCapture log;
    world.Frame(Testing::kFrame);
    world.Frame(Testing::kFrame);
    ASSERT_EQ(loaded, true);
    EXPECT_EQ(log.Count(LogKind::Error), 0);
    EXPECT_EQ(o.step->musicManager.Get(), o.music);
    EXPECT_EQ(o.level->mixerManager.Get(), o.mixer);
    EXPECT_EQ(o.level->partData, &data->acts[0].chapters[0].parts[1]);
    EXPECT_TRUE(o.level->progressManager.Alive());
    EXPECT_TRUE(o.sound->playerAccount.Alive());
    world.Quit();
    LocalStore::Set(nullptr);
}

TEST(AudioInstaller, AMissingManagerIsABindingErrorForItsConsumer)
{
    World world;
    auto* installer = world.CreateObject("Context")->AddComponent<Installers::AudioInstaller>();
    installer->musicManager = world.CreateObject("Music")->AddComponent<GameAudio::MusicManager>();
    // There is no parent container, so what the installer leaves out cannot be found elsewhere.
    DiContainer container(world, nullptr, "part");
    installer->InstallBindings(container);
    EXPECT_EQ(container.TryResolve<GameAudio::MusicManager>(), installer->musicManager.Get());
    // Installing with an empty mixer handle does not throw; it just leaves nothing to resolve.
    EXPECT_EQ(container.TryResolve<Gameplay::MixerManager>(), nullptr);
    GameObject* consumers = world.CreateObject("Consumers");
    auto* step = container.AddComponent<Utility::SequencerStepMusicAction>(consumers);
    EXPECT_EQ(step->musicManager.Get(), installer->musicManager.Get());
    // The level needs a mixer, so the failure appears when it is added, not at install.
    EXPECT_THROW(container.AddComponent<Gameplay::LevelManager>(consumers), DI::BindingError);
    world.Quit();
}

} // namespace
