/*
 * Checks Image in a scene with one 50 x 50 sprite registered: sizing from the table, the clamp on
 * the fill amount, drawing and hits with the aspect kept, and alpha through IAlphaTarget. The
 * fixture builds the scene afresh for each test, and a test names a sprite itself where it needs
 * one. The image's 2:1 shape against a square sprite is what makes the kept aspect show.
 */
#include "engine/ui/Image.h"

#include "engine/core/Log.h"
#include "engine/ui/SpriteTable.h"
#include "engine/ui/UiTestScene.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

class ImageTest : public ::testing::Test
{
protected:
    ImageTest()
    {
        // The alpha is 1 everywhere, so with a threshold of 0.5 a miss can come only from the
        // drawn rectangle.
        SpriteTable::For(scene.world).Add("square", {{50, 50}, [](Vec2) { return 1.0f; }});
        image = scene.AddImage("image", nullptr, {100, 100, 200, 100});
    }
    Testing::UiTestScene scene;
    Image* image = nullptr;
};

TEST_F(ImageTest, NativeSizeFromTheSpriteTable)
{
    image->SetSprite("square");
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->sizeDelta(), (Vec2{50, 50}));
    EXPECT_EQ(image->rectTransform()->size(), (Vec2{50, 50}));
    Vec2 preferred;
    ASSERT_TRUE(image->PreferredSize(preferred));
    EXPECT_EQ(preferred, (Vec2{50, 50}));
}

TEST_F(ImageTest, NativeSizeOfAnUnknownSpriteWarnsAndKeepsTheSize)
{
    image->SetSprite("missing");
    LogCapture log;
    image->SetNativeSize();
    EXPECT_EQ(image->rectTransform()->size(), (Vec2{200, 100}));
    EXPECT_TRUE(log.Contains(LogKind::Warning, "'missing'"));
    Vec2 preferred;
    EXPECT_FALSE(image->PreferredSize(preferred));
}

TEST_F(ImageTest, FillAmountStaysWithinZeroAndOne)
{
    image->SetType(ImageType::Filled);
    image->SetFillMethod(FillMethod::Radial360);
    image->SetFillAmount(1.5f);
    EXPECT_EQ(image->fillAmount(), 1.0f);
    image->SetFillAmount(-0.5f);
    EXPECT_EQ(image->fillAmount(), 0.0f);
    image->SetFillAmount(0.25f);
    EXPECT_EQ(image->fillAmount(), 0.25f);
}

TEST_F(ImageTest, KeptAspectDrawsAndHitsOnlyTheSpritesPart)
{
    image->SetSprite("square");
    image->SetPreserveAspect(true);
    // 200 x 100 with a square sprite: 100 x 100, placed by the pivot (lower-left here).
    EXPECT_EQ(image->DrawnRect(), (Rect{100, 100, 100, 100}));
    image->rectTransform()->SetPivot({0.5f, 0.5f});
    // Read after the pivot change, so the expected values hold wherever that put the rectangle.
    Rect r = image->rectTransform()->worldRect();
    EXPECT_EQ(image->DrawnRect(), (Rect{r.x + 50, r.y, 100, 100}));

    image->SetAlphaHitTestMinimumThreshold(0.5f);
    // The sprite spans r.x + 50 to r.x + 150: 100 falls inside it, 10 beside it.
    EXPECT_TRUE(image->IsRaycastLocationValid({r.x + 100, r.y + 50}));
    EXPECT_FALSE(image->IsRaycastLocationValid({r.x + 10, r.y + 50})) << "beside the drawn sprite";
    // At 0 the hit test returns true before it looks at the drawn rectangle.
    image->SetAlphaHitTestMinimumThreshold(0);
    EXPECT_TRUE(image->IsRaycastLocationValid({r.x + 10, r.y + 50}));
}

TEST_F(ImageTest, ColourAlphaIsTheAlphaTarget)
{
    image->SetColor({1, 0, 0, 1});
    IAlphaTarget& target = *image;
    target.SetAlpha(0.5f);
    EXPECT_EQ(image->color(), (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(target.GetAlpha(), 0.5f);
}

} // namespace
