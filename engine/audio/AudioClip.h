#pragma once
// A sound asset: a name and a length in seconds. The engine has no decoder; a clip is the metadata
// the null output needs to play it for the right time. Clips are shared by reference
// (std::shared_ptr) and kept in a process-wide registry by name, so authored data can refer to them.
// Main thread only.

#include <memory>
#include <string>
#include <string_view>

namespace Engine
{

class AudioClip
{
public:
    // Throws std::invalid_argument for an empty name or a length that is negative or not finite.
    AudioClip(std::string name, double length);

    const std::string& name() const { return name_; }
    double length() const { return length_; }

    // Adds a clip to the registry, or returns the one already there under that name when its length
    // is the same; another length under a known name throws std::invalid_argument.
    static std::shared_ptr<AudioClip> Register(std::string name, double length);
    // The registered clip of that name, or null.
    static std::shared_ptr<AudioClip> Find(std::string_view name);
    // Drops the registry's reference; sources that hold the clip keep it.
    static void Unregister(std::string_view name);

private:
    std::string name_;
    double length_;
};

} // namespace Engine
