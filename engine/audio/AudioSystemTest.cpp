// Resting sources (a looping main voice alone, out of the audio step's walk) against every voice
// walked: the same script played in a world with SetFullVoices(true) and in one without must show
// the same times, states and play log, frame by frame.

#include "engine/audio/AudioSystem.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/World.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Engine;

namespace
{

// Hexadecimal floating-point text keeps the exact value, so two times that differ only in their
// last bit still give different rows, which rounded decimals could hide.
std::string Number(double v)
{
    char text[40];
    std::snprintf(text, sizeof text, "%a", v);
    return text;
}

// Mostly even frames, now and then uneven or long ones.
double DeltaOf(int frame)
{
    // One round is nine frames. The 0.35 step is longer than three of the five clip lengths used
    // below, and the last step lets no time pass.
    static const double deltas[] = {1.0 / 64, 1.0 / 64, 1.0 / 60, 1.0 / 64, 0.004,
                                    1.0 / 64, 0.35,     1.0 / 64, 0};
    return deltas[frame % std::size(deltas)];
}

// One world driven by a script built from the frame number, the source index and the sources' own
// state, with no random input, so two runs differ only in the flag given to the constructor.
class VoiceRun
{
public:
    explicit VoiceRun(bool full)
    {
        AudioSystem::For(world).SetFullVoices(full);
        world.CreateObject("listener")->AddComponent<AudioListener>();
        const double lengths[] = {0.05, 0.3, 1.0 / 64, 2.5, 7};
        const float pitches[] = {1, 0.8f, 1.7f, -1, 0};
        // Length and pitch share the index i % 5, so the 0.05 clip starts at pitch 1, the 2.5 one
        // at -1 and the 7 one at 0. Looping goes by i % 4; as 4 and 5 have no common factor, each
        // pair occurs both looping and not.
        for (std::size_t i = 0; i < 30; ++i)
        {
            auto clip = AudioClip::Register("AudioSystemTest." + std::to_string(i % std::size(lengths)),
                                            lengths[i % std::size(lengths)]);
            GameObject* o = world.CreateObject("speaker " + std::to_string(i));
            auto* s = o->AddComponent<AudioSource>();
            s->playOnAwake = false;
            s->loop = i % 4 != 3;
            s->pitch = pitches[i % std::size(pitches)];
            s->SetClip(clip);
            s->Play();
            sources_.push_back({o, s, Handle<AudioSource>(s)});
        }
    }
    // Members are destroyed after this body in reverse order of declaration, so the handles in
    // sources_ go while the world still exists.
    ~VoiceRun() { world.Quit(); }

    void Play(int frames)
    {
        for (int f = 0; f < frames; ++f)
        {
            // The changes must come before the frame that acts on them, and the rows after it,
            // since Show also empties the play log for the next round.
            Poke(f);
            world.Frame(DeltaOf(f));
            Show(f);
        }
    }

    World world;
    std::vector<std::string> rows;
    std::size_t mostResting = 0;

private:
    // The raw pointers are used only after the handle has shown that the source is still alive.
    struct Speaker
    {
        GameObject* object;
        AudioSource* source;
        Handle<AudioSource> handle;
    };

    // Between frames, source by source in turn: pitch and loop changes, pause, stop, replay, moves,
    // one-shots, clip changes, deactivation and destroys; the listener pauses now and then.
    void Poke(int frame)
    {
        AudioSystem& audio = AudioSystem::For(world);
        // Set before frame 20 and cleared before frame 27, so frames 20 to 26 of each fifty run
        // paused.
        if (frame % 50 == 20) audio.SetPaused(true);
        if (frame % 50 == 27) audio.SetPaused(false);
        for (std::size_t i = 0; i < sources_.size(); ++i)
        {
            Speaker& sp = sources_[i];
            if (!sp.handle.Alive()) continue;
            AudioSource* s = sp.source;
            // The factor 7 shifts the script from source to source: step 10 comes to source 0 at
            // frame 10, to source 1 at frame 3 and to source 2 at frame 109, as 109 + 14 = 123 and
            // 123 % 113 = 10.
            switch ((frame + static_cast<int>(i) * 7) % 113)
            {
            case 10:
                s->pitch += 0.25f;
                break;
            case 20:
                s->loop = !s->loop;
                break;
            case 30:
                s->Pause();
                break;
            case 34:
                s->UnPause();
                break;
            case 40:
                if (s->isPlaying()) s->SetTime(s->time() / 2);
                break;
            case 50:
                s->PlayOneShot(s->clip(), 0.5f);
                break;
            case 60:
                sp.object->SetActive(false);
                break;
            case 62:
                sp.object->SetActive(true);
                break;
            case 70:
                s->Stop();
                break;
            case 80:
                s->SetClip(AudioClip::Register("AudioSystemTest.other", 0.6));
                break;
            case 90:
                if (i % 5 == 2) world.Destroy(sp.object);
                break;
            }
            // Brings back voices that ended or were stopped, one frame in nine. Paused and
            // inactive ones are left out, so that steps 34 and 62 find them as steps 30 and 60
            // left them.
            if (!s->isPlaying() && !s->isPaused() && s->IsActiveAndEnabled() && frame % 9 == 4) s->Play();
        }
    }

    void Show(int frame)
    {
        const std::string at = std::to_string(frame) + " ";
        for (std::size_t i = 0; i < sources_.size(); ++i)
        {
            const AudioSource* s = sources_[i].handle.Get();
            if (!s)
            {
                rows.push_back(at + std::to_string(i) + " gone");
                continue;
            }
            rows.push_back(at + std::to_string(i) + (s->isPlaying() ? " playing " : " quiet ") +
                           (s->isPaused() ? "paused " : "") + Number(s->time()));
        }
        AudioSystem& audio = AudioSystem::For(world);
        for (const AudioPlayRecord& r : audio.played())
            rows.push_back(at + "played " + r.clip + " " + r.object + " " + Number(r.volume));
        // Without this, the plays of one frame would be listed again in the rows of the next.
        audio.ClearPlayed();
        mostResting = std::max(mostResting, audio.restingCount());
    }

    std::vector<Speaker> sources_;
};

TEST(AudioSystem, RestingSourcesShowWhatWalkedOnesShow)
{
    VoiceRun quick(false);
    VoiceRun full(true);
    // Longer than the resting log, so it starts again on the way.
    quick.Play(700);
    full.Play(700);
    // Guards the comparison itself: if no voice ever rested in the quick run, equal rows would
    // prove nothing.
    EXPECT_GT(quick.mostResting, 5u);
    EXPECT_EQ(full.mostResting, 0u);
    // Must hold before the loop, which indexes both lists by the size of the first.
    ASSERT_EQ(quick.rows.size(), full.rows.size());
    for (std::size_t i = 0; i < quick.rows.size(); ++i)
        ASSERT_EQ(quick.rows[i], full.rows[i]) << "row " << i;
}

} // namespace
