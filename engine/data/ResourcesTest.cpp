/*
 * Checks the resources service from outside, by writing small content files and comparing what
 * loads, reads, logged lines and enable or disable events answer. The ResourcesTest cases share a
 * fixture that gives each of them a new World and content folder, while the event list is shared
 * by the whole process and is emptied before each case. Most cases write a file, load it by
 * resource path or content path, and compare pointers to tell a shared instance from a new one.
 * The later cases turn the folder into a pack and require the same answers from it. Two groups
 * need no fixture: the derived state of a text asset and the quick path test, which is compared
 * with a slow split.
 */
#include "engine/data/Resources.h"

#include "engine/data/TemplateInstancer.h"
#include "engine/testing/ContentPackFiles.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace
{

using namespace Engine;
using Rows = std::vector<std::string>;
using SceneTest::OtherSettings;
using SceneTest::Settings;

class ResourcesTest : public ::testing::Test
{
protected:
    // Every case starts with these six files, and the pack case counts them, so adding one here
    // changes the size expected there.
    ResourcesTest()
    {
        // The files below name their types as text, so the types have to be registered before a
        // load can make them. This runs again for each case and must bear repetition.
        SceneTest::RegisterSceneTestTypes();
        // The list is static and outlives a case. Without this, the exact comparisons of events
        // would also see rows left by earlier cases.
        Settings::events().clear();
        content.Write("Resources/Norvale/Config.asset",
                      R"({"type": "SceneTest.Settings", "fields": {"value": 3, "text": "hi"}})");
        content.Write("Resources/Other.asset",
                      R"({"type": "SceneTest.OtherSettings", "fields": {"ratio": 2}})");
        // The newline and the control byte at the end show whether text is passed on byte for
        // byte.
        content.Write("Resources/Norvale/EnvironmentSettings.bytes", "{\"env\": \"dev\"}\n\x01");
        content.Write("Resources/Table.tsv", "key\ten\n");
        // A names B and B names A, which gives the cycle that a load has to get through without
        // reading A twice.
        content.Write(
            "Resources/Ring/A.asset",
            R"({"type": "SceneTest.Settings", "fields": {"value": 1, "next": "Resources/Ring/B.asset"}})");
        content.Write(
            "Resources/Ring/B.asset",
            R"({"type": "SceneTest.Settings", "fields": {"value": 2, "next": "Resources/Ring/A.asset"}})");
    }

    // The order of these members matters: content is built on world, and resources is a reference
    // taken from content. Destruction runs the other way round, so world goes last.
    World world;
    Testing::TestContent content{world};
    Resources& resources = content.resources();
    LogCapture log;
};

TEST_F(ResourcesTest, OneSharedInstancePerPathEnabledOnceRead)
{
    auto* a = resources.Load<Settings>("Norvale/Config");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->value, 3);
    EXPECT_EQ(a->text, "hi");
    EXPECT_EQ(a->name(), "Config");
    EXPECT_EQ(a->path(), "Resources/Norvale/Config.asset");
    EXPECT_EQ(a->typeName(), "SceneTest.Settings");
    EXPECT_TRUE(a->enabled());
    EXPECT_EQ(resources.Load<Settings>("Norvale/Config"), a);
    // With T left at Asset, KindsFor gives 1 + 2 + 4 = 7, so every kind of file is allowed;
    // Load<Settings> allows only 1. Both have to reach the same instance.
    EXPECT_EQ(resources.Load("Norvale/Config"), a);
    EXPECT_EQ(resources.LoadFile("Resources/Norvale/Config.asset"), a);
    EXPECT_EQ(resources.LoadFile("Resources/Norvale/../Norvale/Config.asset"), nullptr); // may not climb
    // Four of the five requests after the first load's checks and the first load itself share one
    // file read, so a second row here would mean that an instance was made or enabled twice.
    EXPECT_EQ(Settings::events(), (Rows{"OnEnable Config"}));
}

