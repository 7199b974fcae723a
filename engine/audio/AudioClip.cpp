/*
 * Keeps one process-wide map from name to clip. Clips enter it in two ways: Register makes them
 * from code, and OnEnable adds a clip that already exists. The first clip to take a name holds it
 * until Unregister or that clip's own OnDisable removes it. The map holds shared references, so a
 * clip stays alive while it is listed.
 */
#include "engine/audio/AudioClip.h"

#include "engine/core/Log.h"
#include "engine/data/AssetTypeRegistry.h"

#include <cmath>
#include <map>
#include <stdexcept>

namespace Engine
{

TOKIS_ASSET(AudioClip, "Engine.AudioClip");

namespace
{
std::map<std::string, std::shared_ptr<AudioClip>, std::less<>>& Registry()
{
    // Clips are handle targets: the handle table must be made first so that it is torn down after
    // the clips at exit.
    (void)HandleTable::LiveCount();
    static std::map<std::string, std::shared_ptr<AudioClip>, std::less<>> clips;
    return clips;
}
} // namespace

AudioClip::AudioClip(std::string name, double length) : length_(length)
{
    SetName(std::move(name));
    // Reads the stored name, since the parameter has been moved from.
    if (this->name().empty()) throw std::invalid_argument("an audio clip needs a name");
    if (std::string error = Validate(); !error.empty())
        throw std::invalid_argument("audio clip '" + this->name() + "': " + error);
}

std::string AudioClip::Validate() const
{
    // A NaN length would pass the "< 0" test, so finiteness is tested as well; 0 is accepted.
    if (!std::isfinite(length_) || length_ < 0)
        return "length must be a finite number >= 0, got " + std::to_string(length_);
    return {};
}

std::shared_ptr<AudioClip> AudioClip::Register(std::string name, double length)
{
    auto& clips = Registry();
    if (auto it = clips.find(name); it != clips.end())
    {
        // The lengths are compared exactly, with no tolerance.
        if (it->second->length() != length)
            throw std::invalid_argument("audio clip '" + name + "' is already registered with length " +
                                        std::to_string(it->second->length()) + ", not " +
                                        std::to_string(length));
        return it->second;
    }
    // The constructor throws on bad input before the map is touched, so a failed Register leaves
    // no entry.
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

void AudioClip::OnEnable()
{
    std::shared_ptr<AudioClip> self = SharedAsset(this);
    if (name().empty() || !self) return;
    auto& clips = Registry();
    auto it = clips.find(name());
    // When the name is held by a clip of equal length, that clip stays and this one is silently
    // left out.
    if (it == clips.end())
        clips.emplace(name(), std::move(self));
    else if (it->second->length() != length_)
        Log::Error("Audio clip '{0}' ({1}, {2} s) is not known by name: a clip of {3} s holds that name",
                   name(), path(), length_, it->second->length());
}

void AudioClip::OnDisable()
{
    auto& clips = Registry();
    // Compares identity, not just the name: a clip that never got the name must not remove its
    // holder.
    if (auto it = clips.find(name()); it != clips.end() && it->second.get() == this) clips.erase(it);
}

} // namespace Engine
