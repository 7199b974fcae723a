#pragma once
// An authored reference to one group of a mixer asset: the mixer's file and the group's name,
// written in scene files as
//
//     "outputAudioMixerGroup": {"mixer": "Resources/Audio/Main.asset", "group": "Music"}
//
// A group the mixer lacks, or a group name without a mixer, is a load error. Resolve answers the
// group (sharing ownership of its mixer), or null when unset or the mixer was destroyed.

#include "engine/audio/AudioMixer.h"
#include "engine/data/AssetRef.h"

#include <memory>
#include <string>

namespace Engine
{

struct AudioMixerGroupRef
{
    AssetRef<AudioMixer> mixer;
    std::string group;

    bool empty() const { return mixer.empty() && group.empty(); }
    std::shared_ptr<AudioMixerGroup> Resolve() const;
    std::string Validate() const;

    template <class V> void Fields(V& v)
    {
        v("mixer", mixer);
        v("group", group);
    }
};

} // namespace Engine