TEST_F(ResourcesTest, TypedLoadAnswersNullForMissingOrOtherTypeQuietly)
{
    EXPECT_EQ(resources.Load<Settings>("Norvale/Nope"), nullptr);
    // The file exists and is an asset file, so it passes the kind mask; it is the type test passed
    // to Find that turns it down.
    EXPECT_EQ(resources.Load<Settings>("Other"), nullptr);
    // Here the mask decides: KindsFor<TextAsset> is 4 and KindsFor<TemplateAsset> is 2, and
    // neither includes asset files.
    EXPECT_EQ(resources.Load<TextAsset>("Norvale/Config"), nullptr);
    EXPECT_EQ(resources.Load<TemplateAsset>("Norvale/Config"), nullptr);
    EXPECT_NE(resources.Load<OtherSettings>("Other"), nullptr);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(ResourcesTest, AMalformedFileIsAWarningAndNull)
{
    struct Case
    {
        const char* text;
        const char* warning;
    };
    // Numbers the files Bad0 to Bad6. The fifth case expects 'Resources/Bad4.asset' in its
    // warning, so a case put in before it shifts that name.
    int i = 0;
    // Each case breaks one rule, from the JSON itself through the type and the members to a single
    // field. The last one is well formed but refers to a missing asset, and that alone makes the
    // whole load answer null.
    for (const Case& c :
         {Case{R"({"type": "SceneTest.Settings", "fields": {"value": )", "malformed JSON text"},
          Case{R"({"type": "Nope.Type"})", "unknown asset type 'Nope.Type'"},
          Case{R"({"fields": {}})", "needs a \"type\""},
          Case{R"({"type": "SceneTest.Settings", "extra": 1})", "unknown member 'extra'"},
          Case{R"({"type": "SceneTest.Settings", "fields": {"valu": 1}})",
               "Resources/Bad4.asset, field 'valu': unknown field"},
          Case{R"({"type": "SceneTest.Settings", "fields": {"value": "x"}})",
               "field 'value': expected integer, got string"},
          Case{R"({"type": "SceneTest.Settings", "fields": {"next": "Resources/Missing.asset"}})",
               "field 'next': asset 'Resources/Missing.asset' not found"}})
    {
        std::string name = "Bad" + std::to_string(i++);
        content.Write("Resources/" + name + ".asset", c.text);
        // Drops the warnings of the case before, so that a match can only come from this file.
        log.Clear();
        EXPECT_EQ(resources.Load<Settings>(name), nullptr) << c.text;
        EXPECT_TRUE(log.Contains(LogKind::Warning, c.warning)) << c.text << "\n"
                                                               << log.Texts(LogKind::Warning)[0];
    }
    EXPECT_TRUE(Settings::events().empty()); // a file that failed is never enabled
    // A failed read must leave nothing behind in the list of owned assets either.
    EXPECT_EQ(resources.liveCount(), 0u);
}

TEST_F(ResourcesTest, TextResourcesByEveryExtension)
{
    auto* env = resources.Load<TextAsset>("Norvale/EnvironmentSettings");
    ASSERT_NE(env, nullptr);
    EXPECT_EQ(env->text(), "{\"env\": \"dev\"}\n\x01");
    EXPECT_EQ(env->name(), "EnvironmentSettings");
    EXPECT_EQ(resources.Load<TextAsset>("Table")->text(), "key\ten\n");
    // Written after the service was set up, so a load has to look at the folder as it is now and
    // not at a list taken at the start.
    content.Write("Resources/Notes.txt", "a");
    content.Write("Resources/Data.json", "[1]");
    EXPECT_EQ(resources.Load<TextAsset>("Notes")->text(), "a");
    EXPECT_EQ(resources.Load<TextAsset>("Data")->text(), "[1]");
}

TEST_F(ResourcesTest, DestroyDisablesKillsHandlesAndTheNextLoadReadsAnew)
{
    Settings* a = resources.Load<Settings>("Norvale/Config");
    // A handle is tied to this one instance and stays dead after Destroy. The reference also reads
    // false then, but further down it resolves to the asset read anew.
    Handle<Settings> handle(a);
    AssetRef<Settings> ref(a);
    resources.Destroy(a);
    EXPECT_FALSE(handle.Alive());
    EXPECT_FALSE(ref);
    EXPECT_EQ(Settings::events(), (Rows{"OnEnable Config", "OnDisable Config"}));

    // The new value 9 tells a fresh read from the old instance handed out again, which would still
    // hold 3.
    content.Write("Resources/Norvale/Config.asset",
                  R"({"type": "SceneTest.Settings", "fields": {"value": 9}})");
    Settings* b = resources.Load<Settings>("Norvale/Config");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value, 9);
    EXPECT_TRUE(ref.Resolve(resources) == b);
    EXPECT_EQ(Settings::events(), (Rows{"OnEnable Config", "OnDisable Config", "OnEnable Config"}));
    world.Frame(Testing::kFrame); // the destroyed one is freed in the main-thread step
    resources.Destroy(a);         // already gone: nothing happens
    EXPECT_EQ(Settings::events().size(), 3u);
}

