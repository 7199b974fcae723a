#pragma once
// A mixer asset: a tree of groups under "Master", each with a volume in dB, exposed parameters that
// name a group's volume, and snapshots that hold group volumes to move to.
//
// Levels: a volume is clamped to [-80, 20] dB; -80 dB and below is silence. A group's linear volume
// is 10^(dB/20), and the volume a source hears through a group is the product of the linear volumes
// of that group and every group above it.
//
// Exposed parameters: SetFloat pins its group's volume, so snapshots (and transitions under way) no
// longer move it; ClearFloat hands it back to the snapshots.
//
// Transitions: a snapshot's group volumes are reached over the given seconds of SCALED time,
// interpolated linearly in dB from the values at the call (so a fade from 0 to -80 dB loses
// loudness slowly at first and quickly at the end). A transition started in frame N is advanced
// from frame N+1 on, by each frame's scaled delta, in the audio step of the world the mixer is
// attached to (AudioSystem::Attach; a source attaches the mixer of its output group when it is
// enabled or plays).
// At a time scale of 0 a transition holds. A duration <= 0 applies the snapshot at once. A new
// transition replaces the running one and starts from the current values.
//
// A mixer is an asset: made by Create, or read from an asset file that authors its groups (each
// under "Master" unless it names a parent listed before it, with a starting volume in dB), its
// exposed parameters and its snapshots, built when the asset is enabled:
//
//     {"type": "Engine.AudioMixer", "fields": {
//      "groups": [{"name": "Music", "volume": -6}, {"name": "Stings", "parent": "Music"}],
//      "exposedParameters": [{"name": "MasterVolume", "group": "Master"}],
//      "snapshots": [{"name": "Gameplay", "volumes": [{"group": "Music", "volume": 0}]},
//                    {"name": "Pause", "volumes": [{"group": "Music", "volume": -20}]}]}}
//
// Components refer to its groups and snapshots by AudioMixerGroupRef and AudioMixerSnapshotRef
// (the mixer's file and a name). Groups and snapshots share ownership of their mixer, so a
// destroyed mixer asset plays on for the sources routed through it.

#include "engine/data/SettingsAsset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

class AudioMixer;
class AudioSystem;

class AudioMixerGroup
{
public:
    const std::string& name() const { return name_; }
    AudioMixer& audioMixer() const { return *mixer_; }
    AudioMixerGroup* parent() const { return parent_; }
    float volumeDb() const { return volumeDb_; }
    // 10^(dB/20) of this group times that of every group above it; 0 when any of them is silent.
    float LinearVolume() const;

private:
    friend class AudioMixer;
    AudioMixerGroup(AudioMixer& mixer, AudioMixerGroup* parent, std::string name)
        : mixer_(&mixer), parent_(parent), name_(std::move(name))
    {
    }
    AudioMixer* mixer_;
    AudioMixerGroup* parent_;
    std::string name_;
    float volumeDb_ = 0;
    bool pinned_ = false; // set through an exposed parameter; snapshots leave it alone
};

class AudioMixerSnapshot
{
public:
    const std::string& name() const { return name_; }
    AudioMixer& audioMixer() const { return *mixer_; }
    // Throws std::invalid_argument for a group the mixer lacks or a NaN level.
    void SetGroupVolume(std::string_view group, float dB);
    bool TryGetGroupVolume(std::string_view group, float& dB) const;
    void TransitionTo(double seconds);

private:
    friend class AudioMixer;
    AudioMixerSnapshot(AudioMixer& mixer, std::string name) : mixer_(&mixer), name_(std::move(name)) {}
    AudioMixer* mixer_;
    std::string name_;
    std::vector<std::pair<AudioMixerGroup*, float>> volumes_;
};

// The authored form of a mixer's parts.
struct AudioMixerGroupSettings
{
    std::string name;
    std::string parent = "Master";
    float volume = 0; // dB
    template <class V> void Fields(V& v)
    {
        v("name", name);
        v("parent", parent);
        v("volume", volume);
    }
};

struct AudioMixerParameterSettings
{
    std::string name;
    std::string group;
    template <class V> void Fields(V& v)
    {
        v("name", name);
        v("group", group);
    }
};

struct AudioMixerGroupLevel
{
    std::string group;
    float volume = 0; // dB
    template <class V> void Fields(V& v)
    {
        v("group", group);
        v("volume", volume);
    }
};

