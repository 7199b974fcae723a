/*
 * Opens an SDL window with a renderer and maps between a virtual screen and the window's pixels.
 * Open brings up the video subsystem, then the window, then the renderer, and the destructor
 * undoes these in reverse. Fit computes one scale and a centring offset, which the ToWindow and
 * ToScreen conversions share, so it has to run again when the output or screen size changes.
 * Screen y grows upwards and window y downwards, hence the flips.
 */
#include "engine/render/GameWindow.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <string_view>

namespace Engine
{

std::unique_ptr<GameWindow> GameWindow::Open(const WindowSettings& settings, std::string& error)
{
    auto set = [](const char* name)
    {
        const char* v = SDL_getenv(name);
        return v && *v;
    };
    // Asked first, so that no video driver's probe prints its own complaint.
    if (!set("DISPLAY") && !set("WAYLAND_DISPLAY") && !set("SDL_VIDEODRIVER"))
    {
        error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
        return nullptr;
    }
    // A display server that is still starting (a fresh Xvfb) refuses the first connections: SDL then
    // falls back on drivers that draw nowhere, which count as no display unless asked for by name.
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const bool anyDriver = asked && *asked;
    // Up to eleven tries with 200 ms between them, so about two seconds of waiting before giving
    // up. An outright SDL failure returns at once without a retry.
    for (int attempt = 0;; ++attempt)
    {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
        {
            error = std::string("no display: ") + SDL_GetError();
            return nullptr;
        }
        const char* driver = SDL_GetCurrentVideoDriver();
        const std::string_view name = driver ? driver : "";
        if (anyDriver || (name != "offscreen" && name != "dummy")) break;
        // Balances the successful init above, so the next attempt chooses a driver afresh.
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        if (attempt == 10)
        {
            error =
                "no display (SDL found only its '" + std::string(name) + "' video driver; is DISPLAY set?)";
            return nullptr;
        }
        SDL_Delay(200);
    }
    // From here on the object owns the init: an early return destroys it, and its destructor
    // releases whatever was created and quits the subsystem.
    std::unique_ptr<GameWindow> w(new GameWindow());
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | (settings.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN);
    w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  settings.width, settings.height, flags);
    if (!w->window_)
    {
        error = std::string("the window did not open: ") + SDL_GetError();
        return nullptr;
    }
    Uint32 rendererFlags = settings.software ? SDL_RENDERER_SOFTWARE : SDL_RENDERER_ACCELERATED;
    // Vsync is requested only with the accelerated renderer; the software fallback below goes
    // without it.
    if (settings.vsync && !settings.software) rendererFlags |= SDL_RENDERER_PRESENTVSYNC;
    w->renderer_ = SDL_CreateRenderer(w->window_, -1, rendererFlags);
    if (!w->renderer_ && !settings.software) // no accelerated one: the software renderer always exists
        w->renderer_ = SDL_CreateRenderer(w->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!w->renderer_)
    {
        error = std::string("no renderer for the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(w->renderer_, SDL_BLENDMODE_BLEND);
    SDL_GetRendererOutputSize(w->renderer_, &w->width_, &w->height_);
    w->Fit(w->screen_);
    return w;
}

GameWindow::~GameWindow()
{
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

// The smaller ratio wins, so the whole screen fits and the rest becomes equal bars. An 800x600
// screen in 1920x1080 pixels has ratios 2.4 and 1.8; scale 1.8 makes it 1440 wide, and the offset
// is (240, 0).
void GameWindow::Fit(Vec2 screenSize)
{
    SDL_GetRendererOutputSize(renderer_, &width_, &height_);
    screen_ = screenSize;
    // Avoids dividing by zero; scale and offset keep their previous values.
    if (screen_.x <= 0 || screen_.y <= 0) return;
    scale_ = std::min(static_cast<float>(width_) / screen_.x, static_cast<float>(height_) / screen_.y);
    offset_ = {(static_cast<float>(width_) - screen_.x * scale_) / 2,
               (static_cast<float>(height_) - screen_.y * scale_) / 2};
}

// A Rect's y is its bottom edge here, while SDL wants the top one, so the height is subtracted
// too. With the 800x600 example, y 50 and height 100 give (600 - 50 - 100) * 1.8 = 810.
Rect GameWindow::ToWindow(Rect r) const
{
    return {offset_.x + r.x * scale_, offset_.y + (screen_.y - r.y - r.height) * scale_, r.width * scale_,
            r.height * scale_};
}

Vec2 GameWindow::ToWindow(Vec2 p) const
{
    return {offset_.x + p.x * scale_, offset_.y + (screen_.y - p.y) * scale_};
}

// Inverse of the point version of ToWindow. Points in the bars come out beyond the screen's bounds
// and are not clamped.
Vec2 GameWindow::ToScreen(Vec2 p) const
{
    return {(p.x - offset_.x) / scale_, screen_.y - (p.y - offset_.y) / scale_};
}

bool GameWindow::SavePng(const std::filesystem::path& file) const
{
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height_, 32, SDL_PIXELFORMAT_ABGR8888);
    bool ok = surface && SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, surface->pixels,
                                              surface->pitch) == 0;
    if (ok)
    {
        // Screenshots are opaque whatever the renderer leaves in the alpha channel.
        auto* px = static_cast<Uint32*>(surface->pixels);
        // In this format alpha is the top byte of each Uint32. Rows of 32-bit pixels have no
        // padding, so one flat index covers the image.
        for (int i = 0; i < width_ * height_; ++i)
            px[i] |= 0xff000000u;
        ok = IMG_SavePNG(surface, file.string().c_str()) == 0;
    }
    if (!ok) Log::Warning("Window: the screenshot '{0}' was not written: {1}", file.string(), SDL_GetError());
    if (surface) SDL_FreeSurface(surface);
    return ok;
}

unsigned GameWindow::ReadPixel(int x, int y) const
{
    Uint32 pixel = 0;
    SDL_Rect r{x, y, 1, 1};
    // The result is 0xRRGGBB, so pure red is 0xff0000. A failed read returns 0, the same as black.
    if (SDL_RenderReadPixels(renderer_, &r, SDL_PIXELFORMAT_RGB888, &pixel, 4) != 0) return 0;
    return pixel & 0xffffffu;
}

void GameWindow::Present()
{
    // SDL leaves the back buffer undefined after presenting, so read pixels or save a screenshot
    // before this call.
    SDL_RenderPresent(renderer_);
}

} // namespace Engine