TEST_F(ResourcesTest, QuitDisablesEveryAssetAfterTheScenesAndLoadsNothingMore)
{
    // The probe's rows and the assets' OnDisable rows go into one trace, which is what lets the
    // test compare their order across the two kinds of object.
    SceneTest::RegisterSceneTestTypes();
    Testing::FrameTrace trace(world);
    GameObject* o = world.CreateObject("o");
    o->AddComponent<SceneTest::Probe>()->label = "p";
    SceneTest::trace = &trace;
    resources.Load<Settings>("Norvale/Config");
    Settings* made = resources.CreateInstance<Settings>();
    // The name is given after CreateInstance has already run OnEnable. That is why the enable
    // event below has no name while the disable event says Made.
    made->SetName("Made");
    world.Quit();
    // The trace is a local of this test, so the global pointer to it must be cleared before it
    // goes out of scope.
    SceneTest::trace = nullptr;
    // The scenes' teardown first, then the assets.
    EXPECT_EQ(trace.rows, (Rows{"0 idle OnDisable p", "0 idle OnDestroy p", "0 idle OnDisable asset Config",
                                "0 idle OnDisable asset Made"}));
    EXPECT_EQ(Settings::events(),
              (Rows{"OnEnable Config", "OnEnable ", "OnDisable Config", "OnDisable Made"}));
    // Other.asset holds another type, so this load would answer null in a running application too.
    // The logged error below is what shows that quitting was the reason.
    EXPECT_EQ(resources.Load<Settings>("Other"), nullptr);
    EXPECT_TRUE(
        log.Contains(LogKind::Error, "Resources: load of 'Other' refused: the application is quitting"));
}

TEST_F(ResourcesTest, CreatedAndCopiedAssets)
{
    Settings* made = resources.CreateInstance<Settings>();
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->enabled());
    EXPECT_EQ(made->typeName(), "SceneTest.Settings");
    // A run-time asset comes from no file, so it has no path and cannot be found by one.
    EXPECT_EQ(made->path(), "");

    Settings* original = resources.Load<Settings>("Norvale/Config");
    Settings* copy = resources.Instantiate(*original);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, original);
    EXPECT_EQ(copy->name(), "Config(Clone)");
    EXPECT_EQ(copy->value, 3);
    EXPECT_EQ(copy->text, "hi");
    // Changing the copy must not show in the original, which proves that the fields are held
    // separately.
    copy->value = 5;
    EXPECT_EQ(original->value, 3);
    // The copy is not entered under the original's path, so a load by that path still answers the
    // original.
    EXPECT_EQ(resources.Load<Settings>("Norvale/Config"), original);
    // A copy through a base-type reference is still of the original's type.
    SettingsAsset& base = *original;
    // T is deduced as SettingsAsset here while typeid(original) is Settings. The copy therefore
    // has to come from CopyOf, since the fallback that makes a plain T applies only when the two
    // types are the same.
    EXPECT_NE(dynamic_cast<Settings*>(resources.Instantiate(base)), nullptr);
}

TEST_F(ResourcesTest, AssetsReferringToEachOtherMeetTheSameInstances)
{
    Settings* a = resources.Load<Settings>("Ring/A");
    ASSERT_NE(a, nullptr);
    Settings* b = a->next.Get();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->value, 2);
    // The way back from B has to end at the very A that was returned; a second A read for B's sake
    // would fail this comparison.
    EXPECT_EQ(b->next.Get(), a);
    EXPECT_EQ(resources.Load<Settings>("Ring/B"), b);
}

