#pragma once
// The main-menu placeholder's play button: its click loads the current part from its first puzzle.
// It stands until the main menu's own screens exist; the scene binds the click to "Play".

#include "engine/core/Component.h"

namespace Progression
{
class ProgressionManager;
}

namespace GameUI
{

class GameSceneManager;

class MainMenuPlayButton : public Engine::Component
{
public:
    Engine::Handle<GameSceneManager> gameSceneManager;
    Engine::Handle<Progression::ProgressionManager> progressionManager;

    template <class I> void InjectFields(I& in)
    {
        in.Required("gameSceneManager", gameSceneManager);
        in.Required("progressionManager", progressionManager);
    }
    template <class A> static void Actions(A& actions) { actions.Add("Play", &MainMenuPlayButton::Play); }

    void Play();
};

} // namespace GameUI
