// A timeline asset file played by the director of a loaded scene: the authored asset, track
// binding and play-on-awake reach the frame loop.

#include "engine/anim/TimelineAsset.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/data/AssetTypeRegistry.h"
#include "engine/data/FileSceneSource.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>

namespace
{

using namespace Engine;
using Rows = std::vector<std::string>;
using Testing::kFrame;

// 6 frames long; the logo shows in [2, 4) frames; a beat at frame 3.
const char* kTimeline = R"({"type": "Engine.TimelineAsset", "fields": {"duration": 0.09375,
    "tracks": [{"kind": 0, "name": "Logo", "ranges": [{"start": 0.03125, "end": 0.0625}]}],
    "signals": [{"time": 0.046875, "name": "beat"}]}})";

// The playableAsset path is the one the fixture writes kTimeline to. The binding joins the track
// named "Logo" to object id 3, whose probe label "logo" ends the trace rows.
const char* kScene = R"({"objects": [
    {"id": 1, "name": "Intro", "components": [{"id": 2, "type": "Engine.PlayableDirector", "fields": {
        "playableAsset": "Resources/Timelines/Intro.asset", "playOnAwake": true,
        "bindings": [{"track": "Logo", "target": 3}]}}]},
    {"id": 3, "name": "Logo", "components": [{"type": "SceneTest.Probe", "fields": {"label": "logo"}}]}]})";

// Holds a world with the timeline file already written, so each test only has to load kScene. The
// constructor body runs once the members exist, so the trace can be published and the content
// written there.
class TimelineFile : public ::testing::Test
{
protected:
    TimelineFile()
    {
        SceneTest::RegisterSceneTestTypes();
        // A pointer shared beyond this fixture, so the destructor clears it. That happens before
        // the members are destroyed, and whatever runs while the world goes down finds null
        // instead of a destroyed trace.
        SceneTest::trace = &trace;
        content.Write("Resources/Timelines/Intro.asset", kTimeline);
    }
    ~TimelineFile() override { SceneTest::trace = nullptr; }

    // Declared first because content and trace are built from it; members are destroyed in
    // reverse, so the world also outlives both.
    World world;
    Testing::TestContent content{world};
    Testing::FrameTrace trace{world};
};

TEST_F(TimelineFile, PlaysOnTheDirectorOfALoadedSceneAndDrivesItsBoundObject)
{
    world.LoadScene(FileSceneSource::FromText(world, "Intro", kScene, "Scenes/Intro.scene"));
    trace.Frames(1); // loaded in frame 1's scene-load step; played from its wake
    auto* director = world.FindFirstActive<PlayableDirector>();
    ASSERT_TRUE(director);
    EXPECT_EQ(director->asset()->path(), "Resources/Timelines/Intro.asset");
    EXPECT_EQ(director->state(), PlayState::Playing);
    // Bound after frame 1 and in time for the beat, which the playhead reaches only in frame 4
    // (3/64 s).
    director->BindSignal("beat", [this] { trace.Add("beat"); });
    director->OnStopped.Add([this](PlayableDirector*) { trace.Add("stopped"); });
    // These are frames 2 to 8. The timeline stops in frame 7, so the last frame also shows that
    // nothing more is traced after the stop.
    trace.Frames(7);
    // Played during frame 1, it first advances in frame 2 (t = 1/64: the logo is outside its
    // range), shows the logo at t = 2/64, beats at 3/64, hides it at 4/64 and stops at 6/64.
    EXPECT_EQ(trace.rows,
              (Rows{"1 sceneLoads Awake logo", "1 sceneLoads OnEnable logo", "2 starts Start logo",
                    "2 timelines OnDisable logo", "3 timelines OnEnable logo", "4 timelines beat",
                    "5 timelines OnDisable logo", "7 timelines stopped"}));
}