TEST_F(ResourcesTest, NoContentFolderIsAnError)
{
    // A world of its own, because the fixture's world already has a content folder set.
    World other;
    Resources& none = other.Service<Resources>();
    std::string error;
    EXPECT_EQ(none.LoadFile("Resources/Norvale/Config.asset", &error), nullptr);
    // A load reports a missing folder as a plain missing asset, while the text read below names
    // the folder as the cause. Callers that need the reason get it only from the read.
    EXPECT_EQ(error, "asset 'Resources/Norvale/Config.asset' not found");
    std::string text;
    EXPECT_FALSE(none.ReadContentText("build.json", text, error));
    EXPECT_EQ(error, "file 'build.json' cannot be read: no content folder is set");
}

} // namespace

namespace
{

// What a content file read answers: its text, or why not, for the kinds of thing a path can name.
TEST_F(ResourcesTest, ContentTextOfFilesDirectoriesPipesAndMounts)
{
    // The content is far larger than the other files here, so that a read has to make room for it
    // and bring back all 100000 bytes.
    content.Write("Scenes/Big.scene", std::string(100000, 'x'));
    content.Write("Scenes/Empty.scene", "");
    // A folder with the name of a scene: the path exists but names no file, so it has to answer as
    // not found.
    std::filesystem::create_directories(content.root() / "Scenes/Folder.scene");
    ASSERT_EQ(::mkfifo((content.root() / "Scenes/Pipe.scene").c_str(), 0600), 0);
    std::filesystem::create_symlink(content.root() / "Resources/Table.tsv",
                                    content.root() / "Scenes/Link.tsv");
    // The bundle holds two files that only it has, one of them empty, and one that the folder has
    // too. That last one must lose to the folder's own.
    auto mounted = std::make_shared<Resources::MountedFiles>();
    (*mounted)["Scenes/Mounted.scene"] = "from the bundle";
    (*mounted)["Scenes/MountedEmpty.scene"] = "";
    (*mounted)["Resources/Table.tsv"] = "the folder's own file comes first";
    resources.Mount("bundle", mounted);

    const std::string folder = content.root().string();
    struct Case
    {
        const char* path;
        bool read;
        // Holds the expected text when read is true and the expected error otherwise, so one
        // comparison serves both outcomes.
        std::string textOrError;
    };
    // The path with dot parts is refused although it would end at Scenes/Empty.scene inside the
    // folder: the form of the path is judged, not where it leads. The link, in contrast, is
    // followed to its target.
    const Case cases[] = {
        {"Resources/Table.tsv", true, "key\ten\n"},
        {"Scenes/Link.tsv", true, "key\ten\n"},
        {"Scenes/Big.scene", true, std::string(100000, 'x')},
        {"Scenes/Empty.scene", true, ""},
        {"Scenes/Mounted.scene", true, "from the bundle"},
        {"Scenes/MountedEmpty.scene", true, ""},
        {"./Scenes/../Scenes/Empty.scene", false,
         "path './Scenes/../Scenes/Empty.scene' may not leave the content folder"},
        {"Scenes/Nope.scene", false, "file 'Scenes/Nope.scene' not found in the content folder " + folder},
        {"Scenes/Folder.scene", false,
         "file 'Scenes/Folder.scene' not found in the content folder " + folder},
        // A pipe is not a content file: answered at once, not waited on for a writer.
        {"Scenes/Pipe.scene", false, "file 'Scenes/Pipe.scene' not found in the content folder " + folder},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        // Starts out filled, so that reading an empty file passes only if the old text is really
        // replaced.
        std::string text = "before", error;
        EXPECT_EQ(resources.ReadContentText(c.path, text, error), c.read);
        EXPECT_EQ(c.read ? text : error, c.textOrError);
        // The probe has to agree with the read on every path, including the refused one and the
        // pipe.
        EXPECT_EQ(resources.HasContentFile(c.path), c.read);
        // Read into a buffer held only while it is read through: the same bytes and errors.
        Resources::ContentText buffer;
        std::string bufferError;
        EXPECT_EQ(resources.ReadContentText(c.path, buffer, bufferError), c.read);
        EXPECT_EQ(c.read ? std::string(buffer.view()) : bufferError, c.textOrError);
    }
}

// An asset's name is its file name less the extension, read the way std::filesystem reads them.
TEST_F(ResourcesTest, AssetNamesAndKindsFromTheirFileNames)
{
    struct Case
    {
        const char* path;
        const char* nameOrError;
    };
    // The last dot splits name from extension, so 'a.b.c.txt' is named 'a.b.c' and '..txt' is
    // named '.'. In '.txt' the only dot leads the name, so there is no extension and the file is
    // of no known kind. Extensions are compared with their case, which rules out '.TXT'.
    const Case cases[] = {
        {"Resources/Dots/a.b.c.txt", "a.b.c"},
        {"Resources/Dots/..txt", "."},
        {"Resources/Dots/.txt", "asset 'Resources/Dots/.txt' is of no known kind (.asset, .template, .bytes, "
                                ".txt, .tsv, .json)"},
        {"Resources/Dots/plain",
         "asset 'Resources/Dots/plain' is of no known kind (.asset, .template, .bytes, "
         ".txt, .tsv, .json)"},
        {"Resources/Dots/x.TXT",
         "asset 'Resources/Dots/x.TXT' is of no known kind (.asset, .template, .bytes, "
         ".txt, .tsv, .json)"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.path);
        content.Write(c.path, "text");
        std::string error;
        Asset* asset = resources.LoadFile(c.path, &error);
        EXPECT_EQ(asset ? asset->name() : error, c.nameOrError);
        if (asset)
        {
            // Holds the names written by hand above against std::filesystem's own stem, so the
            // table cannot drift from the rule it stands for.
            EXPECT_EQ(asset->name(), std::filesystem::path(c.path).stem().string());
        }
    }
}

// What a reader derives from a text asset stays with that asset, one per type.
TEST(TextAssetTest, DerivedStateIsKeptPerAssetAndType)
{
    struct Count
    {
        int made = 0;
    };
    TextAsset a("text");
    ++a.Derived<Count>().made;
    // The second call has to return the object that the first one made: the count goes from 0 to 1
    // to 2, and a new object for each call would leave it at 0.
    ++a.Derived<Count>().made;
    EXPECT_EQ(a.Derived<Count>().made, 2);
    EXPECT_EQ(a.Derived<std::string>(), "");
    // Another asset with the same text starts from 0, so the state belongs to the asset object and
    // not to its text.
    EXPECT_EQ(TextAsset("text").Derived<Count>().made, 0);
}

// Enough files for the path index to grow several times and hold runs of neighbouring entries:
// each path finds its own asset, and one destroyed (in an order unlike the load order) is read
// anew while the others stay found.
TEST_F(ResourcesTest, ManyPathsFindTheirOwnAssetsThroughDestroysAndReadsAgain)
{
    constexpr int kFiles = 300;
    auto path = [](int i) { return "Resources/Many/T" + std::to_string(i) + ".txt"; };
    std::vector<Asset*> loaded;
    for (int i = 0; i < kFiles; ++i)
    {
        content.Write(path(i), std::to_string(i));
        loaded.push_back(resources.LoadFile(path(i)));
        ASSERT_NE(loaded.back(), nullptr);
    }
    for (int round = 0; round < 3; ++round)
    {
        for (int k = 0; k < kFiles; ++k)
        {
            // 7 and 300 share no factor, so k * 7 + round reaches each index exactly once per
            // round. In round 0 the order is 0, 7, 14 and so on, and k = 43 gives 301 % 300 = 1.
            const int i = (k * 7 + round) % kFiles; // every file, in a scattered order
            // Destroys 100 of the 300 files in each round: 0, 3, 6 in round 0, then 2, 5, 8 in
            // round 1 and 1, 4, 7 in round 2. After three rounds each file has been destroyed
            // once.
            if ((i + round) % 3 != 0) continue;
            resources.Destroy(loaded[i]);
            // The destroyed asset can still be asked, because its memory is let go only in the
            // world's frame at the end of the round.
            EXPECT_FALSE(loaded[i]->IsAlive());
        }
        for (int i = 0; i < kFiles; ++i)
        {
            SCOPED_TRACE(path(i));
            Asset* found = resources.LoadFile(path(i));
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->path(), path(i));
            EXPECT_EQ(static_cast<TextAsset*>(found)->text(), std::to_string(i));
            // Same test as in the destroy loop. The check for a different pointer is sound only
            // while the old asset still holds its memory; once that is freed, a new asset could
            // get the same address.
            if ((i + round) % 3 != 0)
                EXPECT_EQ(found, loaded[i]);
            else
                EXPECT_NE(found, loaded[i]);
            // Keeps the list on the current instances, so that the next round destroys live assets
            // and compares with the right ones.
            loaded[i] = found;
        }
        // 100 destroyed and 100 read again leave 300. Destroyed assets must drop out of the count
        // at once, before the frame below frees them.
        EXPECT_EQ(resources.liveCount(), static_cast<std::size_t>(kFiles));
        world.Frame(0.0); // the destroyed ones are let go
    }
}

