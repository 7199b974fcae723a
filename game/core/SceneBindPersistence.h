#pragma once
// The one-shot hand-over from a part load to the part scene that follows: the part to play and the
// bindings that carry the puzzle to start at. One shared instance for the run (bound as a single in
// the application-wide container), so it outlives the scene that fills it.

#include "engine/di/DiContainer.h"
#include "game/progression/PartProgressionData.h"

#include <utility>

namespace Progression
{

class SceneBindPersistence
{
public:
    PartProgressionData* partBinding = nullptr; // into the progression list, which outlives scenes
    Engine::DI::InstallAction gameplayBindings;

    PartProgressionData* PopPartProgressionData() { return std::exchange(partBinding, nullptr); }
    Engine::DI::InstallAction PopGameplayBindings() { return std::exchange(gameplayBindings, {}); }
};

} // namespace Progression