TEST_F(TimelineFile, ALoadedTimelineIsOneSharedInstanceThatOutlivesItsDestroyOnTheDirector)
{
    world.LoadScene(FileSceneSource::FromText(world, "Intro", kScene, "Scenes/Intro.scene"));
    trace.Frames(1);
    auto* director = world.FindFirstActive<PlayableDirector>();
    ASSERT_TRUE(director);
    Resources& resources = content.resources();
    auto* loaded = resources.LoadFile<TimelineAsset>("Resources/Timelines/Intro.asset");
    // Compares addresses, not contents: loading the same path again must give the very object the
    // director holds.
    EXPECT_EQ(director->asset().get(), loaded);
    resources.Destroy(loaded);
    trace.Frames(7); // the director holds its share: it plays to the end
    // No signal or stop handler is bound in this test, so the last row is the logo being hidden at
    // 4/64 s. The state below is what shows that play went on to the end.
    EXPECT_EQ(trace.rows.back(), "5 timelines OnDisable logo");
    EXPECT_EQ(director->state(), PlayState::Stopped);
}

// The timeline's own read of its "fields" object (text at `in`) and the general streamed read:
// whether each read, and what each read, described field by field.
struct FieldsReads
{
    bool own = false;
    bool general = false;
    // Filled after a failed read too, when it may describe a half-read asset, so the two texts are
    // compared only when the own read succeeded.
    std::string ownFields;
    std::string generalFields;
};

// Runs both readers over the same text. The lambda takes the parser by value, so each read starts
// at the same place and the caller's parser does not move.
FieldsReads ReadFieldsBothWays(const Json::Detail::JsonTextParser& in)
{
    const AssetTypeRegistration* type = AssetTypeRegistry::Global().Find("Engine.TimelineAsset");
    FieldsReads reads;
    auto read = [type](Json::Detail::JsonTextParser text, bool own, std::string& fields)
    {
        ContentProblems problems;
        FieldReadContext ctx;
        // Must be set before the read: ReadStreamedFields takes the problem total at its start and
        // answers unsuited if the total has changed by the end.
        ctx.problems = &problems;
        // A new asset for each read, since a read that gives up leaves the fields it had already
        // filled.
        TimelineAsset asset;
        const Detail::StreamedRead result =
            own ? ReadStreamedFields(text, asset, ctx) : Detail::ReadStreamedText(text, asset, ctx);
        FieldsDescription description;
        type->describeFields(asset, description);
        fields = description.text;
        return result == Detail::StreamedRead::read;
    };
    reads.own = read(in, true, reads.ownFields);
    reads.general = read(in, false, reads.generalFields);
    return reads;
}

// The check goes one way. Where the own read succeeds, the general one must succeed with equal
// fields; where it answers unsuited, nothing is asked of the general read.
TEST(TimelineFields, ReadOnlyWhereTheGeneralStreamedReadReadsTheSame)
{
    struct Case
    {
        const char* name;
        const char* fields;
        bool read; // by the timeline's own read
    };
    const Case cases[] = {
        {"a part scene's timeline",
         R"({"duration":2.0,"captions":[{"start":0.1,"end":1.0,"key":"SC_1","text":"Wendle waits."},)"
         R"({"start":1.0,"end":2.0,"key":"SC_2","text":"Wendle: \"Hold on.\""}]})",
         true},
        {"white space, escapes and bytes past ASCII in strings",
         "{ \"duration\" : 3 ,\n\"captions\": [ {\"start\": 0, \"end\": 1e0, \"text\": "
         "\"h\\u00e9\\n\\t/\\/\"} ] }",
         true},
        {"a key longer than a short string",
         R"({"duration":1,"captions":[{"end":1,"key":"A_key_long_enough_to_be_kept_outside_the_string"}]})",
         true},
        {"members out of order", R"({"captions":[],"duration":1})", false},
        {"captions missing members", R"({"duration":1,"captions":[{},{"end":1},{"text":""}]})", true},
        {"empty fields and lists", R"({"captions":[]})", true},
        {"nothing", "{}", true},
        {"tracks, signals and audio cues beside captions",
         R"({"duration":1,"tracks":[{"kind":3,"name":"A","floatKeys":[{"time":0,"value":1},{"time":0.5,"value":0}]},)"
         R"({"kind":1,"name":"B","vectorKeys":[{"time":0,"value":{"x":1,"y":2}}]}],"signals":[{"time":1,"name":"s"}],)"
         R"("captions":[{"start":0,"end":1,"text":"t"}],"audioCues":[{"time":0.5,"clip":"c","volume":0.25}]})",
         true},
        {"numbers in other forms",
         R"({"duration":-0.0,"captions":[{"start":-0,"end":12345678901234567890}]})", true},
        {"caption members out of order", R"({"duration":1,"captions":[{"end":1,"start":0}]})", false},
        {"a repeated caption member", R"({"duration":1,"captions":[{"start":0,"start":0.5}]})", false},
        {"a caption member naming no field", R"({"duration":1,"captions":[{"start":0,"colour":1}]})", false},
        {"a member name with an escape", R"({"duration":1,"captions":[{"\u0073tart":0}]})", false},
        {"a string where a number goes", R"({"duration":"1"})", false},
        {"a number where a string goes", R"({"captions":[{"text":5}]})", false},
        {"a number too large", R"({"duration":1e400})", false},
        {"a caption that is no object", R"({"captions":[1]})", false},
        {"captions that are no list", R"({"captions":{"start":0}})", false},
        {"a missing colon", R"({"duration" 1})", false},
        {"a trailing comma", R"({"duration":1,})", false},
        {"unclosed", R"({"duration":1,"captions":[{"start":0})", false},
        {"failing the asset's check", R"({"duration":1,"captions":[{"start":0.5,"end":0.25}]})", false},
        {"a general member failing the asset's check", R"({"duration":1,"signals":[{"time":2}]})", false},
        {"a general member read as a small document", R"({"tracks":[{"kind":1.0}]})", true},
        {"a general member naming no field", R"({"tracks":[{"kind":1,"colour":1}]})", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const FieldsReads reads = ReadFieldsBothWays(Json::Detail::JsonTextParser(c.fields));
        EXPECT_EQ(reads.own, c.read);
        if (reads.own)
        {
            EXPECT_TRUE(reads.general);
            EXPECT_EQ(reads.ownFields, reads.generalFields);
        }
    }
}

