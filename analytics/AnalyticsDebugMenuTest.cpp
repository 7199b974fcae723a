/*
 * Drives the debug menu through simulated mouse input and checks when the tap gesture opens the
 * panel, when it must not, and what the open panel shows. Overlay builds the world and turns taps,
 * holds and pauses into mouse events followed by frames, since the menu sees input only when a
 * frame runs. The taps are taken from the menu's own pattern, so the tests follow it if it
 * changes.
 */
#include "analytics/AnalyticsDebugMenu.h"

#include "analytics/testing/AnalyticsRig.h"
#include "engine/input/Input.h"
#include "engine/ui/Screen.h"
#include "sdk/max/MaxSdk.h"

#include <gtest/gtest.h>

namespace
{

using Norvale::Analytics::Testing::AnalyticsRig;

// A world with the overlay on a 1080 x 1920 screen, driven through the engine's mouse input.
struct Overlay : AnalyticsRig
{
    Overlay()
    {
        // The frame after creation lets the menu start and look up its input before the first
        // press.
        menu = sdk.world.CreateObject("Debug")->AddComponent<AnalyticsDebugMenu>();
        sdk.Frames(1);
    }
    Engine::Input& input() { return Engine::Input::For(sdk.world); }
    // On the 1080 wide screen 200 and 900 lie well inside their halves, away from the border at
    // 540.
    static Engine::Vec2 Side(bool left) { return {left ? 200.0f : 900.0f, 960.0f}; }
    void Press(bool left)
    {
        input().source().MouseDown(0, Side(left));
        sdk.Frames(1);
    }
    void Release(bool left)
    {
        input().source().MouseUp(0, Side(left));
        sdk.Frames(1);
    }
    // A tap takes two frames, 1/32 s, far below the 0.5 s allowed between taps.
    void Tap(bool left)
    {
        Press(left);
        Release(left);
    }
    // Every tap of the pattern, the last one pressed and left held.
    void PatternHeld()
    {
        const auto& pattern = AnalyticsDebugMenu::ShareDebugLogInputPattern;
        for (std::size_t i = 0; i + 1 < pattern.size(); ++i)
            Tap(pattern[i]);
        Press(pattern.back());
    }
    // Frames last 1/64 s and the count is cut to a whole number: 2.9 s gives 185 frames, about
    // 2.89 s.
    void Seconds(double s) { sdk.Frames(static_cast<int>(s * 64)); }

