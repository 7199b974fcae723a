/*
 * Tests instancing with template files written to test content, mostly by comparing the exact rows
 * that component callbacks leave in a frame trace. The fixture registers the component types,
 * points the shared trace at its own, writes the files and runs one frame, so rows made straight
 * after it begin with "1 idle". The tests then cover active, inactive and null parents, injection
 * between build and wake, and failures that must leave no objects behind.
 */
#include "engine/data/TemplateInstancer.h"

#include "engine/di/DiContainer.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;
using Rows = std::vector<std::string>;
using SceneTest::Probe;

// Its Awake shows whether the container filled it first.
class Wired : public Component
{
public:
    // Starts at 0, so "Awake wired 42" can only appear when injection came before the wake.
    int count = 0;
    template <class I> void InjectFields(I& in) { in.Required("count", count); }
    void Awake() override { SceneTest::Note("Awake wired " + std::to_string(count)); }
};

// The root's buddy names id 3, an object that comes later in the file, so the reference has to
// wait until Label exists. Of the four probes, "off" is disabled on an active object and "hidden"
// is enabled on an inactive one, which separates the two rules in the expected rows.
const char* kButton = R"({"objects": [{"id": 1, "name": "Button",
    "components": [{"id": 2, "type": "SceneTest.Probe", "fields": {"label": "root", "buddy": 3}}],
    "children": [
        {"id": 3, "name": "Label", "components": [
            {"type": "SceneTest.Probe", "fields": {"label": "label"}},
            {"type": "SceneTest.Probe", "enabled": false, "fields": {"label": "off"}}]},
        {"name": "Hidden", "active": false, "components": [{"type": "SceneTest.Probe", "fields": {"label": "hidden"}}]}]}]})";

// The world is declared before the content and the trace, which are built on it and so must be
// destroyed before it.
class TemplateInstancerTest : public ::testing::Test
{
protected:
    TemplateInstancerTest()
    {
        SceneTest::RegisterSceneTestTypes();
        SceneTest::trace = &trace;
        content.Write("Templates/Button.template", kButton);
        // "lable" is misspelt on purpose: an unknown field makes the read fail.
        content.Write("Templates/Broken.template", R"({"objects": [{"name": "Broken", "components": [
            {"type": "SceneTest.Probe", "fields": {"lable": "x"}}]}]})");
        content.Write("Resources/Config.asset", R"({"type": "SceneTest.Settings"})");
        content.Write("Templates/Wired.template",
                      R"({"objects": [{"name": "Wired", "components": [{"type": "SceneTest.Wired"}]}]})");
        // The global registry outlives each fixture, so the static initialiser registers Wired
        // once for the whole run.
        static const bool registered = []
        {
            ComponentRegistry::Global().Register<Wired>("SceneTest.Wired", 0);
            DI::RegisterInjectable<Wired>();
            return true;
        }();
        (void)registered;
        holder = world.CreateObject("Holder");
        closed = world.CreateObject("Closed");
        closed->SetActive(false);
        // Uses up frame 1, so starts that follow an instancing in a test fall in frame 2.
        trace.Frames(1);
    }
    // The shared pointer would otherwise outlast the trace it points to.
    ~TemplateInstancerTest() override { SceneTest::trace = nullptr; }

    TemplateAsset& Button()
    {
        return *content.resources().LoadFile<TemplateAsset>("Templates/Button.template");
    }

    World world;
    Testing::TestContent content{world};
    Testing::FrameTrace trace{world};
    GameObject* holder = nullptr;
    GameObject* closed = nullptr;
    LogCapture log;
};

TEST_F(TemplateInstancerTest, UnderAnActiveParentWakesAndEnablesInsideTheCall)
{
    // This row and "returned" bracket the call, so each wake and enable must fall between them.
    trace.Add("Instantiate");
    GameObject* button = TemplateInstancer::Instantiate(world, Button(), holder);
    trace.Add("returned");
    trace.Frames(1);
    // "off" wakes but is neither enabled nor started, being disabled; "hidden" does none of these,
    // its object being inactive. Both starts wait for frame 2.
    EXPECT_EQ(trace.rows, (Rows{"1 idle Instantiate", "1 idle Awake root", "1 idle Awake label",
                                "1 idle Awake off", "1 idle OnEnable root", "1 idle OnEnable label",
                                "1 idle returned", "2 starts Start root", "2 starts Start label"}));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parent(), holder);
    EXPECT_EQ(button->name(), "Button");
    EXPECT_FALSE(button->FindChild("Hidden")->activeInHierarchy());
    EXPECT_EQ(button->GetComponent<Probe>()->buddy.Get(), button->FindChild("Label"));
}

