/*
 * Drives SceneManager through whole frames of a World and compares the order of callbacks with
 * literal trace rows. The fixture writes a build list and small scenes into test content; probe
 * components, the active-scene subscriber and the done callbacks all add rows to one FrameTrace. A
 * load asked for between frames is carried out in the next frame's sceneLoads step, and its
 * outcome is reported in the work step of the frame after. Frame numbers in the expected rows
 * therefore depend on each earlier Frames call, StartInS included. The last test parses build
 * lists without a world.
 */
#include "engine/data/SceneManager.h"

#include "engine/data/SceneBindHook.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{

using namespace Engine;
using Rows = std::vector<std::string>;

// Makes a scene of one root object with a probe for each label, in the order given. Root and
// labels go into the JSON unescaped, so they must hold no quotes or backslashes.
std::string ProbeScene(const std::string& root, const std::vector<std::string>& labels)
{
    std::string components;
    for (const std::string& label : labels)
        components += std::string(components.empty() ? "" : ", ") +
                      R"({"type": "SceneTest.Probe", "fields": {"label": ")" + label + R"("}})";
    return R"({"objects": [{"name": ")" + root + R"(", "components": [)" + components + "]}]}";
}

// Frame-trace rows "frame step event" of scene loads, 1/64 s a frame.
class SceneLoadTest : public ::testing::Test
{
protected:
    SceneLoadTest()
    {
        SceneTest::RegisterSceneTestTypes();
        // The probes reach the trace through this shared pointer, so it must be set before a scene
        // is built.
        SceneTest::trace = &trace;
        world.OnActiveSceneChanged(
            [this](const std::string& previous, Scene& next)
            { trace.Add("ActiveSceneChanged '" + previous + "' -> '" + next.name() + "'"); });
        // The order matters to the index tests: S is 0 and the start scene, A is 1, B is 2. Gone
        // is listed but its file is never written, which separates a missing file from an unlisted
        // name.
        content.Write("build.json", R"({"scenes": [
            {"name": "S", "file": "Scenes/S.scene"},
            {"name": "A", "file": "Scenes/A.scene"},
            {"name": "B", "file": "Scenes/B.scene"},
            {"name": "C", "file": "Scenes/C.scene"},
            {"name": "L", "file": "Scenes/L.scene"},
            {"name": "Bad", "file": "Scenes/Bad.scene"},
            {"name": "Gone", "file": "Scenes/Gone.scene"},
            {"name": "Empty", "file": "Scenes/Empty.scene"}]})");
        content.Write("Scenes/S.scene", ProbeScene("S", {"s"}));
        // a3 stands last in the file but is an EarlyProbe, so file order and start order differ.
        content.Write("Scenes/A.scene", R"({"objects": [
            {"name": "A", "components": [{"type": "SceneTest.Probe", "fields": {"label": "a1"}}],
             "children": [{"name": "A2", "components": [{"type": "SceneTest.Probe", "fields": {"label": "a2"}}]},
                          {"name": "A3", "components": [{"type": "SceneTest.EarlyProbe", "fields": {"label": "a3"}}]}]}]})");
        content.Write("Scenes/B.scene", ProbeScene("B", {"b"}));
        content.Write("Scenes/C.scene", ProbeScene("C", {"c"}));
        content.Write(
            "Scenes/L.scene",
            R"({"objects": [{"name": "L", "components": [{"type": "SceneTest.Loader", "fields": {"label": "l", "scene": "C"}}]}]})");
        content.Write("Scenes/Bad.scene",
                      R"({"objects": [{"name": "X", "components": [{"type": "Nope.Thing"}]}]})");
        content.Write("Scenes/Empty.scene", R"({"objects": [{"name": "E1"}, {"name": "E2"}]})");
    }
    // Cleared while the trace still exists. The world is destroyed after the trace member, and
    // components going with it must not find a pointer to a dead trace.
    ~SceneLoadTest() override { SceneTest::trace = nullptr; }

    std::function<void(bool)> Done(const std::string& name)
    {
        return [this, name](bool ok) { trace.Add("Loaded " + name + (ok ? " true" : " false")); };
    }
    // S loaded and started; the trace emptied.
    void StartInS()
    {
        // The first frame builds and wakes S, the second runs its Start. Tests that begin here see
        // their own first frame as number 3.
        scenes.LoadScene("S");
        trace.Frames(2);
        trace.rows.clear();
    }

    // Declared first because content, trace and scenes are made from it; it is also destroyed
    // last.
    World world;
    Testing::TestContent content{world};
    Testing::FrameTrace trace{world};
    SceneManager& scenes = world.Service<SceneManager>();
    LogCapture log;
};