    AnalyticsDebugMenu* menu = nullptr;
};

TEST(AnalyticsDebugMenuGesture, ThePatternWithItsLastTapHeldOverThreeSecondsOpensThePanel)
{
    Overlay o;
    o.PatternHeld();
    // An index equal to the pattern's size is the hold stage, not yet an open panel.
    EXPECT_EQ(o.menu->debugInputPatternIndex, 8);
    o.Seconds(2.9);
    EXPECT_FALSE(AnalyticsDebugMenu::showMenu);
    // Adds 12 frames to the 185 before: 197 / 64 is about 3.08 s, just past the limit.
    o.Seconds(0.2);
    EXPECT_TRUE(AnalyticsDebugMenu::showMenu);
    EXPECT_EQ(o.menu->debugInputPatternIndex, 0);
}

struct GestureCase
{
    const char* what;
    std::function<void(Overlay&)> act;
};

// Each case makes one break in the gesture and then carries on as if nothing had happened, ending
// in a hold long enough to open the panel had the break been ignored.
TEST(AnalyticsDebugMenuGesture, BrokenPatternsLeaveThePanelShut)
{
    const auto& pattern = AnalyticsDebugMenu::ShareDebugLogInputPattern;
    const GestureCase cases[] = {
        {"released before 3 s, then held again",
         [&](Overlay& o)
         {
             o.PatternHeld();
             o.Seconds(1);
             o.Release(pattern.back());
             EXPECT_EQ(o.menu->debugInputPatternIndex, 0);
             // After the reset this press can count as a first tap at most, so holding it does not
             // reach the hold stage.
             o.Press(pattern.back());
             o.Seconds(3.5);
         }},
        {"a pause over 0.5 s between two taps",
         [&](Overlay& o)
         {
             for (std::size_t i = 0; i < 4; ++i)
                 o.Tap(pattern[i]);
             // 38 frames, about 0.59 s, already exceed the gap; the remaining taps are then
             // compared from the start of the pattern.
             o.Seconds(0.6);
             EXPECT_EQ(o.menu->debugInputPatternIndex, 0);
             for (std::size_t i = 4; i + 1 < pattern.size(); ++i)
                 o.Tap(pattern[i]);
             o.Press(pattern.back());
             o.Seconds(3.5);
         }},
        {"a wrong tap in the middle",
         [&](Overlay& o)
         {
             for (std::size_t i = 0; i < 5; ++i)
                 o.Tap(pattern[i]);
             // The wrong tap only resets the index; it is not tried again as a first tap.
             o.Tap(!pattern[5]);
             EXPECT_EQ(o.menu->debugInputPatternIndex, 0);
             for (std::size_t i = 6; i + 1 < pattern.size(); ++i)
                 o.Tap(pattern[i]);
             o.Press(pattern.back());
             o.Seconds(3.5);
         }},
    };
    for (const GestureCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A new world per case, so no index or held button carries over from the one before.
        Overlay o;
        c.act(o);
        EXPECT_FALSE(AnalyticsDebugMenu::showMenu);
    }
}

TEST(AnalyticsDebugMenuPanel, ItsRowsAreReadFromTheGuiAndItsCloseButtonShutsIt)
{
    Overlay o;
    AnalyticsDebugMenu::AdvertisingID = "ad-id-1";
    AnalyticsDebugMenu::AdjustAppToken = "secret12";
    AnalyticsDebugMenu::AdjustSandbox = true;
    AnalyticsDebugMenu::AdjustAdID = "adj-7";
    AnalyticsDebugMenu::DdnaLive = true;
    o.sdk.Frames(2);
    EXPECT_TRUE(o.menu->DrawnRows().empty()); // hidden: nothing drawn
    o.PatternHeld();
    o.Seconds(3.2);
    ASSERT_TRUE(AnalyticsDebugMenu::showMenu);
    // The button must come up first, or the later click on the X would not be a new press.
    o.Release(true);
    o.sdk.Frames(2);
    // The eight characters of the token appear as eight asterisks, and values that were not set
    // leave bare labels.
    EXPECT_EQ(o.menu->DrawnRows(), (std::vector<std::string>{
                                       "Advertising ID: ad-id-1",
                                       "Adjust Token: ********",
                                       "Adjust Sandbox: True",
                                       "Adjust Ad ID: adj-7",
                                       "Max Key: ",
                                       "Max UserID: ",
                                       "Firebase: ",
                                       "DDNA ID: ",
                                       "DDNA Live: True",
                                       "Max SDK: " + MaxSdk::Version(),
                                       "Ddna SDK: 1.0.0-standin",
                                   }));
    EXPECT_EQ(o.menu->tex.pixels.size(), 1u);
    EXPECT_FLOAT_EQ(o.menu->tex.pixels[0].a, 0.98f);
    // "X" sits at (width - 60, 25) in GUI pixels, 40 wide: its centre in screen pixels (y up).
    const Engine::Vec2 x{1080 - 40, 1920 - 45};
    o.input().source().MouseMove(x);
    o.input().source().MouseDown(0, x);
    o.sdk.Frames(1);
    // The GUI button answers when the mouse is released over it, so press and release need frames
    // of their own.
    o.input().source().MouseUp(0, x);
    o.sdk.Frames(3);
    EXPECT_FALSE(AnalyticsDebugMenu::showMenu);
    o.sdk.Frames(1);
    EXPECT_TRUE(o.menu->DrawnRows().empty());
}

TEST(AnalyticsDebugMenuPanel, AnIdleFrameTestsThePointerOnlyAndEveryInstanceShowsThePanel)
{
    Overlay o;
    // The flag is set once, without the gesture, and both menus must draw their own copy of the 11
    // rows.
    auto* second = o.sdk.world.CreateObject("Debug2")->AddComponent<AnalyticsDebugMenu>();
    AnalyticsDebugMenu::showMenu = true;
    o.sdk.Frames(2);
    EXPECT_EQ(o.menu->DrawnRows().size(), 11u);
    EXPECT_EQ(second->DrawnRows().size(), 11u);
}

} // namespace
