/*
 * Looks the snapshot up by name in its mixer at each call, and checks the pair for errors in
 * order: both parts empty is valid, then a mixer, a name and a match are required.
 */
#include "engine/audio/AudioMixerSnapshotRef.h"

namespace Engine
{

std::shared_ptr<AudioMixerSnapshot> AudioMixerSnapshotRef::Resolve() const
{
    AudioMixer* m = mixer.Get();
    return m && !snapshot.empty() ? m->FindSnapshot(snapshot) : nullptr;
}

std::string AudioMixerSnapshotRef::Validate() const
{
    if (empty()) return {};
    AudioMixer* m = mixer.Get();
    if (!m) return "snapshot '" + snapshot + "' needs the mixer it belongs to";
    if (snapshot.empty()) return "a snapshot of mixer '" + mixer.path() + "' needs its name";
    if (!m->FindSnapshot(snapshot)) return "mixer '" + mixer.path() + "' has no snapshot '" + snapshot + "'";
    return {};
}

} // namespace Engine
