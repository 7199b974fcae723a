/*
 * Turns the audio system's play log into SDL2_mixer channels and keeps them in step with their
 * sources. The constructor opens a device, or the dummy driver, and without either Update does
 * nothing. Update works in two passes: new play records are started on free channels, using chunks
 * that Sound loads once per clip, then busy channels are stopped, paused or set to their volume.
 * Entry i of channels_ describes mixer channel i, so both must have the same count.
 */
#include "engine/audio/MixerOutput.h"

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <cmath>
#include <cstdlib>

namespace Engine
{

MixerOutput::MixerOutput(World& world, std::filesystem::path contentRoot)
    : world_(world), contentRoot_(std::move(contentRoot)), channels_(kChannels)
{
    // Leaves the audio subsystem up only on success. When the mixer fails to open, the subsystem
    // is shut down again so that a second try can choose another driver.
    auto start = [this]
    {
        audioUp_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        if (audioUp_ && Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0) return true;
        if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audioUp_ = false;
        return false;
    };
    open_ = start();
    if (!open_)
    {
        Log::Info("Audio: no audio device ({0}); SDL's dummy driver plays the sound silently",
                  SDL_GetError());
        // SDL reads this variable while it starts the audio subsystem, so it must be set before
        // the second try. It holds for the whole process.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        open_ = start();
    }
    if (!open_)
    {
        Log::Warning("Audio: SDL2_mixer did not open even the dummy driver ({0}); nothing is heard",
                     Mix_GetError());
        return;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    // SDL may return null here, from which a std::string must not be built.
    driver_ = driver ? driver : "";
    Mix_AllocateChannels(kChannels);
}

MixerOutput::~MixerOutput()
{
    if (open_)
    {
        // Channels are halted before their chunks are freed, and chunks are freed before the mixer
        // closes.
        Mix_HaltChannel(-1);
        for (auto& [clip, chunk] : sounds_)
            if (chunk) Mix_FreeChunk(chunk);
        Mix_CloseAudio();
    }
    if (audioUp_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Counts the flags as the last Update left them; a sound that has ended since then is still
// included.
int MixerOutput::playingChannels() const
{
    int n = 0;
    for (const Channel& c : channels_)
        n += c.busy ? 1 : 0;
    return n;
}

Mix_Chunk* MixerOutput::Sound(const std::string& clip)
{
    if (auto it = sounds_.find(clip); it != sounds_.end()) return it->second;
    Mix_Chunk* chunk = nullptr;
    bool found = false;
    for (const char* extension : {".wav", ".ogg"})
    {
        std::filesystem::path file = contentRoot_ / "Sounds" / (clip + extension);
        // With an error code, a failed lookup counts as an absent file instead of throwing.
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) continue;
        found = true;
        chunk = Mix_LoadWAV(file.string().c_str());
        if (!chunk)
            Log::Warning("Audio: the sound file '{0}' could not be read ({1}); '{2}' stays silent",
                         file.string(), Mix_GetError(), clip);
        break;
    }
    if (!found) Log::Info("Audio: clip '{0}' has no sound file; it stays silent", clip);
    // Null is kept too, so a missing or unreadable file is searched for and logged once only.
    sounds_[clip] = chunk;
    return chunk;
}

void MixerOutput::Stop(int channel)
{
    Channel& c = channels_[static_cast<std::size_t>(channel)];
    if (c.busy) Mix_HaltChannel(channel);
    c.busy = false;
    c.paused = false;
    c.source = {};
}

void MixerOutput::Update()
{
    if (!open_) return;
    AudioSystem& audio = AudioSystem::For(world_);
    for (const AudioPlayRecord& play : audio.played())
    {
        AudioSource* source = play.source.Get();
        if (!source) continue;
        Mix_Chunk* chunk = Sound(play.clip);
        if (!play.oneShot)
            for (int i = 0; i < kChannels; ++i) // a source has one main voice: a new Play replaces it
                if (channels_[static_cast<std::size_t>(i)].busy &&
                    !channels_[static_cast<std::size_t>(i)].oneShot &&
                    channels_[static_cast<std::size_t>(i)].source == play.source)
                    Stop(i);
        // Tested after the old main voice was stopped: a source that switches to a clip without
        // sound falls silent rather than playing on.
        if (!chunk) continue;
        // The mixer takes the first free channel. A loop count of -1 repeats forever and 0 plays
        // once, so a one-shot from a looping source still ends.
        int channel = Mix_PlayChannel(-1, chunk, !play.oneShot && source->loop ? -1 : 0);
        if (channel < 0 || channel >= kChannels) continue; // every channel busy: this one is not heard
        Channel& c = channels_[static_cast<std::size_t>(channel)];
        c.source = play.source;
        c.clip = play.clip;
        c.oneShot = play.oneShot;
        c.busy = true;
        c.paused = false;
        c.volume = play.volume;
        // A channel keeps the level of its previous sound, so it is set for each new one. With a
        // mixer maximum of 128, a volume of 0.5 gives 64.
        Mix_Volume(channel, static_cast<int>(std::lround(c.volume * MIX_MAX_VOLUME)));
    }
    // Channels started above are visited as well, so one whose source is already paused is paused
    // within the same Update.
    for (int i = 0; i < kChannels; ++i)
    {
        Channel& c = channels_[static_cast<std::size_t>(i)];
        if (!c.busy) continue;
        AudioSource* source = c.source.Get();
        // Mix_Playing counts a paused channel as playing, so a pause does not release it here.
        if (!source || (!source->isPlaying() && !source->isPaused()) || !Mix_Playing(i))
        {
            Stop(i);
            continue;
        }
        bool paused = source->isPaused() || audio.paused();
        if (paused != c.paused) paused ? Mix_Pause(i) : Mix_Resume(i);
        c.paused = paused;
        // One-shots keep the level they started at; the main voice follows the mixer as it moves.
        if (!c.oneShot) c.volume = source->EffectiveVolume();
        Mix_Volume(i, static_cast<int>(std::lround(c.volume * MIX_MAX_VOLUME)));
    }
}

} // namespace Engine
