/*
 * Runs when the scene's click binding calls Play: the progression manager gives the current part's
 * index and then its data, and the scene manager loads that part from puzzle 0. If either manager
 * is gone, Play logs an error and loads nothing.
 */
#include "game/screens/MainMenuPlayButton.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/core/GameSceneManager.h"
#include "game/progression/ProgressionManager.h"

namespace GameUI
{

void MainMenuPlayButton::Play()
{
    GameSceneManager* scenes = gameSceneManager.Get();
    Progression::ProgressionManager* progression = progressionManager.Get();
    if (!scenes || !progression)
    {
        Engine::Log::Error("MainMenuPlayButton on '{0}': the scene or progression manager is gone",
                           gameObject().name());
        return;
    }
    scenes->LoadPart(progression->GetPartData(progression->CurrentPartIndex()), 0);
}

} // namespace GameUI

TOKIS_COMPONENT(GameUI::MainMenuPlayButton, "GameUI.MainMenuPlayButton", 0);
