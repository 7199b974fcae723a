#pragma once
// Test support for the end-to-end tests: opens a part the way the menu does and plays it with the
// runner's headless player until its level ends.

#include "app/tokis/HeadlessPlayer.h"
#include "engine/core/World.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/progression/ProgressionManager.h"

#include <gtest/gtest.h>

namespace E2E
{

// False (with a failure saying why) when the game has no scene manager or progression, or the
// level did not end within `seconds`.
inline bool PlayPartToItsEnd(Engine::World& world, int index, PlayerStrategy strategy, double step,
                             double seconds = 120)
{
    auto* sceneManager = world.FindFirstActive<GameUI::GameSceneManager>();
    auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
    if (!sceneManager || !progression)
    {
        ADD_FAILURE() << "the game has no scene manager or progression";
        return false;
    }
    sceneManager->LoadPart(progression->GetPartData(index), 0);
    HeadlessPlayer player(strategy);
    // The level of a part played before stays ended until this part's scene replaces it: only an
    // end after a level seen in play counts.
    bool inPlay = false;
    for (double t = 0; t < seconds; t += step)
    {
        world.Frame(step);
        player.Tick(world);
        auto* level = world.FindFirstActive<Gameplay::LevelManager>();
        if (!level) continue;
        if (level->LevelState() != Gameplay::LevelState::Engame)
            inPlay = true;
        else if (inPlay)
            return true;
    }
    ADD_FAILURE() << "part " << index + 1 << " did not end within " << seconds << " s";
    return false;
}

} // namespace E2E
