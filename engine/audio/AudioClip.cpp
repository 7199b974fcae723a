#include "engine/audio/AudioClip.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace Engine
{
namespace
{
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Registry()
{
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    return clips;
}
} // namespace

AudioClip::AudioClip(std::string name, double length) : name_(std::move(name)), length_(length)
{
    if (name_.empty()) throw std::invalid_argument("an audio clip needs a name");
    if (!std::isfinite(length) || length < 0)
        throw std::invalid_argument("audio clip '" + name_ + "': length must be a finite number >= 0, got " +
                                    std::to_string(length));
}

std::shared_ptr<AudioClip> AudioClip::Register(std::string name, double length)
{
    auto& clips = Registry();
    if (auto it = clips.find(name); it != clips.end())
    {
        if (it->second->length() != length)
            throw std::invalid_argument("audio clip '" + name + "' is already registered with length " +
                                        std::to_string(it->second->length()) + ", not " +
                                        std::to_string(length));
        return it->second;
    }
    auto clip = std::make_shared<AudioClip>(name, length);
    clips.emplace(std::move(name), clip);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Find(std::string_view name)
{
    auto& clips = Registry();
    auto it = clips.find(name);
    return it == clips.end() ? nullptr : it->second;
}

void AudioClip::Unregister(std::string_view name)
{
    auto& clips = Registry();
    if (auto it = clips.find(name); it != clips.end()) clips.erase(it);
}

} // namespace Engine
