/*
 * Checks when renderers share a material and when they part, using sprite renderers as the
 * concrete type, then the defaults of unset material properties and the alpha interface of the
 * sprite renderer. The sharing tests use a fixture in which both renderers start on the same
 * material, so an edit seen through one and not the other shows a copy was made.
 */
#include "engine/render/Renderer.h"

#include "engine/core/World.h"
#include "engine/render/Material.h"
#include "engine/render/SpriteRenderer.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

// Two renderers sharing one material asset.
class RendererMaterials : public testing::Test
{
protected:
    // Members are initialised before this body runs, so the world and the material already exist
    // here.
    RendererMaterials()
    {
        shared->SetFloat("_Glow", 0.5f);
        a = world.CreateObject("a")->AddComponent<SpriteRenderer>();
        b = world.CreateObject("b")->AddComponent<SpriteRenderer>();
        a->SetSharedMaterial(shared);
        b->SetSharedMaterial(shared);
    }
    World world;
    std::shared_ptr<Material> shared = std::make_shared<Material>("Particles", "Standard");
    SpriteRenderer* a;
    SpriteRenderer* b;
};

TEST_F(RendererMaterials, FirstAccessCopiesForThisRendererOnly)
{
    std::shared_ptr<Material> own = a->material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->name(), "Particles (Instance)");
    EXPECT_EQ(own->shaderName(), "Standard");
    // The property set in the fixture came along with the copy.
    EXPECT_EQ(own->GetFloat("_Glow"), 0.5f);
    EXPECT_EQ(a->sharedMaterial(), own); // the copy replaced the shared one on this renderer
    EXPECT_EQ(a->material(), own);       // and is not copied again
    EXPECT_TRUE(a->hasOwnMaterial());

    // Edits to the copy must leave the shared material, and so renderer b, as they were.
    own->SetShaderName("Uber");
    own->SetFloat("_Glow", 2);
    EXPECT_EQ(shared->shaderName(), "Standard");
    EXPECT_EQ(shared->GetFloat("_Glow"), 0.5f);
    EXPECT_EQ(b->sharedMaterial(), shared);
    EXPECT_FALSE(b->hasOwnMaterial());
}

TEST_F(RendererMaterials, SharedEditsReachEveryRendererStillSharing)
{
    // Goes through sharedMaterial(), which never copies; material() here would have split a from
    // b.
    a->sharedMaterial()->SetColor(Color{1, 0, 0, 1});
    EXPECT_EQ(b->sharedMaterial()->color(), (Color{1, 0, 0, 1}));
}

TEST_F(RendererMaterials, SettingASharedMaterialAgainCopiesAgain)
{
    auto first = a->material();
    a->SetSharedMaterial(shared);
    auto second = a->material();
    // The first copy is still held by this test, so the two addresses can be compared: the
    // renderer made a new copy instead of taking up the old one.
    EXPECT_NE(second, first);
    EXPECT_NE(second, shared);
}

TEST_F(RendererMaterials, SetMaterialIsTheRenderersOwnWithNoCopy)
{
    auto loaded = std::make_shared<Material>("Loaded");
    a->SetMaterial(loaded);
    EXPECT_EQ(a->material(), loaded);
    // No "(Instance)" suffix, as the material was taken over and not copied.
    EXPECT_EQ(a->material()->name(), "Loaded");
    // Null also ends ownership, so the next material() call has nothing to copy and answers null.
    a->SetMaterial(nullptr);
    EXPECT_EQ(a->material(), nullptr);
    EXPECT_EQ(a->sharedMaterial(), nullptr);
}

TEST(Material, UnsetPropertiesReadAsDefaults)
{
    Material m("m");
    EXPECT_EQ(m.GetFloat("_X"), 0);
    EXPECT_EQ(m.color(), Color{});
    EXPECT_EQ(m.mainTextureOffset(), Vec2{});
    // The reads above did not create the property.
    EXPECT_FALSE(m.HasProperty("_MainTex"));
    m.SetMainTextureOffset({0.25f, -1});
    m.SetMainTextureOffset({0.5f, -1}); // scrolling overwrites
    EXPECT_EQ(m.GetTextureOffset("_MainTex"), (Vec2{0.5f, -1}));
    EXPECT_TRUE(m.HasProperty("_MainTex"));
}

TEST(SpriteRendererAlpha, DrivesTheColourAlpha)
{
    World world;
    auto* sprite = world.CreateObject("s")->AddComponent<SpriteRenderer>();
    sprite->color = {0.2f, 0.4f, 0.6f, 1};
    // Called through the interface, as an animation that knows nothing of sprites would do.
    IAlphaTarget& target = *sprite;
    target.SetAlpha(0.25f);
    EXPECT_EQ(sprite->color, (Color{0.2f, 0.4f, 0.6f, 0.25f}));
    EXPECT_EQ(target.GetAlpha(), 0.25f);
}

} // namespace
