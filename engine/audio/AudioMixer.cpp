/*
 * Holds a tree of groups with levels in dB and changes those levels through exposed parameters and
 * snapshot transitions. SetFloat pins a group, and transitions leave a pinned group alone until
 * ClearFloat releases it. Snapshots only store target levels; StartTransition turns them into
 * moves, which Apply writes at once or AdvanceTransition writes step by step. A transition over
 * time needs an attached AudioSystem. Groups and snapshots are handed out as pointers that share
 * ownership of the whole mixer, so holding one keeps the mixer alive.
 */
#include "engine/audio/AudioMixer.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/AssetTypeRegistry.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Engine
{

TOKIS_ASSET(AudioMixer, "Engine.AudioMixer");

namespace
{
// NaN would come through the clamp unchanged, so SetGroupVolume and SetFloat reject it before they
// call this.
float ClampDb(float dB)
{
    return std::clamp(dB, AudioMixer::kSilentDb, AudioMixer::kMaxDb);
}
} // namespace

// Multiplies the gains from this group up to the root, whose parent is null. Within the dB limits,
// a group at -20 dB under a Master at -20 dB gives 0.1 * 0.1 = 0.01. One silent ancestor makes the
// result 0.
float AudioMixerGroup::LinearVolume() const
{
    float gain = 1;
    for (const AudioMixerGroup* g = this; g; g = g->parent_)
        gain *= AudioMixer::DbToLinear(g->volumeDb_);
    return gain;
}

void AudioMixerSnapshot::SetGroupVolume(std::string_view group, float dB)
{
    AudioMixerGroup* g = mixer_->FindGroupRaw(group);
    if (!g)
        throw std::invalid_argument("snapshot '" + name_ + "': mixer '" + mixer_->name() +
                                    "' has no group '" + std::string(group) + "'");
    if (std::isnan(dB))
        throw std::invalid_argument("snapshot '" + name_ + "': the level of group '" + std::string(group) +
                                    "' is NaN");
    // Overwrites an existing entry so that a group is listed at most once; StartTransition makes
    // one move per entry.
    for (auto& [target, level] : volumes_)
        if (target == g)
        {
            level = ClampDb(dB);
            return;
        }
    volumes_.emplace_back(g, ClampDb(dB));
}

// Leaves dB untouched when it returns false, so the caller must test the result before reading it.
bool AudioMixerSnapshot::TryGetGroupVolume(std::string_view group, float& dB) const
{
    for (const auto& [target, level] : volumes_)
        if (target->name() == group)
        {
            dB = level;
            return true;
        }
    return false;
}

// Groups this snapshot does not list get no move and stay at their present level.
void AudioMixerSnapshot::TransitionTo(double seconds)
{
    mixer_->StartTransition(volumes_, seconds);
}

std::shared_ptr<AudioMixer> AudioMixer::Create(std::string name)
{
    auto mixer = std::make_shared<AudioMixer>();
    mixer->SetName(std::move(name));
    return mixer;
}

AudioMixer::AudioMixer()
{
    // Master must be the first group: master() returns the front of the list. It exists before
    // OnEnable runs, so authored groups can name it as their parent.
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, nullptr, "Master")));
}

AudioMixer::~AudioMixer() = default;

// Gives the shared owner that the returned group and snapshot pointers are built on. A mixer made
// on the stack has none, hence the throw.
std::shared_ptr<AudioMixer> AudioMixer::Self()
{
    std::shared_ptr<AudioMixer> self = SharedAsset(this);
    if (!self)
        throw std::logic_error(
            "mixer '" + name() +
            "' is owned by no std::shared_ptr; make it with AudioMixer::Create or load it");
    return self;
}