TEST_F(SceneLoadTest, OneLoadWakesEnablesThenStartsInTypeOrder)
{
    ASSERT_TRUE(scenes.LoadScene("A", Done("A")));
    trace.Frames(2);
    // All Awake calls come before the first OnEnable, both in file order with the parent ahead of
    // its children. Start waits for frame 2, where a3 goes first by its type, and done follows the
    // starts.
    EXPECT_EQ(trace.rows,
              (Rows{"1 sceneLoads Awake a1", "1 sceneLoads Awake a2", "1 sceneLoads Awake a3",
                    "1 sceneLoads OnEnable a1", "1 sceneLoads OnEnable a2", "1 sceneLoads OnEnable a3",
                    "1 sceneLoads ActiveSceneChanged '' -> 'A'", "2 starts Start a3", "2 starts Start a1",
                    "2 starts Start a2", "2 work Loaded A true"}));
    EXPECT_EQ(world.activeScene()->name(), "A");
}

TEST_F(SceneLoadTest, OfTwoLoadsInOneFrameOnlyTheSecondIsEverWoken)
{
    StartInS();
    scenes.LoadScene("A", Done("A"));
    scenes.LoadScene("B", Done("B"));
    trace.Frames(2);
    // A leaves no Awake row, and S is torn down once, for B. The dropped load still answers: its
    // false comes in frame 4's work step, just ahead of B's true.
    EXPECT_EQ(trace.rows,
              (Rows{"3 sceneLoads OnDisable s", "3 sceneLoads OnDestroy s", "3 sceneLoads Awake b",
                    "3 sceneLoads OnEnable b", "3 sceneLoads ActiveSceneChanged 'S' -> 'B'",
                    "4 starts Start b", "4 work Loaded A false", "4 work Loaded B true"}));
    EXPECT_TRUE(
        log.Contains(LogKind::Info, "Scene load of 'A' dropped: 'B' was asked for later in the same frame"));
}

// L's component asks for C from its Awake, inside frame 1's load step. L is already active by
// then, finishes enabling and gets its Start in frame 2, before that frame's load step replaces it
// with C.
TEST_F(SceneLoadTest, ALoadAskedForDuringTheLoadStepWaitsAFrame)
{
    scenes.LoadScene("L");
    trace.Frames(3);
    EXPECT_EQ(trace.rows, (Rows{"1 sceneLoads Awake l", "1 sceneLoads LoadScene C (active L)",
                                "1 sceneLoads OnEnable l", "1 sceneLoads ActiveSceneChanged '' -> 'L'",
                                "2 starts Start l", "2 sceneLoads OnDisable l", "2 sceneLoads OnDestroy l",
                                "2 sceneLoads Awake c", "2 sceneLoads OnEnable c",
                                "2 sceneLoads ActiveSceneChanged 'L' -> 'C'", "3 starts Start c"}));
}

