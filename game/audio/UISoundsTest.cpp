/*
 * Tests the interface sounds and the components around them: the name table, the single sound, the
 * store button, the random player and the mute helpers. The first four tests share SoundsRig,
 * which builds a table of silent children and runs one frame so that it is ready for taps. Results
 * are read from object activity, from the audio system's list of plays and from captured logs.
 * Time moves only when a test runs frames of 1/64 s, so clip lengths translate into exact frame
 * counts.
 */
#include "game/audio/UISounds.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/di/DiContainer.h"
#include "engine/testing/FrameTrace.h"
#include "game/audio/AudioSourceMuteHelper.h"
#include "game/audio/AudioTesting.h"
#include "game/audio/PlayStoreButtonSound.h"
#include "game/audio/RandomAudioPlayer.h"
#include "game/audio/SceneAudioHelperUtility.h"
#include "game/audio/UISoundToPlay.h"
#include "game/progression/ProgressionFixture.h"

#include <gtest/gtest.h>

namespace
{

using Engine::Testing::kFrame;

// A table of interface sounds under one object: each child has its source and its sound.
struct SoundsRig
{
    // The clip is registered under a name that contains its length, such as UiClick0.250000, so
    // rigs with different lengths do not share a name.
    explicit SoundsRig(std::vector<std::string> names, double clipLength = 0.25)
        : clip(Engine::AudioClip::Register("UiClick" + std::to_string(clipLength), clipLength))
    {
        Engine::GameObject* root = world.CreateObject("UISounds");
        sounds = root->AddComponent<GameAudio::UISounds>();
        for (const std::string& name : names)
        {
            Engine::GameObject* child = world.CreateObject(name, root);
            // Switched off before the components are added; otherwise the sound would be enabled,
            // and would start its routine, before its clip is set.
            child->SetActive(false);
            auto* source = child->AddComponent<Engine::AudioSource>();
            source->playOnAwake = false;
            auto* sound = child->AddComponent<GameAudio::UISoundToPlay>();
            sound->m_AudioClip = Engine::AssetRef<Engine::AudioClip>(clip.get());
        }
        // The table is filled in the start step, which needs a frame. Without it the first tap
        // would find no sound.
        world.Frame(kFrame);
    }
    ~SoundsRig() { world.Quit(); }
    std::size_t Plays() { return Engine::AudioSystem::For(world).played().size(); }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(kFrame);
    }

    Engine::World world;
    std::shared_ptr<Engine::AudioClip> clip;
    GameAudio::UISounds* sounds = nullptr;
};

TEST(UISounds, ATapWhileTheSoundPlaysPlaysItOnceAndAMissingOneIsLogged)
{
    SoundsRig r({"SelectionButton", "MuteButton"});
    r.sounds->OnButtonTappedSound("SelectionButton");
    r.Frames(2);
    // About 0.03 s of the 0.25 s clip have passed, so the child is still on and this tap must not
    // add a play.
    r.sounds->OnButtonTappedSound("SelectionButton");
    r.Frames(2);
    EXPECT_EQ(r.Plays(), 1u);
    r.Frames(30); // the sound ends and its object switches off
    r.sounds->OnButtonTappedSound("SelectionButton");
    r.Frames(1);
    // The list of plays keeps the finished one, so the second play makes 2.
    EXPECT_EQ(r.Plays(), 2u);

    Engine::LogCapture log;
    r.sounds->OnButtonTappedSound("BuyButton");
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "'BuyButton'"));
}

TEST(UISounds, ARepeatedNameStopsTheTableAtThatChild)
{
    // Captures before the rig is built, because the error is logged during the frame that the
    // rig's constructor runs.
    Engine::LogCapture log;
    SoundsRig r({"PlayButton", "BackButton", "PlayButton", "HomeButton"});
    // The list takes in all four children before the table is begun. The table stops at the third
    // child, the second PlayButton, so HomeButton is listed but cannot be found by name.
    EXPECT_EQ(r.sounds->m_UIAudioObjects.size(), 4u);
    EXPECT_EQ(r.sounds->m_UIAudioObjectsDictionary.size(), 2u);
    EXPECT_FALSE(r.sounds->m_UIAudioObjectsDictionary.contains("HomeButton"));
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 1);
}

// The sound's object stays on until the clip has sounded out, whatever the game clock does.
TEST(UISoundToPlay, NeitherFastForwardNorALowPitchCutsTheSoundShort)
{
    struct Case
    {
        const char* name;
        float timeScale;
        float pitch;
    };
    // The clip lasts 0.25 s of unscaled time at pitch 1 and 0.25 / 0.8 = 0.3125 s at pitch 0.8. At
    // time scale 4 its length in game time is over after about 0.06 s, so a sound that waited for
    // game time alone would be cut short.
    for (const Case& c : {Case{"normal", 1, 1}, Case{"fast-forward", 4, 1}, Case{"low pitch", 1, 0.8f}})
    {
        SCOPED_TRACE(c.name);
        SoundsRig r({"GenericButton"}, 0.25);
        r.world.clock().SetTimeScale(c.timeScale);
        Engine::GameObject* object = r.sounds->m_UIAudioObjectsDictionary.at("GenericButton").Get();
        r.sounds->OnButtonTappedSound("GenericButton");
        // The tap has already run the routine up to its first wait, where it set the pitch to 1 as
        // the variation is 0. Set any earlier, this value would be overwritten.
        object->GetComponent<Engine::AudioSource>()->pitch = c.pitch; // after the sound's own pitch step
        const double started = r.world.clock().unscaledTime();
        // The limit of 2 s ends the loop if the object never switches off, so the test fails
        // rather than hangs.
        while (object->activeSelf() && r.world.clock().unscaledTime() - started < 2)
            r.Frames(1);
        const double sounded = r.world.clock().unscaledTime() - started;
        EXPECT_FALSE(object->activeSelf());
        EXPECT_GE(sounded, 0.25 / c.pitch);
        // Three frames, about 0.05 s, are allowed on top, since waits are only checked once a
        // frame.
        EXPECT_LE(sounded, 0.25 / c.pitch + 3 * kFrame);
    }
}