// With the content folder packed, every load, probe and read answers as the folder's files did,
// bundles mounted after it as before, and the folder itself is never looked at (it is gone).
TEST_F(ResourcesTest, ThePackedFolderAnswersAsTheFolderDid)
{
    // The same resource path as both an asset and a text file, so the type asked for has to pick
    // the file.
    content.Write("Resources/Both.asset", R"({"type": "SceneTest.Settings", "fields": {"value": 7}})");
    content.Write("Resources/Both.txt", "both as text");
    content.Write("Resources/Bad.asset", R"({"type": "SceneTest.Settings", "fields": {"valu": 1}})");
    content.Write("Resources/Sub/Plain.json", "[1, 2]");
    content.Write("Scenes/S.scene", "scene text");
    content.Write("Scenes/Empty.scene", "");
    // Folders with the names of assets. They must not pass for files, and for Dir.txt the search
    // has to go on to the bundle's file of that path.
    std::filesystem::create_directories(content.root() / "Resources/Dir.asset");
    std::filesystem::create_directories(content.root() / "Resources/Dir.txt");
    auto bundle = std::make_shared<Resources::MountedFiles>();
    (*bundle)["Resources/Mounted.asset"] = R"({"type": "SceneTest.Settings", "fields": {"value": 5}})";
    (*bundle)["Resources/Norvale/Config.asset"] =
        R"({"type": "SceneTest.Settings", "fields": {"value": 99}})";
    (*bundle)["Resources/Dir.txt"] = "the bundle's, where the folder has a folder";
    (*bundle)["Scenes/Mounted.scene"] = "mounted scene";
    resources.Mount("bundle", bundle);

    const std::vector<std::string> resourcePaths = {"Norvale/Config",
                                                    "Both",
                                                    "Table",
                                                    "Norvale/EnvironmentSettings",
                                                    "Sub/Plain",
                                                    "Nope",
                                                    "Bad",
                                                    "Dir",
                                                    "Mounted",
                                                    "Ring/A",
                                                    "Norvale/./Config",
                                                    "../Other",
                                                    "",
                                                    "Sub"};
    const std::vector<std::string> contentPaths = {"Resources/Norvale/Config.asset",
                                                   "Resources/Both.txt",
                                                   "Resources/Dir.asset",
                                                   "Resources/Dir.txt",
                                                   "Resources/Nope.asset",
                                                   "Resources/Mounted.asset",
                                                   "Resources/Bad.asset",
                                                   "Scenes/S.scene",
                                                   "Scenes/Empty.scene",
                                                   "Scenes/Mounted.scene",
                                                   "Scenes/Nope.scene",
                                                   "Scenes",
                                                   "./Scenes/S.scene",
                                                   "Resources/Norvale/../Other.asset",
                                                   "",
                                                   "/etc/passwd"};
    // Puts every question to one service and writes the answers down as lines. The questions are
    // not independent, since a first load enables an asset and later ones find it, so both
    // services have to be asked in the same order.
    auto answers = [&](Resources& from)
    {
        std::vector<std::string> lines;
        auto describe = [](const Asset* asset) -> std::string
        {
            if (!asset) return "null";
            std::string text = asset->typeName() + " " + asset->path() + " " + asset->name();
            if (auto* settings = dynamic_cast<const Settings*>(asset))
                text += " = " + std::to_string(settings->value);
            if (auto* textAsset = dynamic_cast<const TextAsset*>(asset)) text += " = " + textAsset->text();
            return text;
        };
        // Moves the log and the events gathered since the last call into the lines and empties
        // both, so each row stands under the path that caused it and nothing carries over to the
        // next path or the second run.
        auto logged = [&]
        {
            for (const LogLine& line : log.Lines())
                lines.push_back("  log: " + line.text);
            log.Clear();
            for (const std::string& event : Settings::events())
                lines.push_back("  event: " + event);
            Settings::events().clear();
        };
        for (const std::string& path : resourcePaths)
        {
            lines.push_back("Load<Settings>(" + path + "): " + describe(from.Load<Settings>(path)));
            lines.push_back("Load<TextAsset>(" + path + "): " + describe(from.Load<TextAsset>(path)));
            lines.push_back("Load<TemplateAsset>(" + path + "): " + describe(from.Load<TemplateAsset>(path)));
            lines.push_back("Load(" + path + "): " + describe(from.Load(path)));
            logged();
        }
        for (const std::string& path : contentPaths)
        {
            std::string error;
            const Asset* asset = from.LoadFile(path, &error);
            lines.push_back("LoadFile(" + path + "): " + (asset ? describe(asset) : "null: " + error));
            std::string text;
            error.clear();
            const bool read = from.ReadContentText(path, text, error);
            lines.push_back("ReadContentText(" + path + "): " + (read ? "'" + text + "'" : "no: " + error));
            Resources::ContentText buffer;
            error.clear();
            const bool readThrough = from.ReadContentText(path, buffer, error);
            lines.push_back("  through a buffer: " +
                            (readThrough ? "'" + std::string(buffer.view()) + "'" : "no: " + error));
            lines.push_back(std::string("HasContentFile: ") + (from.HasContentFile(path) ? "yes" : "no"));
            logged();
        }
        return lines;
    };

    TestFolder out;
    const Testing::PackerRun packed = Testing::RunPacker(content.root(), out / "content.pack");
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
    // The folder's answers have to be taken before the folder is removed below.
    const std::vector<std::string> fromFolder = answers(resources);

    std::filesystem::remove_all(content.root());
    // A new world has no assets loaded yet, so every answer has to come from the pack and the
    // enable events happen anew.
    World other;
    Resources& fromPack = other.Service<Resources>();
    // Still set to the removed folder, because the error texts contain its path and are compared
    // word for word.
    fromPack.SetContentRoot(content.root());
    std::string error;
    ASSERT_TRUE(fromPack.OpenContentPack(out / "content.pack", error)) << error;
    fromPack.Mount("bundle", bundle);
    const std::vector<std::string> packedAnswers = answers(fromPack);
    EXPECT_EQ(packedAnswers, fromFolder);
    // What it compared: found, missing and refused paths, warnings, the mounted files.
    std::string all;
    for (const std::string& line : fromFolder)
        all += line + "\n";
    // Two empty or equally wrong lists would also be equal, so this makes sure that the
    // interesting answers were among them. Config = 3 also shows the folder's file winning over
    // the bundle's, which holds 99.
    for (const char* seen :
         {"Load<Settings>(Both): SceneTest.Settings Resources/Both.asset Both = 7",
          "Load<TextAsset>(Both): Engine.TextAsset Resources/Both.txt Both = both as text",
          "Load<Settings>(Mounted): SceneTest.Settings Resources/Mounted.asset Mounted = 5",
          "Load<Settings>(Norvale/Config): SceneTest.Settings Resources/Norvale/Config.asset "
          "Config = 3",
          "field 'valu': unknown field", "'the bundle's, where the folder has a folder'",
          "not found in the content folder", "may not leave the content folder"})
        EXPECT_NE(all.find(seen), std::string::npos) << seen << "\n" << all;
    // Six files from the fixture and six written in this test. The two folders and the mounted
    // files are not counted.
    EXPECT_EQ(fromPack.contentPack()->size(), 12u);
}

