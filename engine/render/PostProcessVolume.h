#pragma once
// A component that would apply a post-processing profile to the view; swapping `profile` is the
// whole of its behaviour. Effective() answers which profile a world would show.
// Authored: "profile" (an Engine.PostProcessProfile asset file, set once the scene's objects
// exist), "weight", "priority".

#include "engine/core/Component.h"
#include "engine/data/AssetRef.h"
#include "engine/render/PostProcessProfile.h"

#include <memory>

namespace Engine
{

class PostProcessVolume : public Component
{
public:
    std::shared_ptr<PostProcessProfile> profile;
    float weight = 1;
    float priority = 0;

    // The profile of the active-and-enabled volume with the highest priority among those with a
    // profile and a weight above 0 (the first found on a tie, in scene order); null when none.
    static std::shared_ptr<PostProcessProfile> Effective(const World& world);

    template <class V> void Fields(V& v)
    {
        v("profile", authoredProfile_);
        v("weight", weight);
        v("priority", priority);
    }
    void OnFieldsApplied();

private:
    AssetRef<PostProcessProfile> authoredProfile_;
};

} // namespace Engine
