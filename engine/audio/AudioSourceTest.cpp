/*
 * Checks sources through a real World: tests start voices, run whole frames, then read the
 * position, the playing state and the system's play log. Frames are 1/64 s and the short clip
 * lasts 0.05 s, so at pitch 1 a voice is alive after three frames (0.046875 s) and over after the
 * fourth (0.0625 s). A voice started between frames first moves in the next one. A lone looping
 * voice rests after its first step, so the loop tests also cover the time replayed from the log.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace Engine;

namespace
{

// A power of two, so sums of steps are exact in binary and EXPECT_DOUBLE_EQ can be used on
// positions.
constexpr double kStep = 1.0 / 64;

TEST(AudioClipRegistry, FindsSharesAndRefusesConflicts)
{
    auto a = AudioClip::Register("AudioClipRegistry.a", 1.5);
    EXPECT_EQ(AudioClip::Register("AudioClipRegistry.a", 1.5), a);
    EXPECT_EQ(AudioClip::Find("AudioClipRegistry.a"), a);
    EXPECT_THROW(AudioClip::Register("AudioClipRegistry.a", 2), std::invalid_argument);
    EXPECT_EQ(AudioClip::Find("AudioClipRegistry.none"), nullptr);
    AudioClip::Unregister("AudioClipRegistry.a");
    EXPECT_EQ(AudioClip::Find("AudioClipRegistry.a"), nullptr);
    EXPECT_EQ(a->length(), 1.5); // holders keep it
    EXPECT_THROW(AudioClip("bad", -1), std::invalid_argument);
    EXPECT_THROW(AudioClip("bad", std::nan("")), std::invalid_argument);
    EXPECT_THROW(AudioClip("", 1), std::invalid_argument);
}

// A world with a listener and a source on an object of its own; the clip lasts 0.05 s, a little
// over three frames of 1/64 s.
class AudioSourceFixture : public testing::Test
{
protected:
    AudioSourceFixture()
    {
        // The fixture registers this name anew for each test, and AudioVolume uses it too; the
        // length has to agree in both places, because Register throws when a registered name comes
        // with another length.
        clip = AudioClip::Register("AudioSourceTest.short", 0.05);
        world.CreateObject("listener")->AddComponent<AudioListener>();
        object = world.CreateObject("speaker");
        source = object->AddComponent<AudioSource>();
        // AddComponent has enabled the source while it had no clip, so the default playOnAwake
        // starts nothing and each test begins with an empty play log.
        source->SetClip(clip);
    }
    void Run(int frames)
    {
        for (int i = 0; i < frames; ++i)
            world.Frame(kStep);
    }
    const std::vector<AudioPlayRecord>& played() { return AudioSystem::For(world).played(); }

    World world;
    std::shared_ptr<AudioClip> clip;
    GameObject* object;
    AudioSource* source;
};

TEST_F(AudioSourceFixture, PlaysUntilTheClipEndsAndRecordsTheStart)
{
    source->Play(); // before frame 1: advances from frame 1 on
    ASSERT_EQ(played().size(), 1u);
    // The frame count is still 0 here; Advance skips a voice until the frame number is past its
    // start frame.
    EXPECT_EQ(played()[0].frame, 0);
    EXPECT_EQ(played()[0].clip, "AudioSourceTest.short");
    EXPECT_EQ(played()[0].object, "speaker");
    EXPECT_EQ(played()[0].source.Get(), source);
    EXPECT_EQ(played()[0].volume, 1);
    EXPECT_FALSE(played()[0].oneShot);
    EXPECT_TRUE(source->isPlaying());
    Run(3);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 3 * kStep);
    Run(1); // 4/64 = 0.0625 >= 0.05
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    EXPECT_EQ(played().size(), 1u);
}

// One row: the settings before Play, the frames to run, and the expected state after them. A time
// of 0 has two meanings, told apart by the playing column: the voice has ended, or it is held at
// its start.
struct PlaybackCase
{
    const char* name;
    float pitch;
    bool loop;
    float timeScale;
    bool listenerPaused;
    int frames;
    bool playing;
    double time;
};

class AudioPlayback : public AudioSourceFixture, public testing::WithParamInterface<PlaybackCase>
{
};

TEST_P(AudioPlayback, PositionAfterFrames)
{
    const PlaybackCase& c = GetParam();
    source->pitch = c.pitch;
    source->loop = c.loop;
    world.clock().SetTimeScale(c.timeScale);
    // The listener's pause holds the whole step, while isPlaying looks at the source's own pause
    // flag and so stays true.
    AudioListener::SetPaused(world, c.listenerPaused);
    source->Play();
    Run(c.frames);
    EXPECT_EQ(source->isPlaying(), c.playing);
    // A tolerance, as wraps at 0.05 leave rounding. In LoopWrapsAgain 4/64 wraps to 0.0125, two
    // more frames give 0.04375, and the seventh reaches 0.059375 and wraps to 0.009375, which is
    // 7/64 - 0.1.
    EXPECT_NEAR(source->time(), c.time, 1e-12);
}

// Positions by hand: after frame k, k/64 s x pitch; a loop wraps at 0.05 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioPlayback,
    testing::Values(PlaybackCase{"OneFrame", 1, false, 1, false, 1, true, 1.0 / 64},
                    PlaybackCase{"LastFrame", 1, false, 1, false, 3, true, 3.0 / 64},
                    PlaybackCase{"Ended", 1, false, 1, false, 4, false, 0},
                    PlaybackCase{"DoublePitch", 2, false, 1, false, 1, true, 2.0 / 64},
                    PlaybackCase{"DoublePitchEnded", 2, false, 1, false, 2, false, 0},
                    PlaybackCase{"HalfPitch", 0.5f, false, 1, false, 6, true, 3.0 / 64},
                    PlaybackCase{"NegativePitchHolds", -1, false, 1, false, 10, true, 0},
                    PlaybackCase{"LoopWraps", 1, true, 1, false, 4, true, 4.0 / 64 - 0.05},
                    PlaybackCase{"LoopWrapsAgain", 1, true, 1, false, 7, true, 7.0 / 64 - 0.1},
                    PlaybackCase{"RealTimeAtScaleZero", 1, false, 0, false, 4, false, 0},
                    PlaybackCase{"RealTimeAtScaleTwo", 1, false, 2, false, 2, true, 2.0 / 64},
                    PlaybackCase{"ListenerPauseHolds", 1, false, 1, true, 10, true, 0}),
    [](const testing::TestParamInfo<PlaybackCase>& info) { return std::string(info.param.name); });

TEST_F(AudioSourceFixture, DeactivationStopsAndNothingIsRecordedAfter)
{
    source->playOnAwake = false;
    // A loop would not end by itself, so the silence below can only come from the deactivation.
    source->loop = true;
    source->Play();
    Run(2);
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0);
    Run(10);
    object->SetActive(true); // without playOnAwake it stays quiet
    Run(10);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(played().size(), 1u);

    LogCapture log;
    object->SetActive(false);
    source->Play();
    source->PlayOneShot(clip);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(played().size(), 1u);
    EXPECT_EQ(log.Count(LogKind::Warning), 2);
}

TEST_F(AudioSourceFixture, PlayOnAwakePlaysOnEachEnable)
{
    source->playOnAwake = true; // the clip was set after the enable, so nothing played yet
    EXPECT_TRUE(played().empty());
    object->SetActive(false);
    object->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    source->SetEnabled(false);
    EXPECT_FALSE(source->isPlaying());
    source->SetEnabled(true);
    // One play from SetActive(true) and one from SetEnabled(true); stopping is not recorded.
    EXPECT_EQ(played().size(), 2u);
}

TEST_F(AudioSourceFixture, DestroyingStopsSilently)
{
    source->playOnAwake = false;
    source->loop = true;
    source->Play();
    // After this frame the loop rests, so Destroy meets a source in the resting list instead of
    // the walked one.
    Run(1);
    world.Destroy(object);
    Run(3); // the audio step of the destroy frame meets a dead source; then it is gone
    EXPECT_EQ(played().size(), 1u);
}

TEST_F(AudioSourceFixture, OneShotsPlayBesideTheMainVoice)
{
    auto longClip = AudioClip::Register("AudioSourceTest.long", 1);
    source->SetClip(longClip);
    source->volume = 0.8f;
    source->PlayOneShot(clip, 0.5f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->time(), 0); // the position is the main voice's
    ASSERT_EQ(played().size(), 1u);
    EXPECT_TRUE(played()[0].oneShot);
    // The source volume 0.8 times the scale 0.5, with a listener at volume 1.
    EXPECT_FLOAT_EQ(played()[0].volume, 0.4f);
    EXPECT_EQ(played()[0].clip, "AudioSourceTest.short");

    Run(1);
    source->Play();            // leaves the one-shot going
    source->PlayOneShot(clip); // two one-shots overlap
    // Started at frame 0, the first one-shot reaches 4/64 s at frame 4; the main voice and the
    // second one-shot, started at frame 1, stand at 3/64 s by then.
    Run(3);                    // first one-shot ends (4 frames)
    EXPECT_TRUE(source->isPlaying());
    EXPECT_DOUBLE_EQ(source->time(), 3 * kStep);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    Run(1);
    EXPECT_EQ(played().size(), 3u);
}

// There is no main voice here, so isPlaying depends on the one-shot list alone.
TEST_F(AudioSourceFixture, OneShotsEndOnTheirOwn)
{
    source->PlayOneShot(clip);
    Run(3);
    EXPECT_TRUE(source->isPlaying());
    Run(1);
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceFixture, PauseHoldsEveryVoice)
{
    source->loop = true;
    source->Play();
    source->PlayOneShot(clip);
    Run(1);
    source->Pause();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(source->isPaused());
    Run(10);
    EXPECT_DOUBLE_EQ(source->time(), kStep);
    source->UnPause();
    Run(3); // one-shot reaches 4 frames and ends; the loop goes on
    EXPECT_TRUE(source->isPlaying());
    // 1/64 s before the pause and 3/64 s after it make 0.0625 s, wrapped to 0.0125 s; the ten
    // paused frames count for nothing.
    EXPECT_DOUBLE_EQ(source->time(), 4 * kStep - 0.05);
}

TEST_F(AudioSourceFixture, ChangingTheClipStopsTheMainVoice)
{
    source->Play();
    source->SetClip(clip); // the same clip: nothing happens
    EXPECT_TRUE(source->isPlaying());
    source->SetClip(AudioClip::Register("AudioSourceTest.long", 1));
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(AudioSourceFixture, SetTimeMovesTheMainVoiceWithinItsClip)
{
    source->Play();
    source->SetTime(0.04);
    EXPECT_DOUBLE_EQ(source->time(), 0.04);
    source->SetTime(9);
    // Clamped to the clip's end, the voice is still there; it would end at its next advance.
    EXPECT_DOUBLE_EQ(source->time(), 0.05);
    source->Stop();
    LogCapture log;
    source->SetTime(0.01);
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
}

TEST_F(AudioSourceFixture, PlayWithoutAClipWarns)
{
    LogCapture log;
    source->SetClip(nullptr);
    source->Play();
    source->PlayOneShot(nullptr);
    EXPECT_TRUE(played().empty());
    EXPECT_EQ(log.Count(LogKind::Warning), 2);
}

// A log nobody clears keeps the latest plays, up to its cap; a full log says so once per fill.
TEST_F(AudioSourceFixture, PlayLogKeepsTheLatestPlaysUpToItsCap)
{
    constexpr std::size_t kCap = AudioSystem::kMaxPlayRecords;
    LogCapture log;
    auto longClip = AudioClip::Register("AudioSourceTest.long", 1);
    source->PlayOneShot(longClip); // the oldest, dropped first
    // Counts from 1 because the long clip is the first entry: 1 + 4095 plays fill the log exactly,
    // which drops nothing yet.
    for (std::size_t i = 1; i < kCap; ++i)
        source->PlayOneShot(clip);
    ASSERT_EQ(played().size(), kCap);
    EXPECT_EQ(played().front().clip, "AudioSourceTest.long");
    EXPECT_EQ(log.Count(LogKind::Warning), 0);

    source->Play();
    source->PlayOneShot(clip);
    ASSERT_EQ(played().size(), kCap);
    EXPECT_EQ(played().front().clip, "AudioSourceTest.short");
    EXPECT_FALSE(played()[kCap - 2].oneShot); // the newest are kept, in order
    EXPECT_TRUE(played().back().oneShot);
    // Two plays were dropped but only the first drop warns; ClearPlayed arms the warning again.
    EXPECT_EQ(log.Count(LogKind::Warning), 1);

    AudioSystem::For(world).ClearPlayed();
    // The bound is inclusive: 4097 plays are one past the cap, so there is one drop and with it
    // the second warning.
    for (std::size_t i = 0; i <= kCap; ++i)
        source->PlayOneShot(clip);
    EXPECT_EQ(played().size(), kCap);
    EXPECT_EQ(log.Count(LogKind::Warning), 2);
}

// One row: the factors of the recorded volume and the result as heard. Mute or a missing listener
// gives 0 whatever the other factors are.
struct VolumeCase
{
    const char* name;
    float sourceVolume;
    bool mute;
    float musicDb;
    float listenerVolume;
    bool listener;
    float heard;
};

// Builds its own world instead of using the fixture, whose world has a listener from the start.
class AudioVolume : public testing::TestWithParam<VolumeCase>
{
};

TEST_P(AudioVolume, RecordedAtTheEffectiveVolume)
{
    const VolumeCase& c = GetParam();
    World world;
    auto mixer = AudioMixer::Create("volume");
    auto music = mixer->AddGroup("Music");
    mixer->ExposeVolume("MusicVolume", "Music");
    mixer->SetFloat("MusicVolume", c.musicDb);
    GameObject* o = world.CreateObject("speaker");
    if (c.listener) o->AddComponent<AudioListener>();
    AudioListener::SetVolume(world, c.listenerVolume);
    auto* s = o->AddComponent<AudioSource>();
    s->volume = c.sourceVolume;
    s->mute = c.mute;
    // Set after the source was enabled, so OnEnable had no mixer to attach; that is left to
    // StartVoice.
    s->outputAudioMixerGroup = music;
    s->PlayOneShot(AudioClip::Register("AudioSourceTest.short", 0.05));
    ASSERT_EQ(AudioSystem::For(world).played().size(), 1u);
    // -6.0206 dB is a gain of 10^(-6.0206/20), about 0.5, so ListenerHalf is 0.5 x 0.5 x 0.5 =
    // 0.125. At -80 dB the same formula gives 0.0001, which is above the tolerance, so MixerSilent
    // passes only if the group is treated as silent.
    EXPECT_NEAR(AudioSystem::For(world).played()[0].volume, c.heard, 1e-5);
    EXPECT_EQ(mixer->system(), &AudioSystem::For(world)); // playing attached the mixer
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioVolume,
                         testing::Values(VolumeCase{"Plain", 1, false, 0, 1, true, 1},
                                         VolumeCase{"SourceVolume", 0.25f, false, 0, 1, true, 0.25f},
                                         VolumeCase{"ClampedAboveOne", 3, false, 0, 1, true, 1},
                                         VolumeCase{"MixerHalf", 1, false, -6.0206f, 1, true, 0.5f},
                                         VolumeCase{"MixerSilent", 1, false, -80, 1, true, 0},
                                         VolumeCase{"Muted", 1, true, 0, 1, true, 0},
                                         VolumeCase{"ListenerHalf", 0.5f, false, -6.0206f, 0.5f, true,
                                                    0.125f},
                                         VolumeCase{"NoListener", 1, false, 0, 1, false, 0}),
                         [](const testing::TestParamInfo<VolumeCase>& info)
                         { return std::string(info.param.name); });

TEST(AudioListenerCount, SecondActiveListenerWarnsAndDisabledOnesAreDeaf)
{
    World world;
    LogCapture log;
    auto* a = world.CreateObject("a")->AddComponent<AudioListener>();
    auto* b = world.CreateObject("b")->AddComponent<AudioListener>();
    // The first listener is quiet; the second warns but is still counted.
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
    EXPECT_EQ(AudioSystem::For(world).ActiveListenerCount(), 2);
    // One listener is disabled itself, the other sits on an inactive object; either way it stops
    // counting.
    a->SetEnabled(false);
    b->gameObject().SetActive(false);
    EXPECT_EQ(AudioSystem::For(world).ActiveListenerCount(), 0);
    world.Destroy(&a->gameObject());
    world.Frame(kStep);
    EXPECT_EQ(AudioSystem::For(world).ActiveListenerCount(), 0);
}

} // namespace