TEST_F(TemplateInstancerTest, EachInstanceRefersToItsOwnObjects)
{
    Probe* a = TemplateInstancer::Instantiate<Probe>(world, Button(), holder);
    Probe* b = TemplateInstancer::Instantiate<Probe>(world, Button(), holder);
    ASSERT_TRUE(a && b);
    // Each Label is looked up through its own instance, so a reference copied without being
    // redirected would fail here for at least one of them.
    EXPECT_EQ(a->buddy.Get(), a->gameObject().FindChild("Label"));
    EXPECT_EQ(b->buddy.Get(), b->gameObject().FindChild("Label"));
    EXPECT_NE(a->buddy.Get(), b->buddy.Get());
    EXPECT_EQ(holder->childCount(), 2u);
}

TEST_F(TemplateInstancerTest, UnderAnInactiveParentNothingRunsUntilItIsActivated)
{
    GameObject* button = TemplateInstancer::Instantiate(world, Button(), closed);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(trace.rows.empty());
    // A whole frame passes with the parent still inactive, which moves the count on: the wakes
    // then carry frame 2 and the starts frame 3.
    trace.Frames(1);
    closed->SetActive(true);
    trace.Frames(1);
    EXPECT_EQ(trace.rows,
              (Rows{"2 idle Awake root", "2 idle Awake label", "2 idle Awake off", "2 idle OnEnable root",
                    "2 idle OnEnable label", "3 starts Start root", "3 starts Start label"}));
}

TEST_F(TemplateInstancerTest, BuildThenActivateLeavesRoomForInjection)
{
    TemplateInstance instance = TemplateInstancer::Build(world, Button(), holder);
    ASSERT_TRUE(instance);
    // Button, Label and Hidden: inactive objects are listed too.
    ASSERT_EQ(instance.objects.size(), 3u);
    EXPECT_EQ(instance.objects[0], instance.root);
    EXPECT_TRUE(trace.rows.empty());
    // Found by lookups before they wake, as components just attached are.
    EXPECT_EQ(world.FindAllActive<Probe>().size(), 3u);
    TemplateInstancer::Activate(world, instance);
    // Three wakes and two enables; starts would need another frame.
    EXPECT_EQ(trace.rows.size(), 5u);
}

TEST_F(TemplateInstancerTest, ThroughTheContainerItIsInjectedBeforeItWakes)
{
    DI::DiContainer container(world, nullptr, "test");
    container.BindValue<int>(42);
    auto* wired = content.resources().LoadFile<TemplateAsset>("Templates/Wired.template");
    ASSERT_NE(wired, nullptr);
    GameObject* made = container.Instantiate(TemplateInstancer::Builder(*wired), holder);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->parent(), holder);
    EXPECT_EQ(trace.rows, (Rows{"1 idle Awake wired 42"}));

    auto* broken = content.resources().LoadFile<TemplateAsset>("Templates/Broken.template");
    // Here the error comes out of the container as an exception, where TemplateInstancer::Build
    // would have logged it.
    EXPECT_THROW(container.Instantiate(TemplateInstancer::Builder(*broken), holder), TemplateError);
    // The one child is the Wired instance made above; the broken template added nothing.
    EXPECT_EQ(holder->childCount(), 1u);
}

TEST_F(TemplateInstancerTest, AsARootOfTheActiveScene)
{
    GameObject* button = TemplateInstancer::Instantiate(world, "Templates/Button.template", nullptr);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parent(), nullptr);
    // With no parent to take a scene from, the root joins the active one.
    EXPECT_EQ(button->scene(), world.activeScene());
    EXPECT_EQ(trace.rows.size(), 5u);
}

TEST_F(TemplateInstancerTest, ProblemsBuildNothingAndSayWhere)
{
    struct Case
    {
        std::string path;
        std::string error;
    };
    // Three ways to fail: a template with a problem in its fields, a path with no file, and a file
    // that loads as another type.
    for (const Case& c : {Case{"Templates/Broken.template",
                               "Instantiate of template 'Templates/Broken.template' failed:\n"
                               "Templates/Broken.template, object 'Broken', component SceneTest.Probe [0], "
                               "field 'lable': unknown field (the fields are: label, buddy)"},
                          Case{"Templates/Nope.template", "asset 'Templates/Nope.template' not found"},
                          Case{"Resources/Config.asset", "it is a SceneTest.Settings, not a template"}})
    {
        // Cleared for each case, so a message from an earlier one cannot satisfy the check.
        log.Clear();
        EXPECT_EQ(TemplateInstancer::Instantiate(world, c.path, holder), nullptr) << c.path;
        EXPECT_TRUE(log.Contains(LogKind::Error, c.error)) << c.path;
    }
    EXPECT_EQ(holder->childCount(), 0u);
    EXPECT_TRUE(trace.rows.empty());

    // The holder is marked destroyed but its name can still be read for the message. The Button
    // template itself is sound, so the refusal comes from the parent alone.
    world.Destroy(holder);
    log.Clear();
    EXPECT_EQ(TemplateInstancer::Instantiate(world, Button(), holder), nullptr);
    EXPECT_TRUE(log.Contains(LogKind::Error, "its parent 'Holder' is destroyed"));
}

} // namespace
