/*
 * Runs the content service end to end against a small origin of three bundles, in which the scenes
 * bundle needs the models and the audio. The fixture publishes that origin on disk and serves it
 * over loopback HTTP, counting requests by path; two tests read it through a file URL instead. A
 * GameRun stands for one start of the game, so two of them on one data folder show what the cache
 * carries over. Operations finish during world frames, so a test starts one, hands it to Wait and
 * then reads its status.
 */
#include "engine/content/CatalogContentService.h"

#include "engine/content/Content.h"
#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/TextAsset.h"
#include "engine/platform/Application.h"
#include "engine/platform/TestFolder.h"
#include "engine/testing/ContentOrigin.h"
#include "engine/testing/FailingFileSystem.h"
#include "engine/testing/LoopbackServer.h"

#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <sys/wait.h>
#include <unistd.h>

namespace Engine
{
namespace
{

using namespace std::chrono_literals;

// Incompressible text, so bundles have a size worth watching.
std::string Noise(std::size_t bytes, std::uint8_t seed)
{
    // Half the count, because hex writes two characters per byte: 60000 asked for gives 30000 raw
    // bytes and 60000 characters.
    Bytes raw(bytes / 2);
    for (std::size_t i = 0; i < raw.size(); ++i)
        raw[i] = static_cast<std::uint8_t>((i * 2654435761u >> 13) ^ seed ^ (i >> 7));
    RandomBytes(raw);
    return ToHex(raw);
}

// One run of the game: a world with its data folder, content folder and content service.
struct GameRun
{
    // The default cache folder lies under the persistent data path, so that path is set before any
    // request can need it. Runs given the same data folder share the cached files but nothing held
    // in memory.
    explicit GameRun(const std::filesystem::path& data, const std::filesystem::path& contentRoot,
                     const std::string& url)
    {
        world.Service<Application>().SetPersistentDataPath(data);
        world.Service<Resources>().SetContentRoot(contentRoot);
        service().SetCatalogUrl(url);
    }
    CatalogContentService& service() { return *world.Service<Content>().catalogService(); }
    // Steps frames of 1/64 s of game time until the operation is done or ten real seconds pass, so
    // a stuck request fails instead of hanging the suite. The fatal assertion returns from this
    // function alone; the test goes on, which is why callers still check the status. Progress is
    // sampled after each frame, so the last sample shows the finished operation; one already done
    // on entry adds no samples.
    template <class Op> void Wait(const std::shared_ptr<Op>& op, std::vector<float>* progress = nullptr)
    {
        auto until = std::chrono::steady_clock::now() + 10s;
        while (!op->IsDone() && std::chrono::steady_clock::now() < until)
        {
            world.Frame(1.0 / 64);
            if (progress) progress->push_back(op->Progress());
        }
        ASSERT_TRUE(op->IsDone());
    }
    World world;
};

// GoogleTest builds a new fixture for each test, so the hit counts start empty and a drop armed in
// one test can't reach the next.
class ContentService : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to pack to more than the 16384 bytes the server sends at a time, or a dropped
        // connection would come after the whole body had gone out.
        origin.AddBundle("act2_audio", {{"Resources/Audio/Music/Turbulence.asset", Noise(60000, 1)}});
        origin.AddBundle("act2_models", {{"Resources/Timelines/Act2/Part7/Intro.txt", Noise(120000, 2)}});
        // The last argument names the bundles this one needs; a request for it brings in all
        // three.
        origin.AddBundle("act2_scenes",
                         {{"Scenes/SC_Act2_Part7.scene", R"({"objects": [{"id": 1, "name": "Seatbelt"}]})"},
                          {"Resources/Greeting.txt", "hello from act 2"}},
                         {"act2_models", "act2_audio"});
        origin.AddLabel("Act2_Scenes", {"act2_scenes"});
        origin.AddLabel("Act2_Audio", {"act2_audio"});
        // Requests name the key or address; the last argument is the path of the file inside the
        // bundle.
        origin.AddAsset("Greeting", "act2_scenes", "Resources/Greeting.txt");
        origin.AddScene("Assets/_Scenes/Act2/SC_Act2_Part7.scene", "act2_scenes",
                        "Scenes/SC_Act2_Part7.scene");
        // Comes after everything is added, so that the catalogue the server hands out lists it
        // all.
        origin.Publish();

