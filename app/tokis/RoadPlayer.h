#pragma once
// Walks the game's road without a person, through the calls the screens' buttons make: on the main
// menu it presses play; once a part has ended it goes on to the (new) current part after a win, or
// restarts the played part after a loss; behind the no-internet pop-up (the headless player's to
// dismiss) and otherwise it idles. A part load that fails leaves it idling on the scene shown, so a run
// without network ends there instead of asking again and again.

#include "engine/core/Handle.h"

namespace Engine
{
class Button;
class World;
} // namespace Engine
namespace Gameplay
{
class LevelManager;
}

class RoadPlayer
{
public:
    // What the end screens would show before a person could tap on.
    static constexpr double kEndPauseSeconds = 1.5;

    // Call once after each frame.
    void Tick(Engine::World& world);

    int partsLoaded() const { return partsLoaded_; }

private:
    void PressPlay(Engine::World& world);
    void GoOnAfterEnd(Engine::World& world);
    void LoadCurrentPart(Engine::World& world, const char* why);

    Engine::Handle<Gameplay::LevelManager> endedLevel_; // the ended part that was gone on from
    Engine::Handle<Engine::Button> pressedPlay_;
    double endedAt_ = -1;
    int partsLoaded_ = 0;
};
