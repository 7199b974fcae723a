// A timeline asset file played by the director of a loaded scene: the authored asset, track
// binding and play-on-awake reach the frame loop.

#include "engine/anim/TimelineAsset.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/data/FileSceneSource.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;
using Rows = std::vector<std::string>;
using Testing::kFrame;

// 6 frames long; the logo shows in [2, 4) frames; a beat at frame 3.
const char* kTimeline = R"({"type": "Engine.TimelineAsset", "fields": {"duration": 0.09375,
    "tracks": [{"kind": 0, "name": "Logo", "ranges": [{"start": 0.03125, "end": 0.0625}]}],
    "signals": [{"time": 0.046875, "name": "beat"}]}})";

const char* kScene = R"({"objects": [
    {"id": 1, "name": "Intro", "components": [{"id": 2, "type": "Engine.PlayableDirector", "fields": {
        "playableAsset": "Resources/Timelines/Intro.asset", "playOnAwake": true,
        "bindings": [{"track": "Logo", "target": 3}]}}]},
    {"id": 3, "name": "Logo", "components": [{"type": "SceneTest.Probe", "fields": {"label": "logo"}}]}]})";

class TimelineFile : public ::testing::Test
{
protected:
    TimelineFile()
    {
        SceneTest::RegisterSceneTestTypes();
        SceneTest::trace = &trace;
        content.Write("Resources/Timelines/Intro.asset", kTimeline);
    }
    ~TimelineFile() override { SceneTest::trace = nullptr; }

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
    director->BindSignal("beat", [this] { trace.Add("beat"); });
    director->OnStopped.Add([this](PlayableDirector*) { trace.Add("stopped"); });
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
    EXPECT_EQ(director->asset().get(), loaded);
    resources.Destroy(loaded);
    trace.Frames(7); // the director holds its share: it plays to the end
    EXPECT_EQ(trace.rows.back(), "5 timelines OnDisable logo");
    EXPECT_EQ(director->state(), PlayState::Stopped);
}

} // namespace