struct AudioMixerSnapshotSettings
{
    std::string name;
    std::vector<AudioMixerGroupLevel> volumes;
    template <class V> void Fields(V& v)
    {
        v("name", name);
        v("volumes", volumes);
    }
};

class AudioMixer : public SettingsAsset
{
public:
    static constexpr float kSilentDb = -80;
    static constexpr float kMaxDb = 20;

    // The new mixer has the group "Master". A mixer must be owned by a std::shared_ptr (Create,
    // or the resources service) before its groups or snapshots are asked for.
    AudioMixer();
    static std::shared_ptr<AudioMixer> Create(std::string name);
    ~AudioMixer() override;
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    // Groups and snapshots share ownership of their mixer.
    std::shared_ptr<AudioMixerGroup> master();
    // Throws std::invalid_argument for a name in use or a parent the mixer lacks.
    std::shared_ptr<AudioMixerGroup> AddGroup(std::string name, std::string_view parent = "Master");
    std::shared_ptr<AudioMixerGroup> FindGroup(std::string_view name);

    // Makes `group`'s volume settable as `parameter`. Throws std::invalid_argument for a parameter
    // name in use or a group the mixer lacks.
    void ExposeVolume(std::string parameter, std::string_view group);
    // False, with an error logged, for a parameter that is not exposed or a NaN value.
    bool SetFloat(std::string_view parameter, float dB);
    bool GetFloat(std::string_view parameter, float& dB) const;
    // Unpins the parameter's group and gives it the level the last transition aimed at for it, if any.
    bool ClearFloat(std::string_view parameter);

    // Throws std::invalid_argument for a name in use.
    std::shared_ptr<AudioMixerSnapshot> AddSnapshot(std::string name);
    std::shared_ptr<AudioMixerSnapshot> FindSnapshot(std::string_view name);
    // Moves to the weighted blend of the snapshots: per group, the weighted mean over the snapshots
    // that hold it (weights normalised among those). Snapshots of another mixer, a size mismatch or
    // weights that are negative or all zero log an error and change nothing.
    void TransitionToSnapshots(const std::vector<std::shared_ptr<AudioMixerSnapshot>>& snapshots,
                               const std::vector<float>& weights, double seconds);
    bool transitioning() const { return transition_.active; }

    // dB to linear gain, 0 at or below kSilentDb.
    static float DbToLinear(float dB);

    // The attached world's audio step: advances a running transition by a frame's scaled delta.
    void AdvanceTransition(std::int64_t frame, double scaledDelta);
    AudioSystem* system() const { return system_; }

    template <class V> void Fields(V& v)
    {
        SettingsAsset::Fields(v);
        v("groups", authoredGroups_);
        v("exposedParameters", authoredParameters_);
        v("snapshots", authoredSnapshots_);
    }
    // Checks the authored parts: names of their own, parents and groups that exist, levels that are numbers.
    std::string Validate() const;
    // Builds the authored parts.
    void OnEnable() override;

private:
    friend class AudioSystem;
    friend class AudioMixerSnapshot;
    struct Parameter
    {
        std::string name;
        AudioMixerGroup* group;
    };
    struct Move
    {
        AudioMixerGroup* group;
        float from, to;
    };
    struct Transition
    {
        bool active = false;
        std::vector<Move> moves;
        double duration = 0;
        double elapsed = 0;
        std::int64_t startFrame = 0;
    };

    std::shared_ptr<AudioMixer> Self();
    AudioMixerGroup* AddGroupRaw(std::string name, std::string_view parent);
    AudioMixerSnapshot* AddSnapshotRaw(std::string name);
    AudioMixerGroup* FindGroupRaw(std::string_view name) const;
    const Parameter* FindParameter(std::string_view name) const;
    void StartTransition(const std::vector<std::pair<AudioMixerGroup*, float>>& targets, double seconds);
    void Apply(double progress);

    std::vector<AudioMixerGroupSettings> authoredGroups_;
    std::vector<AudioMixerParameterSettings> authoredParameters_;
    std::vector<AudioMixerSnapshotSettings> authoredSnapshots_;
    std::vector<std::unique_ptr<AudioMixerGroup>> groups_;
    std::vector<Parameter> parameters_;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> snapshots_;
    std::vector<std::pair<AudioMixerGroup*, float>> snapshotLevels_; // targets of the last transition
    Transition transition_;
    AudioSystem* system_ = nullptr; // cleared by the system when its world goes
};

} // namespace Engine
