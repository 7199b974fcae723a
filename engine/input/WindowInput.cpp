/*
 * Drains SDL's event queue and passes each event on: mouse and keys to the world's input source,
 * focus, pause and quit to the application, keys and text to ImGui. Construction turns on
 * mouse-as-touch and starts ImGui's SDL2 back end, whose success guards the later calls to it.
 * While input is held, new presses stop here, and a mask of pressed buttons decides which moves
 * and releases still pass.
 */
#include "engine/input/WindowInput.h"

#include "engine/core/World.h"
#include "engine/gui/ImGuiLayer.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/render/GameWindow.h"

#include <SDL.h>
#include <imgui.h>
#include <imgui_impl_sdl.h>
#include <optional>

namespace Engine
{
namespace
{

std::optional<Key> ToKey(SDL_Keycode code)
{
    // Works because SDL's letter codes are consecutive and Key lists A to Z in the same order:
    // SDLK_c is 2 past SDLK_a and gives Key::C. The digits follow the same scheme from Alpha0.
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9)
        return static_cast<Key>(static_cast<int>(Key::Alpha0) + (code - SDLK_0));
    switch (code)
    {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
        return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_SPACE:
        return Key::Space;
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_TAB:
        return Key::Tab;
    case SDLK_LEFT:
        return Key::LeftArrow;
    case SDLK_RIGHT:
        return Key::RightArrow;
    case SDLK_UP:
        return Key::UpArrow;
    case SDLK_DOWN:
        return Key::DownArrow;
    default:
        return std::nullopt;
    }
}

// SDL counts left, middle, right as 1, 2, 3, while the input service wants 0, 2, 1. Other buttons
// give -1, which Handle ignores.
int Button(Uint8 sdlButton)
{
    switch (sdlButton)
    {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}

} // namespace

WindowInput::WindowInput(World& world, GameWindow& window)
    : world_(world), window_(window), input_(Input::For(world)), app_(world.Service<Application>())
{
    input_.SetMouseAsTouch(true);
    ImGuiLayer& gui = ImGuiLayer::For(world_);
    // The back end attaches to the current ImGui context, so the world's own must be set before
    // the start, and again before the shutdown.
    ImGui::SetCurrentContext(gui.context());
    guiUp_ = ImGui_ImplSDL2_InitForSDLRenderer(window_.window());
}

WindowInput::~WindowInput()
{
    if (guiUp_)
    {
        ImGui::SetCurrentContext(ImGuiLayer::For(world_).context());
        ImGui_ImplSDL2_Shutdown();
    }
}

Vec2 WindowInput::ToScreen(int x, int y) const
{
    // Events come in window points; the renderer may have more pixels than that (high density).
    int pointsWide = 0, pointsHigh = 0;
    SDL_GetWindowSize(window_.window(), &pointsWide, &pointsHigh);
    // A window 800 points wide drawn at 1600 pixels has a scale of 2, so x = 100 becomes 200. A
    // size of zero falls back to 1 to avoid dividing by it.
    float sx = pointsWide > 0 ? static_cast<float>(window_.width()) / static_cast<float>(pointsWide) : 1;
    float sy = pointsHigh > 0 ? static_cast<float>(window_.height()) / static_cast<float>(pointsHigh) : 1;
    return window_.ToScreen({static_cast<float>(x) * sx, static_cast<float>(y) * sy});
}

void WindowInput::Poll()
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        Handle(event);
}

void WindowInput::Handle(const SDL_Event& e)
{
    InputSource& source = input_.source();
    switch (e.type)
    {
    case SDL_QUIT:
        app_.RequestQuit();
        break;
    case SDL_MOUSEMOTION:
        // A press made before the hold may still be dragged to its release.
        if (e.motion.which != SDL_TOUCH_MOUSEID && (!held_ || buttonsDown_))
            source.MouseMove(ToScreen(e.motion.x, e.motion.y));
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        int button = Button(e.button.button);
        // SDL marks mouse events it makes from touches with SDL_TOUCH_MOUSEID; they are passed
        // over here as for motion.
        if (button < 0 || e.button.which == SDL_TOUCH_MOUSEID) break;
        const unsigned bit = 1u << button;
        Vec2 at = ToScreen(e.button.x, e.button.y);
        if (e.type == SDL_MOUSEBUTTONDOWN)
        {
            // Leaves before the bit is set, so the later release of this press finds no bit and is
            // dropped as well, even if the hold has ended by then.
            if (held_) break;
            buttonsDown_ |= bit;
            source.MouseDown(button, at);
        }
        else if (buttonsDown_ & bit)
        {
            buttonsDown_ &= ~bit;
            source.MouseUp(button, at);
        }
        break;
    }
    case SDL_MOUSEWHEEL:
        if (!held_) source.Wheel({static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        // Releases pass during a hold, so a key pressed before it does not stay down.
        if (held_ && e.type == SDL_KEYDOWN) break;
        // Comes before the repeat check: ImGui gets the auto-repeated presses, while the game gets
        // just the first.
        if (guiUp_) ImGui_ImplSDL2_ProcessEvent(&e);
        if (e.key.repeat) break;
        if (auto key = ToKey(e.key.keysym.sym))
            e.type == SDL_KEYDOWN ? source.KeyDown(*key) : source.KeyUp(*key);
        break;
    case SDL_TEXTINPUT:
        if (guiUp_ && !held_) ImGui_ImplSDL2_ProcessEvent(&e);
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event)
        {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            app_.NotifyFocus(true);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            app_.NotifyFocus(false);
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            // The flag makes each pause and resume go out once, however often SDL repeats the
            // event. It also keeps a restore from the maximised state from counting as a resume.
            if (!minimised_) app_.NotifyPause(true);
            minimised_ = true;
            break;
        case SDL_WINDOWEVENT_RESTORED:
            if (minimised_) app_.NotifyPause(false);
            minimised_ = false;
            break;
        case SDL_WINDOWEVENT_CLOSE:
            app_.RequestQuit();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
}

} // namespace Engine