        auto& s = server.server();
        // The capture drops the leading slash, so hits are keyed as "catalog.json" or
        // "bundles/act2_audio.bundle". A request is counted before the file is looked up, so a 404
        // counts too.
        s.Get(R"(/(.*))",
              [this](const httplib::Request& q, httplib::Response& r)
              {
                  std::string path = q.matches[1];
                  {
                      // The server answers on several threads at once.
                      std::lock_guard lock(hitsMutex);
                      ++hits[path];
                  }
                  Bytes bytes = origin.Read(path);
                  // An empty read stands for a missing file, so an origin file written with no
                  // bytes is answered with 404 as well.
                  if (bytes.empty())
                  {
                      r.status = 404;
                      return;
                  }
                  // The path is tested first, so a catalogue request leaves the flag set. The
                  // exchange then clears it in one step, so a single bundle request is dropped
                  // even when several threads answer at once.
                  bool drop = path.starts_with("bundles/") && dropNext.exchange(false);
                  // The provider runs after this handler has returned, so it holds its own copies
                  // of the bytes and the flag.
                  r.set_content_provider(
                      bytes.size(), "application/octet-stream",
                      [bytes, drop](std::size_t offset, std::size_t, httplib::DataSink& sink)
                      {
                          // The first call, at offset 0, still sends a chunk, so the client sees a
                          // body that begins and then breaks off.
                          if (drop && offset > 0) return false; // the connection goes mid-body
                          // A body of 40000 bytes goes out as 16384, 16384 and 7232, which gives
                          // the progress intermediate steps.
                          std::size_t n = std::min<std::size_t>(16384, bytes.size() - offset);
                          sink.write(reinterpret_cast<const char*>(bytes.data()) + offset, n);
                          return true;
                      });
              });
        server.Start();
    }

    // Follows the service's default cache folder under `data`; a run given another data folder
    // keeps its files elsewhere.
    std::filesystem::path Cached(const std::string& bundle)
    {
        return data / "ContentCache" / (bundle + ".bundle");
    }

    TestFolder originDir, data, contentRoot;
    // Needs originDir to be built already, so the folders stay declared above it.
    ContentOrigin origin{originDir.Path()};
    LoopbackServer server;
    std::map<std::string, int> hits;
    std::mutex hitsMutex;
    std::atomic<bool> dropNext{false};
};