TEST_F(SceneLoadTest, ABadFileLeavesTheOldSceneRunningUntouched)
{
    StartInS();
    scenes.LoadScene("Bad", Done("Bad"));
    scenes.LoadScene("Gone", Done("Gone")); // the last of the frame is the one checked
    trace.Frames(1);
    // The first request for Bad was dropped for Gone, so its unknown component type is found only
    // by this second one, in frame 4. The answer follows in frame 5.
    scenes.LoadScene("Bad", Done("Bad"));
    trace.Frames(2);
    EXPECT_EQ(trace.rows,
              (Rows{"4 work Loaded Bad false", "4 work Loaded Gone false", "5 work Loaded Bad false"}));
    EXPECT_EQ(world.activeScene()->name(), "S");
    // Asserted, as root(0) below needs a root to exist.
    ASSERT_EQ(world.activeScene()->rootCount(), 1u);
    auto* s = world.activeScene()->root(0)->GetComponent<SceneTest::Probe>();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->IsActiveAndEnabled());
    EXPECT_TRUE(log.Contains(
        LogKind::Error, "Scene 'Gone' not loaded: Scenes/Gone.scene: file 'Scenes/Gone.scene' not found"));
    EXPECT_TRUE(log.Contains(LogKind::Error,
                             "Scene 'Bad' not loaded: Scenes/Bad.scene, object 'X', component "
                             "Nope.Thing [0]: unknown component type 'Nope.Thing'"));
}

// The hook runs after the old scene is torn down and the new one made active, but before any
// Awake. A refusal thus leaves no active scene, unlike a bad file: the next change is reported
// from '' and not from 'S'.
TEST_F(SceneLoadTest, TheBindHookSeesTheBuiltSceneBeforeAnyWakeAndMayDiscardIt)
{
    StartInS();
    bool refuse = true;
    world.Service<SceneBindHook>().Set(
        [&](World&, Scene& scene, std::string& error)
        {
            auto* a1 = scene.root(0)->GetComponent<SceneTest::Probe>();
            trace.Add("Bind " + scene.name() + " " + a1->label +
                      (world.activeScene() == &scene ? " active" : ""));
            // Filled in for both scenes; B still wakes, so the returned value decides and not the
            // text.
            error = "field 'wallet' of A.Thing has no binding";
            return !refuse;
        });
    scenes.LoadScene("A", Done("A"));
    trace.Frames(1);
    // The hook captured refuse by reference, so this changes its answer for B without setting it
    // again.
    refuse = false;
    scenes.LoadScene("B");
    trace.Frames(1);
    EXPECT_EQ(trace.rows,
              (Rows{"3 sceneLoads OnDisable s", "3 sceneLoads OnDestroy s", "3 sceneLoads Bind A a1 active",
                    "4 work Loaded A false", "4 sceneLoads Bind B b active", "4 sceneLoads Awake b",
                    "4 sceneLoads OnEnable b", "4 sceneLoads ActiveSceneChanged '' -> 'B'"}));
    EXPECT_TRUE(log.Contains(LogKind::Error,
                             "Scene 'A' discarded before it woke: field 'wallet' of A.Thing has no binding"));
}

TEST_F(SceneLoadTest, LoadByAddressCompletesAfterTheSceneStarted)
{
    // No content file has this path, so its stem "B" is looked up in the build list.
    auto op = scenes.LoadSceneByAddress("Assets/_Scenes/B.unity");
    op->OnCompleted(
        [this](AsyncOperation& o) {
            trace.Add("Completed " + std::string(o.Status() == OperationStatus::Succeeded ? "ok" : "failed"));
        });
    trace.Frames(2);
    EXPECT_EQ(trace.rows,
              (Rows{"1 sceneLoads Awake b", "1 sceneLoads OnEnable b",
                    "1 sceneLoads ActiveSceneChanged '' -> 'B'", "2 starts Start b", "2 work Completed ok"}));
}

