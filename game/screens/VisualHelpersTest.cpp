// The three small visual components of the screens.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/testing/FrameTrace.h"
#include "engine/ui/Image.h"
#include "game/screens/ChangeMaterialWhenEnabled.h"
#include "game/screens/IgnoreTransparency.h"
#include "game/screens/ScrollTex.h"

#include <gtest/gtest.h>

namespace
{

using Engine::Testing::kFrame;

// Runs all three components in one world: two share the object "Look", the third sits on its own
// object and acts on the first one's renderer.
TEST(VisualHelpers, OpaqueClicksMaterialSwapsAndTextureScroll)
{
    Engine::World world;
    Engine::GameObject* o = world.CreateObject("Look");
    auto* image = o->AddComponent<Engine::Image>();
    o->AddComponent<GameUI::IgnoreTransparency>();
    auto* renderer = o->AddComponent<Engine::SpriteRenderer>();
    auto material = std::make_shared<Engine::Material>();
    renderer->SetSharedMaterial(material);
    auto* scroll = o->AddComponent<GameUI::ScrollTex>();
    // ScrollX keeps its default of 0.5, so the different speeds would show up swapped axes.
    scroll->ScrollY = 0.25f;
    for (int i = 0; i < 64; ++i)
        world.Frame(kFrame);
    EXPECT_FLOAT_EQ(image->alphaHitTestMinimumThreshold(), 1.0f);
    const Engine::Vec2 offset = renderer->material()->mainTextureOffset();
    // Both tolerances allow the same slack in time: 0.02 / 0.5 and 0.01 / 0.25 are each 0.04
    // seconds.
    EXPECT_NEAR(offset.x, 0.5f * world.clock().time(), 0.02);
    EXPECT_NEAR(offset.y, 0.25f * world.clock().time(), 0.01);

    Engine::GameObject* swapper = world.CreateObject("Swapper");
    // Inactive while its fields are filled in, so that the swap happens at SetActive(true) with
    // the material and target already set.
    swapper->SetActive(false);
    auto* change = swapper->AddComponent<GameUI::ChangeMaterialWhenEnabled>();
    auto other = std::make_shared<Engine::Material>();
    // The reference is made from a raw pointer; `other` keeps the material alive for the rest of
    // the test.
    change->newMaterial = Engine::AssetRef<Engine::Material>(other.get());
    change->targetObject = renderer;
    Engine::LogCapture log;
    swapper->SetActive(true);
    EXPECT_EQ(renderer->sharedMaterial().get(), other.get());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Info, "material changed"));
    world.Quit();
}

} // namespace