// A packed text file is viewed in the pack, not copied: the asset keeps a share of the pack, so
// the bytes stay readable through that share past the world that read them.
TEST_F(ResourcesTest, PackedTextIsViewedInThePackAndOutlivesItsWorld)
{
    content.Write("Resources/Notes.txt", "packed notes");
    TestFolder out;
    const Testing::PackerRun packed = Testing::RunPacker(content.root(), out / "content.pack");
    ASSERT_EQ(packed.exitCode, 0) << packed.output;
    // Declared outside the inner block, so that the share and the view are still there when the
    // world is gone.
    std::shared_ptr<const void> owner;
    std::string_view view;
    {
        World other;
        Resources& fromPack = other.Service<Resources>();
        fromPack.SetContentRoot(content.root());
        std::string error;
        ASSERT_TRUE(fromPack.OpenContentPack(out / "content.pack", error)) << error;
        const TextAsset* notes = fromPack.Load<TextAsset>("Notes");
        ASSERT_NE(notes, nullptr);
        // The same address as the service's pack means that the asset shares that very pack and
        // holds no copy of its bytes.
        EXPECT_EQ(notes->owner().get(), static_cast<const void*>(fromPack.contentPack()));
        EXPECT_EQ(notes->view(), "packed notes");
        EXPECT_EQ(notes->text(), "packed notes");
        view = notes->view();
        // This share alone keeps the bytes behind view alive after the block; without it, the view
        // would point at freed memory.
        owner = notes->owner();
        other.Quit();
    }
    EXPECT_EQ(view, "packed notes");
}

} // namespace

