#pragma once
// A sound asset: a name and a length in seconds. The engine has no decoder; a clip is the metadata
// the null output needs to play it for the right time. Clips are shared by reference
// (std::shared_ptr) and kept in a process-wide registry by name, so code and timeline audio cues
// can refer to them by name. Main thread only.
//
// Authored as an asset file, named by its file name:
//
//     Resources/Audio/Click.asset: {"type": "Engine.AudioClip", "fields": {"length": 0.25}}
//
// Components refer to clip files by AssetRef<AudioClip>. A clip read from a file joins the name
// registry while it is loaded, unless its name is taken there already (a clip of another length
// under that name is logged as an error).

#include "engine/data/SettingsAsset.h"

#include <memory>
#include <string>
#include <string_view>

namespace Engine
{

class AudioClip : public SettingsAsset
{
public:
    AudioClip() = default;
    // Throws std::invalid_argument for an empty name or a length that is negative or not finite.
    AudioClip(std::string name, double length);

    double length() const { return length_; }

    // Adds a clip to the registry, or returns the one already there under that name when its length
    // is the same; another length under a known name throws std::invalid_argument.
    static std::shared_ptr<AudioClip> Register(std::string name, double length);
    // The registered clip of that name, or null.
    static std::shared_ptr<AudioClip> Find(std::string_view name);
    // Drops the registry's reference; sources that hold the clip keep it.
    static void Unregister(std::string_view name);

    template <class V> void Fields(V& v)
    {
        SettingsAsset::Fields(v);
        v("length", length_);
    }
    std::string Validate() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    double length_ = 0;
};

} // namespace Engine