TEST_F(ContentService, ALabelDownloadsWithItsDependenciesToTheFullSizeAndIsThenCached)
{
    GameRun run(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    auto op = run.service().DownloadDependenciesAsync("Act2_Scenes");
    // The call itself must not finish the operation; Wait then records at least one sample, which
    // progress.back() below relies on.
    EXPECT_FALSE(op->IsDone());
    std::vector<float> progress;
    run.Wait(op, &progress);
    ASSERT_EQ(op->Status(), OperationStatus::Succeeded) << op->Error();
    std::uint64_t total = origin.Size("act2_scenes") + origin.Size("act2_models") + origin.Size("act2_audio");
    EXPECT_EQ(op->GetDownloadStatus().totalBytes, total);
    EXPECT_EQ(op->GetDownloadStatus().downloadedBytes, total);
    EXPECT_EQ(op->GetDownloadStatus().Percent(), 1.0f);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_EQ(progress.back(), 1.0f);
    // Dependencies come before the bundle that needs them, in the order it declares them.
    EXPECT_EQ(op->Dependencies(), (std::vector<std::string>{"act2_models", "act2_audio", "act2_scenes"}));
    EXPECT_TRUE(std::filesystem::exists(Cached("act2_models")));

    // Cached and valid: not fetched again, in this run or the next.
    auto again = run.service().DownloadDependenciesAsync("Act2_Scenes");
    run.Wait(again);
    EXPECT_EQ(again->Status(), OperationStatus::Succeeded);
    // Nothing is left to fetch, so the total is zero and not the size of the cached bundles.
    EXPECT_EQ(again->GetDownloadStatus().totalBytes, 0u);
    // A new service remembers no earlier check, so it has to accept the bundles from the files on
    // disk.
    GameRun next(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    auto third = next.service().DownloadDependenciesAsync("Act2_Scenes");
    next.Wait(third);
    EXPECT_EQ(third->Status(), OperationStatus::Succeeded);
    // One fetch serves all three downloads, while the catalogue is fetched once per run: the
    // second request in the first run reuses the one in memory.
    EXPECT_EQ(hits["bundles/act2_scenes.bundle"], 1);
    EXPECT_EQ(hits["catalog.json"], 2);

    op->Release();
    EXPECT_EQ(op->Status(), OperationStatus::Succeeded); // a released operation still answers
    EXPECT_EQ(op->GetDownloadStatus().totalBytes, total);
}

TEST_F(ContentService, ACorruptedBundleIsRefusedAndNothingOfItIsKept)
{
    Bytes bad = origin.Read("bundles/act2_audio.bundle");
    // XOR with a nonzero value is certain to change the byte. The origin isn't published again, so
    // the catalogue keeps the digest of the good bundle.
    bad[bad.size() / 2] ^= 0x55; // same size, other digest
    origin.Write("bundles/act2_audio.bundle", bad);
    GameRun run(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    auto op = run.service().DownloadDependenciesAsync("Act2_Audio");
    run.Wait(op);
    EXPECT_EQ(op->Status(), OperationStatus::Failed);
    EXPECT_EQ(op->Error(), "bundle 'act2_audio' does not match its SHA-256 digest");
    EXPECT_FALSE(std::filesystem::exists(Cached("act2_audio")));
    EXPECT_FALSE(run.service().IsMounted("act2_audio"));
    EXPECT_FALSE(run.world.Service<Resources>().HasContentFile("Resources/Audio/Music/Turbulence.asset"));
}

TEST_F(ContentService, ACachedBundleALoadMountsIsReadAndCheckedOnce)
{
    {
        // The inner scope ends this run before the next starts, leaving just the cache folder
        // behind.
        GameRun online(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
        online.Wait(online.service().DownloadDependenciesAsync("Act2_Scenes"));
    }
    GameRun run(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    // Used here for its read counts, which are keyed by file name; writes are left working.
    auto files = std::make_shared<FailingFileSystem>();
    run.service().SetFileSystem(files);
    auto asset = run.service().LoadAssetAsync("Greeting");
    run.Wait(asset);
    ASSERT_EQ(asset->Status(), OperationStatus::Succeeded) << asset->Error();
    EXPECT_EQ(asset->ResultAs<TextAsset>()->text(), "hello from act 2");
    // The bytes checked on the way are the ones mounted: each bundle is read once.
    for (const char* bundle : {"act2_scenes", "act2_models", "act2_audio"})
    {
        EXPECT_EQ(files->reads[std::string(bundle) + ".bundle"], 1) << bundle;
        EXPECT_TRUE(run.service().IsMounted(bundle)) << bundle;
    }

    // A download alone checks without keeping the bytes: a load after it reads and checks the
    // bundle again, and refuses it when the file changed meanwhile.
    GameRun later(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    auto laterFiles = std::make_shared<FailingFileSystem>();
    later.service().SetFileSystem(laterFiles);
    later.Wait(later.service().DownloadDependenciesAsync("Act2_Audio"));
    EXPECT_FALSE(later.service().IsMounted("act2_audio"));
    // The temporary stream closes at the end of the statement, so the 13 characters are on disk
    // before the load starts. This run has already checked the bundle, so the load goes to
    // mounting and fails there instead of fetching it again.
    std::ofstream(Cached("act2_audio"), std::ios::binary) << "half a bundle";
    auto scene = later.service().LoadSceneAsync("Assets/_Scenes/Act2/SC_Act2_Part7.scene");
    later.Wait(scene);
    EXPECT_EQ(scene->Status(), OperationStatus::Failed);
    // The size is compared before the digest, so the message gives the 13 bytes found. The match
    // stops before the catalogue's own figure, which depends on how the noise packs.
    EXPECT_NE(scene->Error().find("bundle 'act2_audio' could not be mounted from the cache: bundle "
                                  "'act2_audio' is 13 bytes where the catalogue says"),
              std::string::npos)
        << scene->Error();
    // One read for the download's check and one for the load.
    EXPECT_EQ(laterFiles->reads["act2_audio.bundle"], 2);
    EXPECT_FALSE(later.service().IsMounted("act2_audio"));
    EXPECT_FALSE(std::filesystem::exists(Cached("act2_audio")));
}

TEST_F(ContentService, ADamagedCachedBundleIsRemovedAndFetchedAnew)
{
    GameRun first(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    first.Wait(first.service().DownloadDependenciesAsync("Act2_Audio"));
    // Unlike a change made after this run's check, the damage is met by a new run, which checks
    // the file before relying on it and can still fetch a good one.
    std::ofstream(Cached("act2_audio"), std::ios::binary) << "half a bundle";
    GameRun second(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    auto op = second.service().DownloadDependenciesAsync("Act2_Audio");
    second.Wait(op);
    EXPECT_EQ(op->Status(), OperationStatus::Succeeded) << op->Error();
    // One fetch by the first run and one after the second refused the short file.
    EXPECT_EQ(hits["bundles/act2_audio.bundle"], 2);
    EXPECT_EQ(std::filesystem::file_size(Cached("act2_audio")), origin.Size("act2_audio"));
}

TEST_F(ContentService, ADroppedConnectionFailsCleanlyAndARetrySucceeds)
{
    GameRun run(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    // Armed before the request; the catalogue still arrives whole because the server drops bundles
    // alone.
    dropNext = true;
    auto op = run.service().DownloadDependenciesAsync("Act2_Audio");
    run.Wait(op);
    EXPECT_EQ(op->Status(), OperationStatus::Failed);
    EXPECT_TRUE(op->Error().starts_with("bundle 'act2_audio' was not downloaded: ")) << op->Error();
    EXPECT_FALSE(std::filesystem::exists(Cached("act2_audio")));
    // The same service is used again: a failed fetch must not stay registered as running or
    // failed. The drop flag was cleared by the first attempt, so this body arrives whole.
    auto retry = run.service().DownloadDependenciesAsync("Act2_Audio");
    run.Wait(retry);
    EXPECT_EQ(retry->Status(), OperationStatus::Succeeded) << retry->Error();
}

TEST_F(ContentService, CachedBundlesServeAnOfflineRunAndTheRestFailsAsOffline)
{
    {
        GameRun online(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
        online.Wait(online.service().DownloadDependenciesAsync("Act2_Scenes"));
    }
    origin.Write("bundles/extra.bundle", {}); // never reached
    GameRun offline(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    // Set before the first request, so the catalogue too must come from disk. The server is still
    // up, which means the reported reachability decides and not a failed connection.
    offline.world.Service<Application>().SetReachability(NetworkReachability::NotReachable);
    // No initialise at start-up: the first request reads the catalogue kept by the last good start.
    auto asset = offline.service().LoadAssetAsync("Greeting");
    offline.Wait(asset);
    ASSERT_EQ(asset->Status(), OperationStatus::Succeeded) << asset->Error();
    ASSERT_NE(asset->ResultAs<TextAsset>(), nullptr);
    EXPECT_EQ(asset->ResultAs<TextAsset>()->text(), "hello from act 2");

    auto scene = offline.service().LoadSceneAsync("Assets/_Scenes/Act2/SC_Act2_Part7.scene");
    offline.Wait(scene);
    ASSERT_EQ(scene->Status(), OperationStatus::Succeeded) << scene->Error();
    EXPECT_EQ(offline.world.activeScene()->name(), "SC_Act2_Part7");

    // With no catalogue kept from an earlier run there is nothing to fall back on, so even
    // initialising fails.
    TestFolder emptyData;
    GameRun fresh(emptyData.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    fresh.world.Service<Application>().SetReachability(NetworkReachability::NotReachable);
    auto none = fresh.service().InitializeAsync();
    fresh.Wait(none);
    EXPECT_EQ(none->Status(), OperationStatus::Failed);
    EXPECT_TRUE(none->Error().starts_with(CatalogContentService::kOfflineError)) << none->Error();
}

TEST_F(ContentService, ASceneLoadsByAddressFetchingWhatItNeeds)
{
    // A file URL takes the same path through the service without the HTTP server.
    GameRun run(data.Path(), contentRoot.Path(), origin.FileUrl());
    auto op = run.service().LoadSceneAsync("Assets/_Scenes/Act2/SC_Act2_Part7.scene");
    run.Wait(op);
    ASSERT_EQ(op->Status(), OperationStatus::Succeeded) << op->Error();
    EXPECT_EQ(run.world.activeScene()->name(), "SC_Act2_Part7");
    EXPECT_TRUE(run.service().IsMounted("act2_models")); // a load mounts; a download alone does not

    struct Case
    {
        // Held as a function so that the request starts inside the loop, right before the check
        // that it hasn't finished yet.
        std::function<std::shared_ptr<ContentOperation>()> call;
        std::string error;
    };
    std::vector<Case> cases = {
        {[&] { return run.service().LoadSceneAsync("Assets/_Scenes/Act9/SC_Act9_Part99.scene"); },
         "the content catalogue has no scene at 'Assets/_Scenes/Act9/SC_Act9_Part99.scene'"},
        {[&] { return run.service().DownloadDependenciesAsync("Act9_UI"); },
         "the content catalogue has no label 'Act9_UI'"},
        {[&] { return run.service().LoadAssetAsync("Nothing"); },
         "the content catalogue has no asset 'Nothing'"},
        {[&] {
             // The address is a known one, so the refusal comes from the additive mode.
             return run.service().LoadSceneAsync("Assets/_Scenes/Act2/SC_Act2_Part7.scene",
                                                 LoadSceneMode::Additive);
         },
         "the scene at 'Assets/_Scenes/Act2/SC_Act2_Part7.scene' was not loaded: only single-scene, "
         "activated loads are "
         "supported"},
    };
    for (const Case& c : cases)
    {
        auto failed = c.call();
        EXPECT_FALSE(failed->IsDone()); // never inside the call
        run.Wait(failed);
        EXPECT_EQ(failed->Status(), OperationStatus::Failed);
        EXPECT_EQ(failed->Error(), c.error);
    }
}

TEST_F(ContentService, AFailedCacheWriteFailsAndKeepsTheEarlierFile)
{
    GameRun run(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    run.Wait(run.service().DownloadDependenciesAsync("Act2_Audio"));
    // The cached file is a byte-for-byte copy of the origin's, so these bytes serve as the
    // expected content later.
    Bytes good = origin.Read("bundles/act2_audio.bundle");

    // The next run's data folder is full when it fetches the scenes.
    GameRun full(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    auto files = std::make_shared<FailingFileSystem>();
    full.service().SetFileSystem(files);
    // Audio is already cached, so the scenes and models are what this run has to write. Reads keep
    // working, which lets the audio file be compared afterwards.
    files->failWrites = true;
    auto op = full.service().DownloadDependenciesAsync("Act2_Scenes");
    full.Wait(op);
    EXPECT_EQ(op->Status(), OperationStatus::Failed);
    EXPECT_NE(op->Error().find("could not be cached"), std::string::npos) << op->Error();
    EXPECT_FALSE(std::filesystem::exists(Cached("act2_scenes")));
    // The bundle cached before is untouched and still checks.
    EXPECT_EQ(files->ReadAll(Cached("act2_audio")), good);
    EXPECT_EQ(ToHex(Sha256(good)), ToHex(Sha256(origin.Read("bundles/act2_audio.bundle"))));
}

TEST_F(ContentService, ABundleEntryLeavingTheContentFolderIsRefused)
{
    origin.AddBundle("act2_audio", {{"../../etc/evil", "x"}, {"Resources/Ok.txt", "fine"}});
    origin.AddAsset("Ok", "act2_audio", "Resources/Ok.txt");
    // Publishing again brings the catalogue's size and digest in line with the new bundle, so it
    // passes those checks and is refused for its entry path.
    origin.Publish();
    GameRun run(data.Path(), contentRoot.Path(), origin.FileUrl());
    auto op = run.service().LoadAssetAsync("Ok");
    run.Wait(op);
    EXPECT_EQ(op->Status(), OperationStatus::Failed);
    EXPECT_EQ(op->Error(), "bundle 'act2_audio' could not be mounted from the cache: bundle 'act2_audio' was "
                           "refused: its entry '../../etc/evil' would leave the content folder");
    EXPECT_FALSE(run.service().IsMounted("act2_audio"));
    // The harmless entry is not mounted either: one bad path refuses the whole bundle.
    EXPECT_FALSE(run.world.Service<Resources>().HasContentFile("Resources/Ok.txt"));
    EXPECT_FALSE(std::filesystem::exists(Cached("act2_audio"))); // removed, as a damaged one is
}

// A run killed while it writes a bundle into the cache leaves the old file or the whole new one,
// and the next run uses only a file that checks.
TEST_F(ContentService, AKilledWriteNeverLeavesAHalfBundleThatIsUsed)
{
    // Large, so that a write lasts long enough for a kill to land in the middle of it.
    Bytes big = ContentOrigin::Pack({{"Resources/Big.txt", Noise(4'000'000, 3)}});
    // No service has run yet in this test, and the child writes straight into the folder.
    std::filesystem::create_directories(data / "ContentCache");
    for (int round = 0; round < 6; ++round)
    {
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            DiskFileSystem fs;
            // The child loops until it is killed, so it never returns into the test runner.
            for (;;)
                fs.WriteAll(Cached("act2_audio"), big);
        }
        // The delays run 5, 12, 19, 26, 33 and 40 ms, so the kills land at different points of a
        // write.
        std::this_thread::sleep_for(std::chrono::milliseconds(5 + round * 7));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        // Confirms that the signal ended the child, not an exit or a crash of the test's own
        // making that returned a code.
        ASSERT_TRUE(WIFSIGNALED(status));
        // An early kill may come before the first write completes, so having no file is a valid
        // outcome. Each write has the same content, so the full size is enough to tell a whole
        // file from a partial one.
        if (std::filesystem::exists(Cached("act2_audio")))
        {
            EXPECT_EQ(std::filesystem::file_size(Cached("act2_audio")), big.size()) << "round " << round;
        }
    }
    // The cached file (a different bundle than the catalogue's) is refused and fetched anew.
    GameRun run(data.Path(), contentRoot.Path(), server.Url("/catalog.json"));
    auto op = run.service().DownloadDependenciesAsync("Act2_Audio");
    run.Wait(op);
    EXPECT_EQ(op->Status(), OperationStatus::Succeeded) << op->Error();
    EXPECT_EQ(std::filesystem::file_size(Cached("act2_audio")), origin.Size("act2_audio"));
    // What the killed writes left behind is swept away.
    EXPECT_EQ(DiskFileSystem().List(data / "ContentCache", "*.tmp-*"), std::vector<std::string>{});
}

} // namespace
} // namespace Engine