namespace
{

// The quick test for a path already in its normal form against a plain split at every slash, and
// against what std::filesystem makes of the paths it takes, over every path of up to six
// characters from the characters that matter, longer ones around sixteen-byte steps, and the
// shipped content's own paths.
TEST(PlainContentPathTest, AgreesWithASplitOfThePathAtEverySlash)
{
    auto reference = [](std::string_view path)
    {
        if (path.empty() || path.find('\\') != std::string_view::npos ||
            path.find('\0') != std::string_view::npos)
            return false;
        // Takes one part per turn. For 'a//b' the parts are 'a' and then an empty one, so the
        // answer is false. For 'a/' the start ends up at the path's length, where substr gives an
        // empty part, so a slash at the end is refused too.
        for (std::size_t start = 0;;)
        {
            const std::size_t slash = path.find('/', start);
            const std::string_view part =
                path.substr(start, slash == std::string_view::npos ? slash : slash - start);
            if (part.empty() || part == "." || part == "..") return false;
            if (slash == std::string_view::npos) return true;
            start = slash + 1;
        }
    };
    std::vector<std::string> paths;
    // The length has to be given because the fifth character is a NUL, at which the constructor
    // from a C string would stop.
    const std::string alphabet("a./\\\0", 5);
    std::vector<std::string> level{""};
    // Each turn adds every character of the alphabet to every path of the length before, which
    // makes 5 + 25 + 125 + 625 + 3125 + 15625 = 19530 paths.
    for (int length = 1; length <= 6; ++length)
    {
        std::vector<std::string> next;
        for (const std::string& p : level)
            for (char c : alphabet)
                next.push_back(p + c);
        paths.insert(paths.end(), next.begin(), next.end());
        level = std::move(next);
    }
    // The loop keeps only what it has extended, so the empty path has to be added by hand.
    paths.push_back("");
    const std::string parts[] = {
        "/", "//", "/.", "/..", "/./", "/../", "/.a", "/..a", "/...", "\\", std::string(1, '\0')};
    // The positions lie at the start and on both sides of 16, 32 and 48, so that a part begins
    // just before, on or after such a step. At 14, '/../' covers characters 14 to 17 and so
    // crosses the first one.
    for (const std::string& part : parts)
        for (std::size_t at : {0u, 1u, 14u, 15u, 16u, 17u, 30u, 31u, 32u, 33u, 47u, 48u})
        {
            std::string p(60, 'x');
            p.insert(at, part);
            paths.push_back(p);
            // The same path cut off right after the inserted part, since '/..' is a forbidden part
            // at the end but a harmless beginning of a name when more characters follow.
            paths.push_back(p.substr(0, at + part.size()));
        }
    // An otherwise ordinary path with a NUL near its end. The length is given so that the
    // constructor does not stop there and drop what makes the path unfit.
    paths.push_back(std::string("Resources/Timelines/Act1/Part1/P1_Ticket_Intro.asset\0x", 55));
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "ctest sets TOKIS_SOURCE_DIR";
    const std::filesystem::path root = std::filesystem::path(source) / "content";
    // The walk yields folders as well as files, and generic_string writes both with forward
    // slashes, as asset paths have them.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        paths.push_back(std::filesystem::relative(entry.path(), root).generic_string());
    for (const std::string& path : paths)
    {
        SCOPED_TRACE(::testing::PrintToString(path));
        const bool plain = Detail::PlainContentPath(path);
        EXPECT_EQ(plain, reference(path));
        // Checked in this direction only: 'a/' and '/a' are left unchanged by lexically_normal,
        // yet they have an empty part and are not plain.
        if (plain)
        {
            EXPECT_EQ(std::filesystem::path(path).lexically_normal().generic_string(), path);
        }
    }
}

} // namespace
