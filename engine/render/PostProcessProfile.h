#pragma once
// A named post-processing setup; a shared asset that volumes point at. It carries no effects.
// Authored as a file named after the profile: {"type": "Engine.PostProcessProfile"}.

#include "engine/data/SettingsAsset.h"

#include <string>

namespace Engine
{

class PostProcessProfile : public SettingsAsset
{
public:
    PostProcessProfile() = default;
    explicit PostProcessProfile(std::string name) { SetName(std::move(name)); }
};

} // namespace Engine
