// The window's input back end fed SDL events: the mouse as finger 0 in screen pixels, keys, focus,
// minimising and closing; and the immediate-mode GUI drawn through its SDL renderer back end.

#include "engine/input/WindowInput.h"

#include "engine/gui/ImGuiLayer.h"
#include "engine/platform/Application.h"
#include "engine/render/GameWindow.h"
#include "engine/render/WindowPainter.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiTestScene.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <imgui.h>

namespace
{

// Feeds SDL events straight to the input back end, without SDL's queue, and reads the outcome from
// the world's input and application services after a frame.
class WindowInputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        window = Engine::GameWindow::Open({}, error);
        ASSERT_NE(window, nullptr) << error;
        // Fitting the window to the screen's size sets the scale between window and screen pixels
        // that the expected positions below rely on.
        window->Fit(Engine::Screen::For(ui.world).size());
        input = std::make_unique<Engine::WindowInput>(ui.world, *window);
    }
    void TearDown() override
    {
        // The input back end was built on the window, so it is released first.
        input.reset();
        window.reset();
    }

    // Builds a left-button event. SDL_Event is a union, and motion and button events lay out their
    // fields differently, so the type decides which member is filled.
    SDL_Event Mouse(Uint32 type, int x, int y)
    {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION)
        {
            e.motion.x = x;
            e.motion.y = y;
            // A motion event carries the buttons held during it; the left one makes this a drag.
            e.motion.state = SDL_BUTTON_LMASK;
        }
        else
        {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.x = x;
            e.button.y = y;
        }
        return e;
    }
    SDL_Event WindowEvent(Uint8 event)
    {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = event;
        return e;
    }

    Engine::Testing::UiTestScene ui;
    std::unique_ptr<Engine::GameWindow> window;
    std::unique_ptr<Engine::WindowInput> input;
};

TEST_F(WindowInputTest, MouseIsFingerZeroInScreenPixels)
{
    Engine::Input& in = Engine::Input::For(ui.world);
    struct Case
    {
        SDL_Event event;
        Engine::TouchPhase phase;
        Engine::Vec2 at; // screen pixels: the window is half the screen's size, y flipped
    };
    // The screen is 1920 pixels high here, so window point (100, 200) becomes x = 2 * 100 = 200
    // and y = 1920 - 2 * 200 = 1520. The move to (110, 220) gives (220, 1480) in the same way.
    const Case cases[] = {
        {Mouse(SDL_MOUSEBUTTONDOWN, 100, 200), Engine::TouchPhase::Began, {200, 1520}},
        {Mouse(SDL_MOUSEMOTION, 110, 220), Engine::TouchPhase::Moved, {220, 1480}},
        {Mouse(SDL_MOUSEBUTTONUP, 110, 220), Engine::TouchPhase::Ended, {220, 1480}},
    };
    // One frame per event, so that each phase is seen by itself.
    for (const Case& c : cases)
    {
        input->Handle(c.event);
        ui.Frames(1);
        ASSERT_EQ(in.touchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).fingerId, 0);
        EXPECT_EQ(in.GetTouch(0).phase, c.phase);
        EXPECT_EQ(in.GetTouch(0).position, c.at);
    }
    // The ended touch lasts for one frame and is gone in the next.
    ui.Frames(1);
    EXPECT_EQ(in.touchCount(), 0);
}

