/*
 * Looks up RectTransform and Canvas through both searches on a table of game objects and requires
 * the same pointer from each. The objects are built first, in one test scene's world, and the
 * checks after the loop pin a few results outright, since agreement alone would also hold if both
 * searches failed alike.
 */
#include "engine/ui/FinalComponent.h"

#include "engine/ui/UiTestScene.h"

#include <gtest/gtest.h>

using namespace Engine;

namespace
{

// The id compare against the general lookup, on objects whose components come in different
// orders, with dead ones among them.
TEST(FinalComponent, FindsWhatTheGeneralLookupFinds)
{
    Testing::UiTestScene scene;
    World& world = scene.world;
    struct Case
    {
        const char* name;
        GameObject* object;
    };
    GameObject* none = world.CreateObject("none");
    none->AddComponent<Image>();
    GameObject* first = world.CreateObject("first");
    first->AddComponent<RectTransform>();
    first->AddComponent<Canvas>();
    GameObject* later = world.CreateObject("later");
    later->AddComponent<Image>();
    later->AddComponent<Canvas>();
    later->AddComponent<RectTransform>();
    GameObject* deadFirst = world.CreateObject("dead first");
    // The destroyed pair is added ahead of the live one, so a search that stopped at the first
    // matching id without asking IsDead could return a dead component.
    world.Destroy(deadFirst->AddComponent<RectTransform>());
    world.Destroy(deadFirst->AddComponent<Canvas>());
    deadFirst->AddComponent<RectTransform>();
    deadFirst->AddComponent<Canvas>();
    GameObject* onlyDead = world.CreateObject("only dead");
    world.Destroy(onlyDead->AddComponent<RectTransform>());
    world.Destroy(onlyDead->AddComponent<Canvas>());
    for (const Case& c :
         {Case{"none", none}, Case{"first", first}, Case{"later", later}, Case{"dead first", deadFirst},
          Case{"only dead", onlyDead}, Case{"the test scene's canvas", scene.canvasObject}})
    {
        // Names the object in a failure, which would otherwise show only two pointers. After the
        // first round both type ids are stored, so later rounds take the path that skips
        // FinalComponentFirst.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FinalComponentOf<RectTransform>(*c.object), c.object->GetComponent<RectTransform>());
        EXPECT_EQ(FinalComponentOf<Canvas>(*c.object), c.object->GetComponent<Canvas>());
    }
    EXPECT_EQ(FinalComponentOf<RectTransform>(*none), nullptr);
    EXPECT_NE(FinalComponentOf<RectTransform>(*deadFirst), nullptr);
    EXPECT_EQ(FinalComponentOf<Canvas>(*onlyDead), nullptr);
}

} // namespace
