#pragma once
// The window a person plays in: an SDL2 window with a renderer (accelerated with vsync where the
// display has it, the software renderer otherwise or when asked). Opening fails cleanly, with the
// reason, where no display exists.
//
// The engine's screen (Screen, 1080 x 1920 by default) is drawn scaled into the window, kept in
// proportion and centred; ToWindow and ToScreen map between the two (the window's origin is its
// top-left corner, y down; the screen's is the bottom-left corner, y up).

#include "engine/core/Math.h"

#include <filesystem>
#include <memory>
#include <string>

struct SDL_Window;
struct SDL_Renderer;

namespace Engine
{

struct WindowSettings
{
    int width = 540;
    int height = 960;
    std::string title = "Tokis";
    bool vsync = true;
    bool software = false; // the software renderer whatever the display offers
    bool hidden = false;
};

class GameWindow
{
public:
    // Null with `error` set when SDL cannot open a display or a renderer.
    static std::unique_ptr<GameWindow> Open(const WindowSettings& settings, std::string& error);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Fits a screen of `screenSize` pixels into the window; call when either changes.
    void Fit(Vec2 screenSize);
    float scale() const { return scale_; }
    Rect ToWindow(Rect screenRect) const;
    Vec2 ToScreen(Vec2 windowPoint) const;
    Vec2 ToWindow(Vec2 screenPoint) const;
    // The window's pixels as drawn since the last present, as a PNG. False, with a warning, on failure.
    bool SavePng(const std::filesystem::path& file) const;
    // The colour at a window pixel of what was drawn since the last present (0xRRGGBB).
    unsigned ReadPixel(int x, int y) const;
    void Present();

private:
    GameWindow() = default;

    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    Vec2 screen_{1080, 1920};
    float scale_ = 1;
    Vec2 offset_;
};

} // namespace Engine
