/*
 * Checks the sound switch against a game mixer, a player account and a store that counts its
 * writes. Every test builds a SwitchRig, which wires the manager to the account and the mixer and
 * runs one frame so that the manager starts. From there a test either reads the state the start
 * left, or calls SetSoundStatus and compares the mixer level, the account's flag and the number of
 * events raised.
 */
#include "game/audio/GameAudioManager.h"

#include "engine/core/Log.h"
#include "engine/testing/FrameTrace.h"
#include "game/audio/AudioTesting.h"
#include "game/progression/ProgressionFixture.h"

#include <gtest/gtest.h>

namespace
{

using Engine::Testing::kFrame;
using Progression::Testing::ProgressionWorld;

// A sound switch over the game mixer, started in frame 1.
struct SwitchRig
{
    explicit SwitchRig(const std::string& savedText = {}) : w({{3}}, savedText)
    {
        // Account, mixer and listener are in place before the first frame, because the start
        // already applies the saved setting and an event raised during it must be counted.
        audio = w.world.CreateObject("Audio")->AddComponent<GameAudioManager>();
        audio->playerAccount = w.account;
        audio->audioMixer = mixer;
        audio->OnSoundStatusChanged.Add([this] { ++raised; });
        // Taken before the starting frame, so a save made by the start itself would show as a
        // difference.
        writesBeforeStart = w.store.writes;
        w.world.Frame(kFrame);
    }
    float MasterDb() const
    {
        // 1 is neither of the expected levels, 0 and -80, so a read that writes nothing can't pass
        // for a real one.
        float dB = 1;
        mixer->GetFloat("MasterVolume", dB);
        return dB;
    }

    std::shared_ptr<Engine::AudioMixer> mixer = GameAudio::Testing::MakeGameMixer();
    ProgressionWorld w;
    GameAudioManager* audio = nullptr;
    int raised = 0;
    int writesBeforeStart = 0;
};

TEST(GameAudioManager, AtStartTheSavedSettingSetsTheMasterVolumeWithoutSavingOrRaising)
{
    struct Case
    {
        const char* saved;
        float masterDb;
    };
    // A stored false must already mute in the first frame, -80 dB against 0 dB for a stored true,
    // before anything touches the switch.
    for (Case c : {Case{"", 0}, Case{R"({"isGameSoundEnabled": true})", 0},
                   Case{R"({"isGameSoundEnabled": false})", -80}})
    {
        SwitchRig rig(c.saved);
        EXPECT_EQ(rig.MasterDb(), c.masterDb) << c.saved;
        EXPECT_EQ(rig.w.store.writes, rig.writesBeforeStart) << c.saved;
        EXPECT_EQ(rig.raised, 0) << c.saved;
    }
}

TEST(GameAudioManager, TogglingTwiceReturnsTheMixerToItsFirstLevelSavingAndRaisingEachTime)
{
    SwitchRig rig;
    rig.audio->SetSoundStatus();
    EXPECT_EQ(rig.MasterDb(), -80);
    EXPECT_FALSE(rig.w.account->IsGameSoundEnabled());
    EXPECT_NE(rig.w.Saved().find("\"isGameSoundEnabled\":false"), std::string::npos) << rig.w.Saved();
    EXPECT_EQ(rig.raised, 1);

    rig.audio->SetSoundStatus();
    EXPECT_EQ(rig.MasterDb(), 0);
    EXPECT_TRUE(rig.w.account->IsGameSoundEnabled());
    EXPECT_NE(rig.w.Saved().find("\"isGameSoundEnabled\":true"), std::string::npos) << rig.w.Saved();
    EXPECT_EQ(rig.raised, 2);
    EXPECT_EQ(rig.w.store.writes - rig.writesBeforeStart, 2);
}

TEST(GameAudioManager, WithoutAMixerTheSwitchIsReportedYetStillSavedAndAnnounced)
{
    SwitchRig rig;
    // Dropped after the start, so only the toggle below runs without a mixer.
    rig.audio->audioMixer.reset();
    Engine::LogCapture log;
    rig.audio->SetSoundStatus();
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error, "has no audio mixer"));
    EXPECT_FALSE(rig.w.account->IsGameSoundEnabled());
    EXPECT_EQ(rig.raised, 1);
}

} // namespace
