/*
 * Takes a SceneObjectPoolConstructor from empty settings to a disposed pool in a small scene,
 * checking child order, the number of new copies and the effect of the pool's callbacks.
 */
#include "utility/objects/PoolConstructors.h"

#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>

namespace Norvale::Objects
{
namespace
{

TEST(PoolConstructors, CopiesGoBeforeThePersistentLastSiblings)
{
    // The pool's factory holds a reference to this world, so the world is declared first and
    // outlives the pool.
    Engine::World world;
    Engine::Testing::TestContent content(world);
    content.Write("Templates/Card.template", R"({"objects": [{"id": 1, "name": "Card", "components": []}]})");
    Engine::GameObject* parent = world.CreateObject("Grid");
    Engine::GameObject* a = world.CreateObject("A", parent);
    Engine::GameObject* b = world.CreateObject("B", parent);

    SceneObjectPoolConstructor settings;
    EXPECT_FALSE(settings.IsValid());
    settings.templateAsset = Engine::AssetRef<Engine::TemplateAsset>(
        content.resources().LoadFile<Engine::TemplateAsset>("Templates/Card.template"));
    settings.parent = Engine::Handle<Engine::GameObject>(parent);
    settings.poolSizeLimit = 3;
    settings.persistentLastSiblings = {Engine::Handle<Engine::GameObject>(a),
                                       Engine::Handle<Engine::GameObject>(b)};
    ASSERT_TRUE(settings.IsValid());
    int instantiated = 0;
    auto pool = settings.CreatePool(world, [&](Engine::GameObject*) { ++instantiated; });
    Engine::GameObject *first, *second;
    ASSERT_TRUE(pool->GetNextItem(first));
    ASSERT_TRUE(pool->GetNextItem(second));
    EXPECT_EQ(instantiated, 2);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < parent->childCount(); ++i)
        names.push_back(parent->child(i)->name());
    // After each copy A and then B move to the end, so the second round again finishes with A, B
    // behind both cards.
    EXPECT_EQ(names, (std::vector<std::string>{"Card", "Card", "A", "B"}));
    pool->ReturnItem(first);
    EXPECT_FALSE(first->activeSelf());
    // The returned object is the only spare, so it comes back and no third copy is made.
    pool->GetNextItem(first);
    EXPECT_TRUE(first->activeSelf());
    pool->Dispose();
    EXPECT_TRUE(first->IsDestroyMarked());
}

} // namespace
} // namespace Norvale::Objects
