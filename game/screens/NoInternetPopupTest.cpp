#include "game/screens/NoInternetPopup.h"

#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "game/core/FlowFixture.h"

#include <gtest/gtest.h>

using namespace FlowTest;

namespace
{

class Shows : public Engine::Component
{
public:
    int count = 0;
    void OnEnable() override { ++count; }
};

// The pop-up of the flow world given its authored look: a canvas, a message and a close button
// that deactivates the pop-up's object.
class NoInternetPopupTest : public ::testing::Test
{
protected:
    NoInternetPopupTest()
    {
        w.Start();
        w.popupObject->AddComponent<Engine::Canvas>();
        shows = w.popupObject->AddComponent<Shows>();
        w.world.CreateObject("Message", w.popupObject)
            ->AddComponent<Engine::Text>()
            ->SetText("No internet connection");
        close = w.world.CreateObject("Close", w.popupObject)->AddComponent<Engine::Button>();
        close->onClick.Add([this] { w.popupObject->SetActive(false); });
    }

    Engine::LogCapture log;
    FlowWorld w;
    Shows* shows = nullptr;
    Engine::Button* close = nullptr;
};

// Two offline loads of downloadable parts in a row: one showing, nothing queued; each load goes on,
// the time scale is untouched and the loading screen still comes and goes.
TEST_F(NoInternetPopupTest, OfflineRequestsInARowShowItOnceAndBlockNothing)
{
    w.SetOffline(true);
    int callbacks = 0;
    w.contentManager->LoadScene(9, [&] { ++callbacks; });
    w.contentManager->LoadScene(10, [&] { ++callbacks; });
    EXPECT_EQ(shows->count, 1);
    w.RunTo(w.world.frameCount() + 2);
    EXPECT_EQ(callbacks, 2); // the earlier load was dropped for the later: it failed, and still called back
    EXPECT_EQ(w.ActiveScene(), "SC_Act2_Part11");
    EXPECT_EQ(shows->count, 1);
    EXPECT_EQ(w.world.clock().timeScale(), 1.0f);

    w.gameScenes->LoadPart(w.Part(12), 0);
    w.RunTo(w.world.frameCount() + 80);
    EXPECT_EQ(w.ActiveScene(), "SC_Act2_Part13");
    EXPECT_FALSE(w.screenObject->activeSelf());
    EXPECT_EQ(shows->count, 1);
    EXPECT_EQ(w.world.clock().frameTimeScale(), 1.0f);
}

TEST_F(NoInternetPopupTest, OnlyItsCloseControlHidesItAndAShownPopUpShowsAgain)
{
    w.popup->Show();
    w.popup->Show();
    EXPECT_EQ(shows->count, 1);
    close->onClick.Raise();
    EXPECT_FALSE(w.popupObject->activeSelf());
    w.popup->Show();
    EXPECT_EQ(shows->count, 2);
}

} // namespace
