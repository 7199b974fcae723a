/*
 * Drives the asset singleton base through four small settings classes, one for each way an asset
 * can be described: copied, shared, defaulted and not described at all. The fixture writes asset
 * files into a test content folder. `Instance` reaches that folder through the current world, and
 * the log capture shows which path it took. The cache is a static of each class and so outlives a
 * single test, while the world and its assets are made anew. Each test therefore prepares its
 * files before its first `Instance` call.
 */
#include "utility/singleton/AssetSingleton.h"

#include "engine/core/Log.h"
#include "engine/data/AssetTypeRegistry.h"
#include "engine/data/ContentChecker.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>

namespace Norvale::Singleton
{
namespace
{

// Takes the copying path: `Instance` loads the asset and caches an instantiated copy of it.
class CopiedSettings : public AssetSingleton<CopiedSettings>
{
public:
    static AssetSingletonAttribute Descriptor()
    {
        AssetSingletonAttribute d("Tests/CopiedSettings");
        d.DuplicateAsset = true;
        return d;
    }
    int count = 1;
    template <class V> void Fields(V& v) { v("count", count); }
};

// Leaves both descriptor flags false, so the loaded asset itself is cached and a missing one gives
// null.
class SharedSettings : public AssetSingleton<SharedSettings>
{
public:
    static AssetSingletonAttribute Descriptor() { return AssetSingletonAttribute("Tests/SharedSettings"); }
    int count = 1;
    template <class V> void Fields(V& v) { v("count", count); }
};

// Its path has no file, so `Instance` falls through to CreateInstance. DuplicateAsset is set too
// but plays no part there, since only a loaded asset is copied.
class DefaultedSettings : public AssetSingleton<DefaultedSettings>
{
public:
    static AssetSingletonAttribute Descriptor()
    {
        AssetSingletonAttribute d("Tests/Nowhere");
        d.CreateDefaultAsset = true;
        d.DuplicateAsset = true;
        return d;
    }
    int count = 6;
    template <class V> void Fields(V& v) { v("count", count); }
};

// Without a Descriptor the concept check fails at compile time, and past the cache check
// `Instance` holds nothing but the throw.
class Undeclared : public AssetSingleton<Undeclared>
{
};

TOKIS_ASSET(CopiedSettings, "Tests.CopiedSettings");
TOKIS_ASSET(SharedSettings, "Tests.SharedSettings");
TOKIS_ASSET(DefaultedSettings, "Tests.DefaultedSettings");

struct AssetSingletonFixture : ::testing::Test
{
    // Declared before the content, which is built on it and must be destroyed first.
    Engine::World world;
    Engine::Testing::TestContent content{world};
    Engine::LogCapture log;

    void SetUp() override
    {
        // The counts 3 and 4 differ from the class default of 1, so a value read from a file can
        // be told from a freshly made object.
        content.Write("Resources/Tests/CopiedSettings.asset",
                      R"({"type": "Tests.CopiedSettings", "fields": {"count": 3}})");
        content.Write("Resources/Tests/SharedSettings.asset",
                      R"({"type": "Tests.SharedSettings", "fields": {"count": 4}})");
    }
};

TEST_F(AssetSingletonFixture, CopyOrSharedAsset)
{
    CopiedSettings* copy = CopiedSettings::Instance();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->count, 3);
    EXPECT_EQ(CopiedSettings::Instance(), copy);
    // Changing the copy to 10 must leave the loaded asset at 3, which shows that they are two
    // objects.
    copy->count = 10;
    auto* shipped = content.resources().Load<CopiedSettings>("Tests/CopiedSettings");
    EXPECT_NE(shipped, copy);
    EXPECT_EQ(shipped->count, 3);

    SharedSettings* shared = SharedSettings::Instance();
    EXPECT_EQ(shared, content.resources().Load<SharedSettings>("Tests/SharedSettings"));
    EXPECT_TRUE(SharedSettings::HasInstance());
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 0);
}