std::string AudioMixer::Validate() const
{
    // Starts with Master and grows as groups pass, so a parent must be listed before its children.
    // That rules out cycles and lets OnEnable add the groups in listed order. An authored group
    // called "Master" is refused as a duplicate.
    std::vector<std::string_view> groups{"Master"};
    auto known = [&](std::string_view group)
    { return std::find(groups.begin(), groups.end(), group) != groups.end(); };
    for (const AudioMixerGroupSettings& g : authoredGroups_)
    {
        if (g.name.empty() || known(g.name)) return "group '" + g.name + "' needs a name of its own";
        if (!known(g.parent))
            return "group '" + g.name + "': its parent '" + g.parent + "' is not a group listed before it";
        // Only NaN is refused; an infinite level passes here and is clamped when the mixer is
        // built.
        if (std::isnan(g.volume)) return "group '" + g.name + "': the volume is not a number";
        groups.push_back(g.name);
    }
    for (std::size_t i = 0; i < authoredParameters_.size(); ++i)
    {
        const AudioMixerParameterSettings& p = authoredParameters_[i];
        for (std::size_t j = 0; j < i; ++j)
            if (authoredParameters_[j].name == p.name) return "parameter '" + p.name + "' is exposed twice";
        if (p.name.empty()) return "exposed parameter " + std::to_string(i) + " needs a name";
        if (!known(p.group))
            return "parameter '" + p.name + "' exposes group '" + p.group + "', which the mixer lacks";
    }
    for (std::size_t i = 0; i < authoredSnapshots_.size(); ++i)
    {
        const AudioMixerSnapshotSettings& s = authoredSnapshots_[i];
        for (std::size_t j = 0; j < i; ++j)
            if (authoredSnapshots_[j].name == s.name) return "snapshot '" + s.name + "' is listed twice";
        if (s.name.empty()) return "snapshot " + std::to_string(i) + " needs a name";
        for (const AudioMixerGroupLevel& level : s.volumes)
        {
            if (!known(level.group))
                return "snapshot '" + s.name + "' sets group '" + level.group + "', which the mixer lacks";
            if (std::isnan(level.volume))
                return "snapshot '" + s.name + "': the level of group '" + level.group + "' is not a number";
        }
    }
    return {};
}

void AudioMixer::OnEnable()
{
    // Read files were validated; a run-time copy holds what its original held.
    try
    {
        // Groups come first because parameters and snapshots look them up by name. The first
        // failure skips everything after it but keeps what was already added.
        for (const AudioMixerGroupSettings& g : authoredGroups_)
            AddGroupRaw(g.name, g.parent)->volumeDb_ = ClampDb(g.volume);
        for (const AudioMixerParameterSettings& p : authoredParameters_)
            ExposeVolume(p.name, p.group);
        for (const AudioMixerSnapshotSettings& s : authoredSnapshots_)
        {
            AudioMixerSnapshot* snapshot = AddSnapshotRaw(s.name);
            for (const AudioMixerGroupLevel& level : s.volumes)
                snapshot->SetGroupVolume(level.group, level.volume);
        }
    }
    catch (const std::invalid_argument& e)
    {
        Log::Error("Mixer '{0}' is built only in part: {1}", name(), e.what());
    }
}

float AudioMixer::DbToLinear(float dB)
{
    // Written as a negated test so that NaN also gives 0. The silent level itself is exactly 0
    // rather than a tiny gain. Between the limits, 0 dB gives 1 and -20 dB gives 0.1.
    if (!(dB > kSilentDb)) return 0;
    return std::pow(10.0f, std::min(dB, kMaxDb) / 20.0f);
}

