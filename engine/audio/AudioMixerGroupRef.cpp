/*
 * Finds the named group anew on each call instead of keeping a pointer, and reports a half-filled
 * or unmatched reference as an error text; a wholly empty reference passes as unset.
 */
#include "engine/audio/AudioMixerGroupRef.h"

namespace Engine
{

std::shared_ptr<AudioMixerGroup> AudioMixerGroupRef::Resolve() const
{
    AudioMixer* m = mixer.Get();
    return m && !group.empty() ? m->FindGroup(group) : nullptr;
}

std::string AudioMixerGroupRef::Validate() const
{
    if (empty()) return {};
    AudioMixer* m = mixer.Get();
    if (!m) return "group '" + group + "' needs the mixer it belongs to";
    if (group.empty()) return "a group of mixer '" + mixer.path() + "' needs its name";
    if (!m->FindGroup(group)) return "mixer '" + mixer.path() + "' has no group '" + group + "'";
    return {};
}

} // namespace Engine