// Every shipped timeline is read the timeline's own way, and it and every asset fuzz input read
// the same as the general streamed read reads them.
TEST(TimelineFields, ShippedTimelinesAndFuzzInputsReadAsTheGeneralStreamedReadReadsThem)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    // Stops the test here, as a path cannot be built from a null pointer.
    ASSERT_TRUE(source);
    std::vector<std::filesystem::path> files;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(source) / "content/Resources"))
        if (entry.path().extension() == ".asset") files.push_back(entry.path());
    // Takes every entry whatever its extension, but doesn't descend into subdirectories, unlike
    // the walk above.
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(source) / "tests/fuzz/asset-corpus"))
        files.push_back(entry.path());
    int timelines = 0;
    for (const std::filesystem::path& file : files)
    {
        SCOPED_TRACE(file.string());
        // Binary mode, so the parser gets the file's exact bytes with no line-end translation.
        std::ifstream stream(file, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
        // Found at the file's "fields" member, as the asset read finds it.
        Json::Detail::JsonTextParser in(text);
        bool empty = false;
        bool more = false;
        bool timeline = false;
        // A file that doesn't open as an object has no members to compare and is passed over.
        if (!in.BeginObject(empty)) continue;
        for (more = !empty; more;)
        {
            std::string_view key;
            std::string_view value;
            if (!in.PlainKey(key)) break;
            // The flag is set only as this member goes by, so a file counts as a timeline when
            // "type" stands before "fields".
            if (key == "type")
            {
                // The value may point into this buffer when the string has escapes, so it is
                // compared before the block ends.
                std::string scratch;
                if (!in.StringView(value, scratch)) break;
                timeline = value == "Engine.TimelineAsset";
                if (!in.NextMember(more)) break;
                // StringView has already taken the value, so the Skip at the bottom must not run
                // for this member.
                continue;
            }
            if (key == "fields")
            {
                // Done for every asset type, not only timelines. The reads work on copies, so the
                // parser still stands before the value and the Skip below can step over it.
                const FieldsReads reads = ReadFieldsBothWays(in);
                if (reads.own)
                {
                    EXPECT_TRUE(reads.general);
                    EXPECT_EQ(reads.ownFields, reads.generalFields);
                }
                // A fuzz input may rightly be unsuited, so only shipped timelines are required to
                // be read the own way.
                const bool shipped = file.string().find("/content/") != std::string::npos;
                if (timeline && shipped)
                {
                    EXPECT_TRUE(reads.own);
                    ++timelines;
                }
            }
            if (!in.Skip(value) || !in.NextMember(more)) break;
        }
    }
    // Without a lower bound the test would pass with nothing compared if the walk found no
    // timelines.
    EXPECT_GT(timelines, 80);
}

} // namespace
