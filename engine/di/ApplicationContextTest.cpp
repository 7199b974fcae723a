/*
 * Starts the application-wide context in a real world from small templates written by each test.
 * One test checks the lifecycle rows of a good template, the other that failed starts leave no
 * rows and no persistent object. The fixture registers the component types first, and each test
 * points the shared trace at its own before starting.
 */
#include "engine/di/ApplicationContext.h"

#include "engine/core/Log.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>

namespace
{

using Rows = std::vector<std::string>;

class ApplicationContextTest : public ::testing::Test
{
protected:
    ApplicationContextTest() { SceneTest::RegisterSceneTestTypes(); }
    ~ApplicationContextTest() override
    {
        // Quit runs while the trace is still alive. The shared pointer is cleared before the
        // members go, and they are destroyed in reverse order, the trace ahead of the world.
        world.Quit();
        SceneTest::trace = nullptr;
    }
    Engine::LogCapture log;
    Engine::World world;
    Engine::Testing::FrameTrace trace{world};
    Engine::Testing::TestContent content{world};
};

TEST_F(ApplicationContextTest, BuildsThePersistentContextBeforeTheStartSceneAndWakesIt)
{
    SceneTest::trace = &trace;
    content.Write("Context/App.template", R"({"objects": [{"name": "App", "components": [
        {"type": "DI.ProjectContext"}, {"type": "SceneTest.Probe", "fields": {"label": "app"}}]}]})");
    std::string error;
    ASSERT_TRUE(Engine::DI::StartApplicationContext(world, "Context/App.template", error)) << error;
    auto* app = world.persistentScene().FindRoot("App");
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(app->activeInHierarchy());
    EXPECT_EQ(trace.rows, (Rows{"0 idle Awake app", "0 idle OnEnable app"}));
}

TEST_F(ApplicationContextTest, AMissingOrBadContextFileRunsNothing)
{
    SceneTest::trace = &trace;
    std::string error;
    EXPECT_FALSE(Engine::DI::StartApplicationContext(world, "Context/None.template", error));
    EXPECT_NE(error.find("Context/None.template"), std::string::npos) << error;

    // The label is a number here, where the passing test gives a string.
    content.Write("Context/Bad.template", R"({"objects": [{"name": "App", "components": [
        {"type": "SceneTest.Probe", "fields": {"label": 3}}]}]})");
    error.clear();
    EXPECT_FALSE(Engine::DI::StartApplicationContext(world, "Context/Bad.template", error));
    EXPECT_TRUE(trace.rows.empty());
    EXPECT_EQ(world.persistentScene().rootCount(), 0u);
}

} // namespace
