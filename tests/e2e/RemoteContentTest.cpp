// The downloadable content that the build packs (scripts/pack-content) read through the content
// service as the game reads it: every label downloads, the downloaded progression asset keeps the
// installed one's acts, parts, ids and order, and every downloadable part's scene builds in the
// game's application context.

#include "engine/content/CatalogContentService.h"
#include "engine/content/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/di/ApplicationContext.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/platform/TestFolder.h"
#include "game/progression/ProgressionData.h"

#include <gtest/gtest.h>

namespace
{

// Holds a world whose content service reads the packed catalog from disk through a file URL.
// Members are destroyed in reverse order, so the world goes first, while the store and the data
// folder it was pointed at still exist.
struct Remote
{
    Remote()
    {
        Engine::LocalStore::Set(&store);
        world.Service<Engine::Application>().SetPersistentDataPath(data.Path());
        world.Service<Engine::Resources>().SetContentRoot(TOKIS_CONTENT_DIR);
        service().SetCatalogUrl(std::string("file://") + TOKIS_REMOTE_CONTENT_DIR + "/catalog.json");
    }
    // The store is a member of this object, so the process-wide pointer is cleared before the
    // store dies.
    ~Remote() { Engine::LocalStore::Set(nullptr); }
    Engine::CatalogContentService& service() { return *world.Service<Engine::Content>().catalogService(); }
    // Drives the world until the operation ends, at most 600 frames of 1/60 s, which is 10
    // simulated seconds. A fatal failure here leaves only this function, not the test that called
    // it.
    void Wait(const std::shared_ptr<Engine::AsyncOperation>& op)
    {
        for (int i = 0; i < 600 && !op->IsDone(); ++i)
            world.Frame(1.0 / 60);
        ASSERT_TRUE(op->IsDone());
        ASSERT_EQ(op->Status(), Engine::OperationStatus::Succeeded) << op->Error();
    }
    Engine::TestFolder data;
    Engine::MemoryLocalStore store;
    Engine::World world;
};

// Picks out just the acts, so a difference in another field, such as contentVersion, does not
// count. The ordered JSON type keeps keys in the order written, so the comparison is sensitive to
// order as well as to values.
nlohmann::ordered_json ActsOf(const Progression::ProgressionData& p)
{
    nlohmann::ordered_json j = Engine::Json::ToJson(p);
    return j["acts"];
}

TEST(RemoteContent, EveryLabelDownloadsAndTheProgressionMatchesTheInstalledOne)
{
    Remote r;
    r.Wait(r.service().InitializeAsync());
    const Engine::ContentCatalog* catalog = r.service().catalog();
    ASSERT_NE(catalog, nullptr);
    for (int act : {2, 3})
        for (const char* kind : {"UI", "Audio", "Models", "Scenes"})
        {
            // Two acts times four kinds gives eight labels, from Act2_UI to Act3_Scenes.
            std::string label = "Act" + std::to_string(act) + "_" + kind;
            SCOPED_TRACE(label);
            ASSERT_TRUE(catalog->labels.count(label));
            auto op = r.service().DownloadDependenciesAsync(label);
            r.Wait(op);
            EXPECT_GT(op->GetDownloadStatus().totalBytes, 0u);
        }
    auto asset = r.service().LoadAssetAsync("ProgressionData");
    r.Wait(asset);
    auto* downloaded = asset->ResultAs<Progression::ProgressionData>();
    auto* installed = r.world.Service<Engine::Resources>().Load<Progression::ProgressionData>(
        "Progression/ProgressionData");
    ASSERT_NE(downloaded, nullptr);
    ASSERT_NE(installed, nullptr);
    // Two distinct objects show that the load did not simply hand back the installed asset, which
    // would make the comparison of acts pass trivially.
    EXPECT_NE(downloaded, installed);
    EXPECT_EQ(ActsOf(*downloaded), ActsOf(*installed));
    EXPECT_EQ(downloaded->contentVersion, "downloaded");
}

TEST(RemoteContent, EveryDownloadablePartSceneLoadsInTheApplicationContext)
{
    Remote r;
    std::string error;
    // The context is started before any scene is loaded, since the part scenes are to be built
    // inside it.
    ASSERT_TRUE(Engine::DI::StartApplicationContext(r.world, "Context/ApplicationContext.template", error))
        << error;
    r.Wait(r.service().InitializeAsync());
    ASSERT_EQ(r.service().catalog()->scenes.size(), 11u); // parts 7-13 and 15-18
    for (const auto& [address, where] : r.service().catalog()->scenes)
    {
        SCOPED_TRACE(address);
        auto op = r.service().LoadSceneAsync(address);
        r.Wait(op);
        // The scene is named after its file: the stem drops both the folders and the extension of
        // the address.
        EXPECT_EQ(r.world.activeScene()->name(), std::filesystem::path(address).stem().string());
    }
}

} // namespace