TEST_F(SceneLoadTest, LoadByAddressFailsInAMainThreadStep)
{
    // Subscribes after the load call has returned, which works for the unknown address too because
    // its failure is posted and not delivered at once.
    auto Watch = [this](std::shared_ptr<AsyncOperation> op, std::string name)
    {
        op->OnCompleted(
            [this, name](AsyncOperation& o) {
                trace.Add(name +
                          (o.Status() == OperationStatus::Succeeded ? " ok" : " failed: " + o.Error()));
            });
    };
    Watch(scenes.LoadSceneByAddress("Assets/_Scenes/Nowhere.unity"), "unknown");
    trace.Frames(1);
    Watch(scenes.LoadSceneByAddress("Scenes/Bad.scene"), "bad");
    trace.Frames(1);
    Watch(scenes.LoadSceneByAddress("Scenes/C.scene"), "dropped");
    scenes.LoadScene("Empty");
    trace.Frames(1);
    Watch(scenes.LoadSceneByAddress("Empty"), "empty"); // a scene with nothing to start
    trace.Frames(2);
    // The unknown address never reaches the load step, so it fails in frame 1's work step. Bad is
    // asked for before frame 2, tried in that frame's load step and answered in frame 3. C loses
    // to Empty in frame 3 and hears of it in frame 4. Loading Empty over itself is a full load,
    // and succeeds with no component to start.
    EXPECT_EQ(trace.rows,
              (Rows{"1 work unknown failed: no scene has the address 'Assets/_Scenes/Nowhere.unity'",
                    "3 work bad failed: scene 'Bad' was not loaded",
                    "3 sceneLoads ActiveSceneChanged '' -> 'Empty'",
                    "4 work dropped failed: scene 'C' was not loaded",
                    "4 sceneLoads ActiveSceneChanged 'Empty' -> 'Empty'", "5 work empty ok"}));
}

TEST_F(SceneLoadTest, ScenesByNameIndexAndStart)
{
    EXPECT_FALSE(scenes.LoadScene("Nope"));
    EXPECT_TRUE(
        log.Contains(LogKind::Error, "Scene 'Nope' couldn't be loaded because it is not in the build list"));
    EXPECT_FALSE(scenes.LoadScene(std::size_t{42}));
    // Index 2 is the third entry, B. One frame is enough here, since the scene becomes active in
    // the load step and its Start is not checked.
    ASSERT_TRUE(scenes.LoadScene(std::size_t{2}));
    trace.Frames(1);
    EXPECT_EQ(world.activeScene()->name(), "B");
    ASSERT_TRUE(scenes.LoadStartScene());
    trace.Frames(1);
    EXPECT_EQ(world.activeScene()->name(), "S");
}

TEST(BuildList, ProblemsNameTheFileAndEntry)
{
    struct Case
    {
        const char* text;
        const char* field;
        const char* message;
    };
    // In the misspelt "fle" case the entry also lacks a file, but the unknown field must be the
    // first problem listed. Malformed JSON has no field to name, so its field is empty.
    for (const Case& c :
         {Case{R"({"scenes": []})", "scenes", "names no scene"},
          Case{R"({"scenes": [{"name": "A"}]})", "scenes[0]", "needs a name and a file"},
          Case{R"({"scenes": [{"name": "A", "file": "a"}, {"name": "A", "file": "b"}]})", "scenes[1]",
               "scene 'A' is listed twice"},
          Case{R"({"scenes": [{"name": "A", "fle": "a"}]})", "scenes[0].fle", "unknown field"},
          Case{R"({"scenes": )", "", "malformed JSON"}})
    {
        ContentProblems problems;
        EXPECT_FALSE(BuildList::Parse(c.text, problems));
        // Stops the test before list()[0] is read from an empty list.
        ASSERT_FALSE(problems.empty()) << c.text;
        EXPECT_EQ(problems.list()[0].file, "build.json");
        EXPECT_EQ(problems.list()[0].field, c.field) << c.text;
        EXPECT_NE(problems.list()[0].message.find(c.message), std::string::npos) << problems.Text();
    }
    ContentProblems problems;
    auto list =
        BuildList::Parse(R"({"scenes": [{"name": "A", "file": "a"}, {"name": "B", "file": "b"}]})", problems);
    ASSERT_TRUE(list);
    // The start scene is the first entry, and an unlisted name gives null.
    EXPECT_EQ(list->startScene().name, "A");
    EXPECT_EQ(list->Find("B")->file, "b");
    EXPECT_EQ(list->Find("C"), nullptr);
}

} // namespace
