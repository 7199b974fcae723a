#pragma once
// An authored reference to one snapshot of a mixer asset: the mixer's file and the snapshot's
// name, written in scene files as
//
//     "pauseMix": {"mixer": "Resources/Audio/Main.asset", "snapshot": "Pause"}
//
// A snapshot the mixer lacks, or a snapshot name without a mixer, is a load error. Resolve answers
// the snapshot (sharing ownership of its mixer), or null when unset or the mixer was destroyed.

#include "engine/audio/AudioMixer.h"
#include "engine/data/AssetRef.h"

#include <memory>
#include <string>

namespace Engine
{

struct AudioMixerSnapshotRef
{
    AssetRef<AudioMixer> mixer;
    std::string snapshot;

    bool empty() const { return mixer.empty() && snapshot.empty(); }
    std::shared_ptr<AudioMixerSnapshot> Resolve() const;
    std::string Validate() const;

    template <class V> void Fields(V& v)
    {
        v("mixer", mixer);
        v("snapshot", snapshot);
    }
};

} // namespace Engine