// The overlay's active state decides: with it on, a tap on a buy button asks for NoMoneyButton,
// and with it off for BuyButton. Activity is read straight after each tap, before a frame can
// switch a sound off.
TEST(PlayStoreButtonSound, TheOverlayTurnsAnyKindIntoTheNoMoneySound)
{
    SoundsRig r({"BuyButton", "NoMoneyButton"});
    Engine::GameObject* o = r.world.CreateObject("StoreButton");
    auto* tap = o->AddComponent<GameAudio::PlayStoreButtonSound>();
    tap->m_TypeOfButton = GameAudio::TypeOfButton::BuyButton;
    tap->m_UiSounds = r.sounds;
    Engine::GameObject* overlay = r.world.CreateObject("Overlay", o);
    tap->m_InsufficientMoneyOverlay = overlay;
    tap->OnButtonTappedSound();
    EXPECT_TRUE(r.sounds->m_UIAudioObjectsDictionary.at("NoMoneyButton").Get()->activeSelf());
    EXPECT_FALSE(r.sounds->m_UIAudioObjectsDictionary.at("BuyButton").Get()->activeSelf());
    overlay->SetActive(false);
    tap->OnButtonTappedSound();
    EXPECT_TRUE(r.sounds->m_UIAudioObjectsDictionary.at("BuyButton").Get()->activeSelf());

    tap->m_UiSounds = {};
    Engine::LogCapture log;
    tap->OnButtonTappedSound();
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "No instance of UISounds is present in this scene."));
}

TEST(RandomAudioPlayer, WithoutAnAuthoredSourceItPlaysOnItsOwnFromTheFirstEnable)
{
    Engine::World world;
    auto clip = Engine::AudioClip::Register("Wind", 0.5);
    Engine::GameObject* o = world.CreateObject("Ambient");
    // Kept off until the player's fields are set, because the first enable already plays.
    o->SetActive(false);
    auto* source = o->AddComponent<Engine::AudioSource>();
    source->playOnAwake = false;
    auto* player = o->AddComponent<GameAudio::RandomAudioPlayer>();
    player->m_SoundsToPlay.emplace_back(clip.get());
    player->m_IsLoopable = true;
    player->m_UseClipsLength = true;
    o->SetActive(true); // wake, then the enable's first play, before any start
    EXPECT_EQ(player->m_As.Get(), source);
    EXPECT_TRUE(source->isPlaying());
    // Back to back: a new start every clip length (32 frames of 1/64 s).
    for (int i = 0; i < 32 * 3 + 1; ++i)
        world.Frame(kFrame);
    // One start comes from the enable and one after each of the three clip lengths, 1 + 3 = 4; the
    // extra frame leaves room for the last.
    EXPECT_EQ(Engine::AudioSystem::For(world).played().size(), 4u);
    world.Quit();
}

// The order of creation is the point here: one source exists before the utility wakes and one is
// made after it. Only the first follows the sound switch, together with the listener on its
// object.
TEST(SceneAudioHelperUtility, SoundOffMutesTheSourcesOfTheWokenSceneOnly)
{
    Progression::Testing::ProgressionWorld w;
    auto mixer = GameAudio::Testing::MakeGameMixer();
    Engine::GameObject* managers = w.world.CreateObject("Audio");
    // The manager's object stays off until the account and mixer are set, so they are in place
    // when it wakes.
    managers->SetActive(false);
    auto* sound = managers->AddComponent<GameAudioManager>();
    sound->playerAccount = w.account;
    sound->audioMixer = mixer;
    managers->SetActive(true);
    Engine::GameObject* both = w.world.CreateObject("SourceAndListener");
    auto* early = both->AddComponent<Engine::AudioSource>();
    auto* listener = both->AddComponent<Engine::AudioListener>();
    Engine::DI::DiContainer container(w.world, nullptr, "scene");
    // Bound before the utility is added, since its wake creates the mute helpers through this
    // container.
    container.BindInstance<GameAudioManager>(sound);
    container.BindInstance<PlayerAccount>(w.account);
    container.AddComponent<Utility::SceneAudioHelperUtility>(w.world.CreateObject("Helpers"));
    auto* late = w.world.CreateObject("Late")->AddComponent<Engine::AudioSource>();
    w.world.Frame(kFrame);
    EXPECT_EQ(both->GetComponents<GameAudio::AudioSourceMuteHelper>().size(), 1u);

    sound->SetSoundStatus(); // off
    EXPECT_TRUE(early->mute);
    EXPECT_FALSE(listener->enabled());
    EXPECT_FALSE(late->mute);
    sound->SetSoundStatus(); // on
    EXPECT_FALSE(early->mute);
    EXPECT_TRUE(listener->enabled());

    w.world.Destroy(both);
    w.world.Frame(kFrame);
    // There is nothing to compare afterwards; the test passes if the call gets through with the
    // helper's object gone.
    sound->SetSoundStatus(); // reaches no destroyed helper
}

} // namespace