// The groups are held by unique_ptr, so the raw pointers kept by child groups, parameters and
// snapshots stay valid while the list grows.
AudioMixerGroup* AudioMixer::FindGroupRaw(std::string_view name) const
{
    for (const auto& g : groups_)
        if (g->name() == name) return g.get();
    return nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::master()
{
    // An aliasing pointer: it points at the group but counts as a reference to the mixer.
    return std::shared_ptr<AudioMixerGroup>(Self(), groups_.front().get());
}

AudioMixerGroup* AudioMixer::AddGroupRaw(std::string name, std::string_view parent)
{
    if (FindGroupRaw(name))
        throw std::invalid_argument("mixer '" + this->name() + "' already has a group '" + name + "'");
    AudioMixerGroup* p = FindGroupRaw(parent);
    if (!p)
        throw std::invalid_argument("mixer '" + this->name() + "' has no group '" + std::string(parent) +
                                    "' to put '" + name + "' under");
    groups_.push_back(std::unique_ptr<AudioMixerGroup>(new AudioMixerGroup(*this, p, std::move(name))));
    return groups_.back().get();
}

std::shared_ptr<AudioMixerGroup> AudioMixer::AddGroup(std::string name, std::string_view parent)
{
    // Taken before the group is added, so a mixer without a shared owner throws here and stays
    // unchanged.
    std::shared_ptr<AudioMixer> self = Self();
    return std::shared_ptr<AudioMixerGroup>(std::move(self), AddGroupRaw(std::move(name), parent));
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(std::string_view name)
{
    AudioMixerGroup* g = FindGroupRaw(name);
    return g ? std::shared_ptr<AudioMixerGroup>(Self(), g) : nullptr;
}

// The result points into the parameter list; use it before ExposeVolume can add to that list.
const AudioMixer::Parameter* AudioMixer::FindParameter(std::string_view name) const
{
    for (const auto& p : parameters_)
        if (p.name == name) return &p;
    return nullptr;
}

// Only the parameter name must be unique. Two parameters may expose the same group and then share
// its level and its pin.
void AudioMixer::ExposeVolume(std::string parameter, std::string_view group)
{
    if (FindParameter(parameter))
        throw std::invalid_argument("mixer '" + name() + "' already exposes '" + parameter + "'");
    AudioMixerGroup* g = FindGroupRaw(group);
    if (!g)
        throw std::invalid_argument("mixer '" + name() + "' has no group '" + std::string(group) +
                                    "' to expose as '" + parameter + "'");
    parameters_.push_back({std::move(parameter), g});
}

bool AudioMixer::SetFloat(std::string_view parameter, float dB)
{
    const Parameter* p = FindParameter(parameter);
    if (!p)
    {
        Log::Error("Mixer '{0}' has no exposed parameter '{1}'", name(), parameter);
        return false;
    }
    if (std::isnan(dB))
    {
        Log::Error("Mixer '{0}': parameter '{1}' cannot be set to NaN", name(), parameter);
        return false;
    }
    // The clamped level is stored, so GetFloat may return a different value from the one passed
    // in.
    p->group->volumeDb_ = ClampDb(dB);
    p->group->pinned_ = true;
    return true;
}

bool AudioMixer::GetFloat(std::string_view parameter, float& dB) const
{
    const Parameter* p = FindParameter(parameter);
    if (!p) return false;
    dB = p->group->volumeDb_;
    return true;
}

bool AudioMixer::ClearFloat(std::string_view parameter)
{
    const Parameter* p = FindParameter(parameter);
    if (!p)
    {
        Log::Error("Mixer '{0}' has no exposed parameter '{1}'", name(), parameter);
        return false;
    }
    p->group->pinned_ = false;
    // Returns the group to the level the latest transition aimed for, even if it was pinned when
    // that transition began. If that transition did not list the group, or none has run, the
    // current level stays.
    for (const auto& [group, level] : snapshotLevels_)
        if (group == p->group) group->volumeDb_ = level;
    return true;
}

AudioMixerSnapshot* AudioMixer::AddSnapshotRaw(std::string name)
{
    for (const auto& s : snapshots_)
        if (s->name() == name)
            throw std::invalid_argument("mixer '" + this->name() + "' already has a snapshot '" + name + "'");
    snapshots_.push_back(std::unique_ptr<AudioMixerSnapshot>(new AudioMixerSnapshot(*this, std::move(name))));
    return snapshots_.back().get();
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::AddSnapshot(std::string name)
{
    std::shared_ptr<AudioMixer> self = Self();
    return std::shared_ptr<AudioMixerSnapshot>(std::move(self), AddSnapshotRaw(std::move(name)));
}

std::shared_ptr<AudioMixerSnapshot> AudioMixer::FindSnapshot(std::string_view name)
{
    for (const auto& s : snapshots_)
        if (s->name() == name) return std::shared_ptr<AudioMixerSnapshot>(Self(), s.get());
    return nullptr;
}

// Checks all input before changing anything, so a rejected blend leaves the levels and any running
// transition as they were.
void AudioMixer::TransitionToSnapshots(const std::vector<std::shared_ptr<AudioMixerSnapshot>>& snapshots,
                                       const std::vector<float>& weights, double seconds)
{
    if (snapshots.size() != weights.size() || snapshots.empty())
    {
        Log::Error("Mixer '{0}': a blend needs one weight per snapshot, got {1} snapshots and {2} weights",
                   name(), snapshots.size(), weights.size());
        return;
    }
    float total = 0;
    for (std::size_t i = 0; i < snapshots.size(); ++i)
    {
        if (!snapshots[i] || &snapshots[i]->audioMixer() != this)
        {
            Log::Error("Mixer '{0}': snapshot {1} of the blend is missing or belongs to another mixer",
                       name(), i);
            return;
        }
        // The negated comparison catches NaN as well as negative weights.
        if (!(weights[i] >= 0) || !std::isfinite(weights[i]))
        {
            Log::Error("Mixer '{0}': blend weight {1} is {2}; weights must be finite and >= 0", name(), i,
                       weights[i]);
            return;
        }
        total += weights[i];
    }
    if (total <= 0)
    {
        Log::Error("Mixer '{0}': the blend weights are all zero", name());
        return;
    }
    std::vector<std::pair<AudioMixerGroup*, float>> targets;
    for (const auto& g : groups_)
    {
        // Averages in dB over just the snapshots that list the group. Levels of -10 at weight 1
        // and -20 at weight 3 give (-10 - 60) / 4 = -17.5. If only the first lists it, the result
        // is -10 whatever the other weight.
        float sum = 0, weight = 0;
        for (std::size_t i = 0; i < snapshots.size(); ++i)
        {
            float level;
            if (snapshots[i]->TryGetGroupVolume(g->name(), level))
            {
                sum += level * weights[i];
                weight += weights[i];
            }
        }
        // Skips groups that no snapshot of positive weight lists; this also avoids dividing by
        // zero.
        if (weight > 0) targets.emplace_back(g.get(), sum / weight);
    }
    StartTransition(targets, seconds);
}

void AudioMixer::StartTransition(const std::vector<std::pair<AudioMixerGroup*, float>>& targets,
                                 double seconds)
{
    // Keeps the pinned groups' targets too, which get no move below, so that ClearFloat can find
    // them.
    snapshotLevels_ = targets;
    transition_ = {};
    // Each move starts from the group's current level, so a transition that interrupts another
    // carries on from where the levels stand instead of jumping.
    for (const auto& [group, level] : targets)
        if (!group->pinned_) transition_.moves.push_back({group, group->volumeDb_, level});
    // NaN fails both "> 0" and "<= 0", so without this it would become the duration of an active
    // transition.
    if (std::isnan(seconds))
    {
        Log::Error("Mixer '{0}': transition time is NaN; the snapshot is applied at once", name());
        seconds = 0;
    }
    if (seconds > 0 && !system_)
    {
        Log::Error(
            "Mixer '{0}' is attached to no world's audio system, so its transition cannot run over time; "
            "the snapshot is applied at once (attach it with AudioSystem::For(world).Attach)",
            name());
        seconds = 0;
    }
    if (seconds <= 0)
    {
        Apply(1);
        transition_ = {};
        return;
    }
    transition_.active = true;
    transition_.duration = seconds;
    // Marks the starting frame, whose own delta AdvanceTransition does not count.
    transition_.startFrame = system_->world().frameCount();
    system_->MixerTransitionStarted();
}

void AudioMixer::Apply(double progress)
{
    // The pin is tested again because SetFloat may have pinned a group since the transition began.
    // From -20 to 0 dB, progress 0.25 gives -15. At 1 or more the target is written exactly,
    // without overshoot or rounding.
    for (const Move& m : transition_.moves)
        if (!m.group->pinned_)
            m.group->volumeDb_ =
                progress >= 1 ? m.to : static_cast<float>(m.from + (m.to - m.from) * progress);
}

void AudioMixer::AdvanceTransition(std::int64_t frame, double scaledDelta)
{
    if (!transition_.active || frame <= transition_.startFrame) return;
    // Counts scaled time, so a delta of 0 holds the fade. With a duration of 2, four deltas of 0.5
    // reach progress 1. The duration is above 0 here, as StartTransition applies shorter ones at
    // once.
    transition_.elapsed += scaledDelta;
    double progress = transition_.elapsed / transition_.duration;
    Apply(progress);
    // The reset clears the active flag, so later calls return early and no longer write the
    // levels.
    if (progress >= 1) transition_ = {};
}

} // namespace Engine