TEST_F(WindowInputTest, HeldInputLetsOnlyAnEarlierPressEndAndTheWindowEventsThrough)
{
    Engine::Input& in = Engine::Input::For(ui.world);
    Engine::Application& app = ui.world.Service<Engine::Application>();
    // This press comes before the hold, so the touch is already under way when the input is held.
    input->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 100, 200));
    ui.Frames(1);
    input->SetHeld(true);
    // The press made before the hold is dragged and released.
    const Engine::TouchPhase phases[] = {Engine::TouchPhase::Moved, Engine::TouchPhase::Ended};
    const SDL_Event events[] = {Mouse(SDL_MOUSEMOTION, 110, 220), Mouse(SDL_MOUSEBUTTONUP, 110, 220)};
    for (int i = 0; i < 2; ++i)
    {
        input->Handle(events[i]);
        ui.Frames(1);
        ASSERT_EQ(in.touchCount(), 1);
        EXPECT_EQ(in.GetTouch(0).phase, phases[i]);
    }
    ui.Frames(1);
    // A new press, a move and a key while held reach nothing; a close does.
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    // The release at the end belongs to a press that was held back, so it must not show up as an
    // ended touch either. The touch count stays at zero after each of the four events.
    for (const SDL_Event& e : {Mouse(SDL_MOUSEBUTTONDOWN, 50, 50), Mouse(SDL_MOUSEMOTION, 60, 60), key,
                               Mouse(SDL_MOUSEBUTTONUP, 60, 60)})
    {
        input->Handle(e);
        ui.Frames(1);
        EXPECT_EQ(in.touchCount(), 0);
        EXPECT_FALSE(in.GetKeyDown(Engine::Key::Escape));
    }
    input->Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    // The quit request is visible directly after Handle, without a frame in between.
    EXPECT_TRUE(app.QuitRequested());
    // Released, presses count again.
    input->SetHeld(false);
    // The press swallowed during the hold leaves nothing behind: this one starts a fresh touch in
    // the Began phase.
    input->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 50, 50));
    ui.Frames(1);
    ASSERT_EQ(in.touchCount(), 1);
    EXPECT_EQ(in.GetTouch(0).phase, Engine::TouchPhase::Began);
}

TEST_F(WindowInputTest, KeysFocusMinimiseAndClose)
{
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    input->Handle(key);
    ui.Frames(1);
    EXPECT_TRUE(Engine::Input::For(ui.world).GetKeyDown(Engine::Key::Escape));

    Engine::Application& app = ui.world.Service<Engine::Application>();
    // Empties whatever is already pending, so the list compared below comes from these events
    // alone.
    app.TakePending();
    // Five events give four notifications: the second minimise changes nothing, because the
    // application is already paused. Focus and pause are kept apart and reported in the order they
    // arrive.
    for (Uint8 e : {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED,
                    SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED})
        input->Handle(WindowEvent(e));
    using N = Engine::AppNotification;
    EXPECT_EQ(app.TakePending(),
              (std::vector<N>{{N::Focus, false}, {N::Pause, true}, {N::Pause, false}, {N::Focus, true}}));
    EXPECT_FALSE(app.QuitRequested());
    input->Handle(WindowEvent(SDL_WINDOWEVENT_CLOSE));
    EXPECT_TRUE(app.QuitRequested());
}

TEST_F(WindowInputTest, GuiOverlayIsDrawnOverTheCanvases)
{
    // No canvas content is added, so what the painter leaves outside the GUI panel is the clear
    // colour.
    Engine::WindowPainter painter(ui.world, *window, TOKIS_CONTENT_DIR);
    Engine::ImGuiLayer::For(ui.world).Add(Engine::Handle<Engine::Component>(ui.canvas),
                                          []
                                          {
                                              // The panel spans 200 to 600 by 200 to 500 in GUI
                                              // pixels, which is 100 to 300 by 100 to 250 in the
                                              // window. Window point (200, 200) is therefore
                                              // inside it and (50, 50) outside.
                                              ImGui::SetNextWindowPos({200, 200});
                                              ImGui::SetNextWindowSize({400, 300});
                                              // Full opacity, so the panel's background hides the
                                              // clear colour completely at the pixel read.
                                              ImGui::SetNextWindowBgAlpha(1);
                                              ImGui::Begin("Debug");
                                              ImGui::Text("frame");
                                              ImGui::End();
                                          });
    // The world's frame comes before the draw, which paints the state that the frame left.
    ui.Frames(1);
    painter.Draw();
    // GUI pixels from the top-left corner, the window half the screen's size.
    EXPECT_NE(window->ReadPixel(200, 200), Engine::WindowPainter::kClearColor);
    EXPECT_EQ(window->ReadPixel(50, 50), Engine::WindowPainter::kClearColor);
}

} // namespace
