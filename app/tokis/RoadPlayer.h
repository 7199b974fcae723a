#pragma once
// Walks the game's road without a person, through the calls the screens' buttons make: on the main
// menu it presses play; once a part has ended it goes on to the (new) current part after a win, or
// restarts the played part after a loss; behind the no-internet pop-up (the headless player's to
// dismiss) and otherwise it idles. A part load that fails leaves it idling on the scene shown, so a run
// without network ends there instead of asking again and again.

#include "engine/core/Handle.h"
#include "engine/core/RememberedFirst.h"

namespace Engine
{
class Button;
class World;
} // namespace Engine
namespace Gameplay
{
class LevelManager;
}
namespace GameUI
{
class GameSceneManager;
class LoadCurrentPartButton;
class NoInternetPopup;
} // namespace GameUI

class RoadPlayer
{
public:
    // What the end screens would show before a person could tap on.
    static constexpr double kEndPauseSeconds = 1.5;

    // Call once after each frame of one world.
    void Tick(Engine::World& world);

    int partsLoaded() const { return partsLoaded_; }

private:
    void PressPlay(Engine::World& world);
    void GoOnAfterEnd(Engine::World& world);
    void LoadCurrentPart(Engine::World& world, const char* why);

    // Looked up every frame, found again only when the world's lookups changed.
    Engine::RememberedFirst<GameUI::NoInternetPopup> popup_;
    Engine::RememberedFirst<GameUI::GameSceneManager> scenes_;
    Engine::RememberedFirst<GameUI::LoadCurrentPartButton> play_;
    Engine::RememberedFirst<Gameplay::LevelManager> level_;
    Engine::Handle<Gameplay::LevelManager> endedLevel_; // the ended part that was gone on from
    Engine::Handle<Engine::Button> pressedPlay_;
    double endedAt_ = -1;
    int partsLoaded_ = 0;
};
