/*
 * Exercises scroll positions on a view whose content is wider but equally high, so 1150 is hidden
 * horizontally and nothing vertically. Tests move the content through the scroll rect or directly,
 * then compare the anchored position with the normalised one.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/core/Log.h"
#include "engine/ui/UiTestScene.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

// A 400 x 400 view at (100, 100) over content 1550 wide and 400 high.
class ScrollRectTest : public ::testing::Test
{
protected:
    ScrollRectTest()
    {
        RectTransform* view = scene.AddRect("view", nullptr, {100, 100, 400, 400});
        // Placed from the view's lower-left corner, so an anchored position of 0 lines up the left
        // and bottom edges.
        content = scene.AddRect("content", &view->gameObject(), {0, 0, 1550, 400});
        scroll = view->gameObject().AddComponent<ScrollRect>();
        scroll->SetContent(content);
    }
    Testing::UiTestScene scene;
    RectTransform* content = nullptr;
    ScrollRect* scroll = nullptr;
};

TEST_F(ScrollRectTest, HorizontalPositionMovesTheContent)
{
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
    scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_FLOAT_EQ(content->anchoredPosition().x, -1150);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 1);
    scroll->SetHorizontalNormalizedPosition(4.0f / 19);
    EXPECT_NEAR(content->anchoredPosition().x, -1150 * 4.0f / 19, 1e-3);
    EXPECT_NEAR(scroll->horizontalNormalizedPosition(), 4.0f / 19, 1e-6);
}

TEST_F(ScrollRectTest, ContentNoLargerThanTheViewReadsAtAnEnd)
{
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0);
    // Both heights are 400, so nothing is hidden; the content's bottom edge now lies at 90, below
    // the view's at 100, which reads as 1.
    content->SetAnchoredPosition({0, -10});
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
}

TEST_F(ScrollRectTest, VerticalPositionWithTallContent)
{
    content->SetSizeDelta({400, 1000});
    content->SetAnchoredPosition({0, -600}); // top edges together: the top end, 1
    EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 1);
    // 600 is hidden and the content's bottom is at -500, so the shift is 100 - 0 + 500 = 600,
    // taking y from -600 to 0.
    scroll->SetVerticalNormalizedPosition(0);
    EXPECT_FLOAT_EQ(content->anchoredPosition().y, 0);
}

TEST_F(ScrollRectTest, NoContentWarns)
{
    scroll->SetContent(nullptr);
    LogCapture log;
    // The setter warns when content is missing; the getter below just gives 0.
    scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_EQ(log.Count(LogKind::Warning), 1);
    EXPECT_FLOAT_EQ(scroll->horizontalNormalizedPosition(), 0);
}

} // namespace
