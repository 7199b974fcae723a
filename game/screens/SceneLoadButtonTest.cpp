// The buttons that open a screen or a part, clicked in the menu of the flow world.

#include "game/screens/SceneLoadButton.h"

#include "engine/ui/Button.h"
#include "game/core/FlowFixture.h"
#include "game/progression/PlayerAccount.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/AirportButton.h"
#include "game/screens/LoadCurrentPartButton.h"
#include "game/screens/LoadLevelSelectionButton.h"
#include "game/screens/LoadMainMenuButton.h"
#include "game/screens/LoadSkinStoreButton.h"

#include <functional>
#include <gtest/gtest.h>

using namespace FlowTest;

namespace
{

// Builds a clickable button of type T on a new object and hands it the scene manager. T's own
// `button` pointer is not set here, so T has to find the Engine::Button on its object by itself.
template <class T> T* MakeButton(FlowWorld& w, GameUI::GameSceneManager* scenes)
{
    Engine::GameObject* o = w.world.CreateObject("Button");
    o->AddComponent<Engine::Button>();
    T* button = o->AddComponent<T>();
    // The button classes name their manager field differently, so the field is picked at compile
    // time: `sceneManager` where T has one, else `gameSceneManager`. A T with neither does not
    // compile.
    if constexpr (requires { button->sceneManager; })
        button->sceneManager = scenes;
    else
        button->gameSceneManager = scenes;
    return button;
}

// Opens each screen from the menu and then returns to the menu, so both directions are checked.
TEST(SceneLoadButtons, EachOpensItsScreen)
{
    struct Case
    {
        const char* scene;
        std::function<GameUI::ButtonBase*(FlowWorld&)> make;
    };
    const Case cases[] = {
        {"SC_LevelSelection",
         [](FlowWorld& w) { return MakeButton<GameUI::LoadLevelSelectionButton>(w, w.gameScenes); }},
        {"SC_SkinStore",
         [](FlowWorld& w) { return MakeButton<GameUI::LoadSkinStoreButton>(w, w.gameScenes); }},
        {"SC_Airport", [](FlowWorld& w) { return MakeButton<GameUI::AirportButton>(w, w.gameScenes); }},
    };
    // Each case gets a world of its own, so a scene left open by one cannot make the next pass.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.scene);
        FlowWorld w;
        w.Start();
        GameUI::ButtonBase* button = c.make(w);
        // Frames run between making the button and clicking it, so the click reaches a component
        // that has been through a frame.
        w.RunTo(w.Next() + 1);
        button->button->onClick.Raise();
        w.RunTo(w.Next() + 2);
        EXPECT_EQ(w.ActiveScene(), c.scene);
        // The return button is made only now, after the scene change, so it belongs to the world
        // as the new screen left it.
        auto* back = MakeButton<GameUI::LoadMainMenuButton>(w, w.gameScenes);
        w.RunTo(w.Next() + 1);
        back->button->onClick.Raise();
        w.RunTo(w.Next() + 2);
        EXPECT_EQ(w.ActiveScene(), "SC_MainMenu");
    }
}

// After a win has made the next part current, the button opens that part at its first puzzle.
TEST(SceneLoadButtons, LoadCurrentPartOpensThePartTheWinMadeCurrentAtPuzzleZero)
{
    FlowWorld w;
    w.Start();
    w.progression->SetCurrentPart(w.Part(4)); // what a win of part 3 leaves
    auto* button = MakeButton<GameUI::LoadCurrentPartButton>(w, w.gameScenes);
    // MakeButton sets only the scene manager; this button also needs the progression to know which
    // part is current.
    button->progressionManager = w.progression;
    w.RunTo(w.Next() + 1);
    button->button->onClick.Raise();
    // A part gets 90 frames to open, where the plain screens above get 2.
    w.RunTo(w.Next() + 90);
    EXPECT_EQ(w.ActiveScene(), w.partScenes[4]);
    // Stops the test here when there is no probe, since the next checks read through it.
    ASSERT_NE(w.Probe(), nullptr);
    EXPECT_EQ(w.Probe()->part, &w.Part(4));
    EXPECT_EQ(w.Probe()->startingPuzzle, 0);
}

} // namespace
