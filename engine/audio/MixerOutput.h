#pragma once
// The sound back end of the window: plays through SDL2_mixer what the world's AudioSystem plays.
// A voice the audio step started gets a mixer channel with its clip's sound file
// (content/Sounds/<clip>.wav or .ogg), looping when its source loops; each frame the channel
// follows its source's heard volume (source volume, mixer group chain and snapshots, mute,
// listener) and pause, and stops when the source stops or goes. A clip without a file stays silent,
// said once in an info line; a file that cannot be read is named in one warning.
//
// Where no audio device exists (a test under Xvfb) SDL's dummy driver is used, with one info line.

#include "engine/core/Handle.h"

#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

struct Mix_Chunk;

namespace Engine
{

class AudioSource;
class World;

class MixerOutput
{
public:
    static constexpr int kChannels = 32;

    MixerOutput(World& world, std::filesystem::path contentRoot);
    ~MixerOutput();
    MixerOutput(const MixerOutput&) = delete;
    MixerOutput& operator=(const MixerOutput&) = delete;

    bool open() const { return open_; }
    const std::string& driver() const { return driver_; }

    // After each frame, before the audio system's play log is cleared.
    void Update();

    int playingChannels() const;
    // The clip of a playing channel's sound, or empty.
    const std::string& channelClip(int channel) const
    {
        return channels_[static_cast<std::size_t>(channel)].clip;
    }
    float channelVolume(int channel) const { return channels_[static_cast<std::size_t>(channel)].volume; }

private:
    struct Channel
    {
        Handle<AudioSource> source;
        std::string clip;
        bool oneShot = false;
        bool busy = false;
        bool paused = false;
        float volume = 0;
    };
    Mix_Chunk* Sound(const std::string& clip);
    void Stop(int channel);

    World& world_;
    std::filesystem::path contentRoot_;
    bool open_ = false;
    bool audioUp_ = false;
    std::string driver_;
    std::vector<Channel> channels_;
    std::unordered_map<std::string, Mix_Chunk*> sounds_; // null: no file
};

} // namespace Engine