TEST_F(AssetSingletonFixture, MissingAssetWarnsOnceWithADefaultAndOnEveryCallWithout)
{
    DefaultedSettings* made = DefaultedSettings::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->count, 6);
    EXPECT_EQ(DefaultedSettings::Instance(), made);
    EXPECT_EQ(log.Texts(Engine::LogKind::Warning),
              std::vector<std::string>{
                  "No singleton asset of type 'DefaultedSettings' could be found in the resources "
                  "at 'Tests/Nowhere' to be used for the singleton base. Creating a default..."});
    log.Clear();

    // The file goes before the first `Instance` call of this test, as a cached asset would be
    // answered without looking at the file.
    std::filesystem::remove(content.root() / "Resources/Tests/SharedSettings.asset");
    EXPECT_EQ(SharedSettings::Instance(), nullptr);
    // A null result leaves the cache empty, so this call loads and warns again. That is why two
    // equal warnings are expected below.
    EXPECT_EQ(SharedSettings::Instance(), nullptr);
    EXPECT_FALSE(SharedSettings::HasInstance());
    const std::string warning =
        "No singleton asset of type 'SharedSettings' could be found in the resources at "
        "'Tests/SharedSettings' to be used for the singleton base. Add one to to use";
    EXPECT_EQ(log.Texts(Engine::LogKind::Warning), (std::vector<std::string>{warning, warning}));
}

TEST_F(AssetSingletonFixture, FileThatDoesNotReadTakesTheMissingAssetPath)
{
    // A string where the integer count belongs makes the load give null, and CreateDefaultAsset is
    // false here, so the warning is the one for a missing asset.
    content.Write("Resources/Tests/SharedSettings.asset",
                  R"({"type": "Tests.SharedSettings", "fields": {"count": "x"}})");
    EXPECT_EQ(SharedSettings::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "Add one to to use"));
}

TEST_F(AssetSingletonFixture, ContentCheckerReportsAFileThatDoesNotReadWithFileAndField)
{
    // The scene list and its empty scene give the checker a content folder whose one problem is
    // the bad field.
    content.Write("build.json", R"({"scenes": [{"name": "S", "file": "Scenes/S.scene"}]})");
    content.Write("Scenes/S.scene", R"({"objects": []})");
    content.Write("Resources/Tests/SharedSettings.asset",
                  R"({"type": "Tests.SharedSettings", "fields": {"count": "x"}})");
    Engine::ContentChecker checker(content.root());
    const Engine::ContentProblems problems = checker.Run();
    ASSERT_EQ(problems.size(), 1u) << problems.Text();
    EXPECT_EQ(problems.list()[0].Text(),
              "Resources/Tests/SharedSettings.asset, field 'count': expected integer, got string");
}

TEST_F(AssetSingletonFixture, DestroyingTheCachedAssetEmptiesTheCache)
{
    CopiedSettings* first = CopiedSettings::Instance();
    // The mark of 10 tells the two copies apart: a count of 3 after the reload can't come from the
    // destroyed one.
    first->count = 10;
    content.resources().Destroy(first);
    EXPECT_FALSE(CopiedSettings::HasInstance());
    CopiedSettings* second = CopiedSettings::Instance();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->count, 3);
}

TEST_F(AssetSingletonFixture, ClassWithoutDescriptorThrowsOnEveryCall)
{
    // Two rounds show that the first throw leaves nothing behind that would let a second call
    // pass.
    for (int call = 0; call < 2; ++call)
    {
        try
        {
            Undeclared::Instance();
            // Reached only when `Instance` returns instead of throwing.
            ADD_FAILURE();
        }
        catch (const NullReferenceError& e)
        {
            EXPECT_STREQ(e.what(),
                         "AssetSingleton type Undeclared doesn't have a AssetSingletonAttribute descriptor "
                         "attribute assigned. Add one to define how the data should be loaded");
        }
    }
}

} // namespace
} // namespace Norvale::Singleton
