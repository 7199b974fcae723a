#pragma once
// The input back end of the window: takes SDL's waiting events and feeds them to the world's
// Input service the way a phone's system would. The left mouse button plays finger 0 (press, move
// and release become the touch's phases); the keys the engine knows go through as keys; window
// focus and minimising become the platform's focus and pause; closing the window asks the
// platform to quit. Key and text events also reach the immediate-mode GUI's SDL2 platform back end.

#include "engine/core/Math.h"

union SDL_Event;

namespace Engine
{

class Application;
class GameWindow;
class Input;
class World;

class WindowInput
{
public:
    WindowInput(World& world, GameWindow& window);
    ~WindowInput();
    WindowInput(const WindowInput&) = delete;
    WindowInput& operator=(const WindowInput&) = delete;

    // Takes every waiting event; call before each frame.
    void Poll();
    // One event, as Poll hands it on.
    void Handle(const SDL_Event& event);
    // While held (a modal full-screen ad shows) presses, moves, the wheel and keys do not reach the
    // game; releases of what was pressed before still do, so nothing stays down. Focus, pause and
    // quit always go through.
    void SetHeld(bool held) { held_ = held; }
    bool held() const { return held_; }

private:
    Vec2 ToScreen(int x, int y) const;

    World& world_;
    GameWindow& window_;
    Input& input_;
    Application& app_;
    bool minimised_ = false;
    bool held_ = false;
    unsigned buttonsDown_ = 0; // bit per mouse button the game saw pressed
    bool guiUp_ = false;
};

} // namespace Engine
