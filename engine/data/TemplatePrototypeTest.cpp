/*
 * Checks that instances copied from a prototype match what reading the template's text builds. The
 * fixture writes templates into test content, loads them as assets and builds them under an
 * inactive holder. Results are compared in two ways: dump turns an object tree into text, and
 * trace collects the rows that components write while being built. The components defined here
 * each force a special path, such as being read each time or losing the prototype in the middle of
 * a build. The first instancing makes the prototype, so a test has to build twice to see a copy.
 */
#include "engine/data/TemplatePrototype.h"

#include "engine/data/TemplateInstancer.h"
#include "engine/testing/InstanceDump.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TemplateRead.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;
using Rows = std::vector<std::string>;
using SceneTest::Everything;
using SceneTest::Probe;

// Notes its OnFieldsApplied with what its reference points at by then.
class Applied : public Probe
{
public:
    // One row shows both the order of the calls and whether the reference was filled by then; an
    // empty buddy is written as "none".
    void OnFieldsApplied()
    {
        GameObject* b = buddy.Get();
        SceneTest::Note("Applied " + label + " buddy " + (b ? b->name() : std::string("none")));
    }
};

// Its first OnFieldsApplied destroys the asset its template names and instances the template
// again, which reads the template anew and drops the prototype building it.
class Rereads : public Component
{
public:
    // Static, because a test cannot reach the component before its OnFieldsApplied runs. They have
    // to be set before the first build of a template that uses it.
    static inline World* world = nullptr;
    static inline const TemplateAsset* asset = nullptr;
    static inline Resources* resources = nullptr;
    // Counts over all instances: at 0 the next call does its work, from 1 on it only writes its
    // row.
    static inline int calls = 0;
    AssetRef<SceneTest::Settings> settings;
    template <class V> void Fields(V& v) { v("settings", settings); }
    void OnFieldsApplied()
    {
        SceneTest::Note("Rereads applied");
        // The count goes up before the nested build, whose own Rereads would otherwise start yet
        // another build, and so on without end.
        if (calls++ > 0) return;
        // With the asset gone, Serves turns false for the prototype that is building right now, so
        // the nested build cannot copy from it.
        resources->Destroy(settings.Get());
        // The nested instance goes beside the one being built, under the same parent.
        SceneTest::Note(
            std::string("nested build ") +
            (TemplateInstancer::Build(*world, *asset, gameObject().parent()) ? "made" : "failed"));
    }
};

// Says it must be read from the text at every instancing.
class ReadEachTime : public Probe
{
public:
    // The rest comes from Probe, so this constant alone sets the type apart. The test expects a
    // template that holds it not to be copyable.
    static constexpr bool kCopiedFromTemplates = false;
};

// Its visitor lists a field that is not part of the instance.
class SharesAField : public Component
{
public:
    // One value for the whole class: the address the visitor is given lies outside each instance,
    // so it has no place within the object that a copy could fill.
    static inline int shared = 0;
    template <class V> void Fields(V& v) { v("shared", shared); }
};

// The references run in several directions: ahead (component 2 targets object 4), back (component
// 5 has buddy 1), to the holder itself (an onFire row in component 2 targets 2), and 0 for none.
// Second and its components carry no id, so nothing else refers to them.
constexpr const char* kEverything = R"({"objects": [{"id": 1, "name": "Root", "layer": 5,
    "transform": {"localPosition": {"x": 1, "y": 2, "z": 3}, "localScale": {"x": 2, "y": 2, "z": 1}, "localRotationZ": 90},
    "components": [
        {"id": 2, "type": "SceneTest.Everything", "fields": {
            "count": 3, "speed": 1.5, "flag": true, "title": "a title long enough not to fit in place", "mood": 3,
            "numbers": [1, 2, 3], "offset": {"x": 4, "y": 5, "z": 6},
            "options": [{"text": "one", "correct": true, "probe": 5}, {"text": "two", "probe": 0}, {"text": "three", "probe": 7}],
            "target": 4, "probe": 5, "probes": [7, 0, 5],
            "settings": "Resources/Config.asset", "prefab": "Templates/Other.template",
            "onFire": [{"target": 4, "action": "SetActive", "arg": {"bool": false}},
                       {"target": 5, "action": "Follow", "arg": {"object": 7}},
                       {"target": 2, "action": "SetEnabled", "arg": {"bool": true}},
                       {"target": 7, "action": "Mark", "arg": {"string": "marked"}},
                       {"target": 5, "action": "Count", "arg": {"int": 4}}]}},
        {"id": 3, "type": "SceneTest.Trigger", "enabled": false, "fields": {"onFire": [{"target": 1, "action": "SetActive", "arg": {"bool": true}}]}}],
    "children": [
        {"id": 4, "name": "Child", "active": false, "components": [
            {"id": 5, "type": "SceneTest.Probe", "fields": {"label": "child", "buddy": 1}}],
         "children": [{"id": 6, "name": "Grandchild", "components": [
            {"id": 7, "type": "SceneTest.Probe", "fields": {"label": "grandchild", "buddy": 6}}]}]},
        {"name": "Second", "components": [
            {"type": "SceneTest.Probe", "fields": {"label": "second", "buddy": 4}},
            {"type": "SceneTest.Everything"}]}]}]})";

class TemplatePrototypeTest : public ::testing::Test
{
protected:
    TemplatePrototypeTest()
    {
        SceneTest::RegisterSceneTestTypes();
        // The global registry outlives the fixture, which is made anew for each test, so a static
        // keeps the registration to once per process.
        static const bool registered = []
        {
            ComponentRegistry& r = ComponentRegistry::Global();
            r.Register<Applied>("TemplateCopy.Applied", 0);
            r.Register<ReadEachTime>("TemplateCopy.ReadEachTime", 0);
            r.Register<SharesAField>("TemplateCopy.SharesAField", 0);
            r.Register<Rereads>("TemplateCopy.Rereads", 0);
            return true;
        }();
        (void)registered;
        // Points at a member of this fixture, so the destructor has to clear it before the trace
        // is gone.
        SceneTest::trace = &trace;
        // Both files must be there before kEverything is instanced, as its fields name them.
        content.Write("Resources/Config.asset", R"({"type": "SceneTest.Settings", "fields": {"value": 4}})");
        content.Write("Templates/Other.template", R"({"objects": [{"name": "Other"}]})");
        holder = world.CreateObject("Holder");
        holder->SetActive(false); // nothing wakes: the builds alone are compared
        dump.Add<Probe>().Add<Everything>().Add<SceneTest::Trigger>().Add<Applied>().Add<ReadEachTime>();
    }
    ~TemplatePrototypeTest() override { SceneTest::trace = nullptr; }

    // The result is dereferenced at once, so the file has to load as a TemplateAsset. Bad
    // references or unknown types in it come out only when it is instanced.
    TemplateAsset& Load(const std::string& path, const std::string& text)
    {
        content.Write(path, text);
        return *content.resources().LoadFile<TemplateAsset>(path);
    }

    // What every instancing did before the prototype: the text read and built.
    GameObject* Read(const TemplateAsset& asset)
    {
        std::string problems;
        GameObject* root = Testing::BuildByReading(world, asset, holder, problems);
        // Does not stop the test: a null root goes back to the caller, which has to check it
        // before use.
        EXPECT_TRUE(root) << problems;
        return root;
    }

    std::string Errors() const
    {
        std::string all;
        for (const std::string& line : log.Texts(LogKind::Error))
            all += line + "\n";
        return all;
    }

    // Declared first because content and trace are built from it. Members go in reverse order, so
    // the world also outlives them.
    World world;
    Testing::TestContent content{world};
    Testing::FrameTrace trace{world};
    Testing::InstanceDump dump;
    GameObject* holder = nullptr;
    LogCapture log;
};

TEST_F(TemplatePrototypeTest, CopiesBuildWhatAReadOfTheTextBuilds)
{
    struct Case
    {
        const char* name;
        const char* text;
        bool copyable;
    };
    // In the second case component a refers ahead to B. Its row can read "Applied a buddy B" only
    // if the references are filled before the first OnFieldsApplied runs.
    const Case cases[] = {
        {"every kind of field and reference", kEverything, true},
        {"OnFieldsApplied after the references are in, in list order", R"({"objects": [{"id": 1, "name": "A",
            "components": [{"type": "TemplateCopy.Applied", "fields": {"label": "a", "buddy": 2}}],
            "children": [{"id": 2, "name": "B", "components": [
                {"type": "TemplateCopy.Applied", "fields": {"label": "b1", "buddy": 1}},
                {"type": "TemplateCopy.Applied", "fields": {"label": "b2"}}]}]}]})",
         true},
        {"a type that asks to be read each time", R"({"objects": [{"id": 1, "name": "A", "components": [
            {"type": "TemplateCopy.ReadEachTime", "fields": {"label": "read", "buddy": 1}},
            {"type": "TemplateCopy.Applied", "fields": {"label": "applied", "buddy": 1}}]}]})",
         false},
        {"a type whose visitor reaches outside the instance",
         R"({"objects": [{"id": 1, "name": "A", "components": [
            {"type": "TemplateCopy.SharesAField", "fields": {"shared": 3}},
            {"type": "TemplateCopy.Applied", "fields": {"label": "applied", "buddy": 1}}]}]})",
         false},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // n gives each case a path of its own, Case0 to Case3, so none meets the asset or
        // prototype of another.
        TemplateAsset& asset = Load("Templates/Case" + std::to_string(n++) + ".template", c.text);
        trace.rows.clear();
        GameObject* read = Read(asset);
        ASSERT_NE(read, nullptr);
        // A copy, since the trace is cleared before each build that is compared with it.
        const Rows readRows = trace.rows;
        const std::string expected = dump.Of(*read);
        for (int i = 0; i < 2; ++i) // the first instancing reads the prototype; the second copies it
        {
            trace.rows.clear();
            TemplateInstance instance = TemplateInstancer::Build(world, asset, holder);
            ASSERT_TRUE(instance);
            EXPECT_EQ(dump.Of(*instance.root), expected) << "instance " << i;
            EXPECT_EQ(trace.rows, readRows) << "instance " << i;
        }
        // Holds for the cases that cannot be copied as well: their prototype is kept and says so
        // through copyable().
        ASSERT_NE(asset.prototype(), nullptr);
        EXPECT_EQ(asset.prototype()->copyable(), c.copyable);
        // The copy handed over as a scene builds the same through the general build.
        if (std::unique_ptr<PreparedScene> copy = asset.prototype()->Instance())
        {
            trace.rows.clear();
            // The first object of the list is the root, which is what the dump of the read was
            // taken from.
            std::vector<GameObject*> objects = copy->Build(world, holder);
            EXPECT_EQ(dump.Of(*objects.front()), expected) << "handed over";
            EXPECT_EQ(trace.rows, readRows) << "handed over";
        }
        else
            EXPECT_FALSE(c.copyable);
    }
    EXPECT_EQ(log.Count(LogKind::Error), 0);
    // Two dumps that lack the same component would still compare equal, so the text itself is
    // searched for the mark of a missing one.
    EXPECT_TRUE(dump.Of(*holder->child(0)).find("no dump") == std::string::npos);
}

TEST_F(TemplatePrototypeTest, EachCopyRefersToItsOwnObjectsAndComponents)
{
    TemplateAsset& asset = Load("Templates/Everything.template", kEverything);
    // Both instances stay alive together, so a reference in one that pointed into the other would
    // still find a target, and the comparisons below would show it.
    GameObject* a = TemplateInstancer::Build(world, asset, holder).root;
    GameObject* b = TemplateInstancer::Build(world, asset, holder).root;
    ASSERT_TRUE(a && b);
    for (GameObject* root : {a, b})
    {
        auto* e = root->GetComponent<Everything>();
        GameObject* child = root->FindChild("Child");
        auto* childProbe = child->GetComponent<Probe>();
        auto* grandchildProbe = child->FindChild("Grandchild")->GetComponent<Probe>();
        // By the ids in the text, target 4 is Child, probe 5 is Child's Probe, and probes[0] is 7,
        // the Probe of Grandchild.
        EXPECT_EQ(e->target.Get(), child);
        EXPECT_EQ(e->probe.Get(), childProbe);
        EXPECT_EQ(e->options[0].probe.Get(), childProbe);
        EXPECT_EQ(e->options[2].probe.Get(), grandchildProbe);
        // This option has probe 0 in the text, which stands for no reference.
        EXPECT_FALSE(e->options[1].probe);
        EXPECT_EQ(e->probes[0].Get(), grandchildProbe);
        EXPECT_EQ(e->onFire.rows()[0].target.Get(), child);
        EXPECT_EQ(e->onFire.rows()[1].arg.objectValue.Get(), grandchildProbe);
        // Row 2 targets id 2, the component that holds the row, so each copy has to point at
        // itself.
        EXPECT_EQ(e->onFire.rows()[2].target.Get(), e);
        EXPECT_EQ(childProbe->buddy.Get(), root);
    }
    // The copies share the settings asset, as reads of the text do.
    EXPECT_EQ(a->GetComponent<Everything>()->settings.Get(), b->GetComponent<Everything>()->settings.Get());
}

TEST_F(TemplatePrototypeTest, AnAssetDestroyedSinceIsLoadedAnewAndAFileGoneSinceIsAProblem)
{
    TemplateAsset& asset = Load("Templates/Everything.template", kEverything);
    auto settingsOf = [](GameObject* root) { return root->GetComponent<Everything>()->settings.Get(); };
    GameObject* first = TemplateInstancer::Build(world, asset, holder).root;
    ASSERT_TRUE(first);
    SceneTest::Settings* old = settingsOf(first);
    content.resources().Destroy(old);

    // The prototype still names the destroyed asset, so Serves is false and this build goes back
    // to the text, which loads Config again.
    GameObject* second = TemplateInstancer::Build(world, asset, holder).root;
    ASSERT_TRUE(second);
    ASSERT_NE(settingsOf(second), nullptr);
    // Loading the same path gives the very asset the instance holds, so the new read did not make
    // a second one beside it.
    EXPECT_EQ(settingsOf(second),
              content.resources().LoadFile<SceneTest::Settings>("Resources/Config.asset"));
    EXPECT_EQ(settingsOf(second)->value, 4);
    // The settings asset is alive this time, so the prototype made by the build before can serve,
    // and its copy has to match that build.
    EXPECT_EQ(dump.Of(*TemplateInstancer::Build(world, asset, holder).root), dump.Of(*second));

    // With both the file and the loaded asset gone, the next read can neither reuse the settings
    // nor load them.
    std::filesystem::remove(content.root() / "Resources/Config.asset");
    content.resources().Destroy(settingsOf(second));
    log.Clear();
    std::size_t children = holder->childCount();
    EXPECT_FALSE(TemplateInstancer::Build(world, asset, holder));
    EXPECT_TRUE(log.Contains(LogKind::Error, "field 'settings': asset 'Resources/Config.asset' not found"))
        << Errors();
    // Destroyed objects leave at the frame's end, so a frame runs before the count shows that the
    // failed build left nothing under holder.
    trace.Frames(1);
    EXPECT_EQ(holder->childCount(), children);
}

TEST_F(TemplatePrototypeTest, ABadTemplateReportsItsProblemsAtEveryInstancing)
{
    TemplateAsset& asset =
        Load("Templates/Bad.template", R"({"objects": [{"id": 1, "name": "Bad", "components": [
        {"type": "SceneTest.Probe", "fields": {"buddy": 9}},
        {"type": "SceneTest.Nope"}]}]})");
    // A failed read leaves no prototype behind, so the second round reads the text again and has
    // to report the same.
    for (int i = 0; i < 2; ++i)
    {
        log.Clear();
        EXPECT_FALSE(TemplateInstancer::Build(world, asset, holder));
        // Both problems share one log entry. The unknown type stands first, although it belongs to
        // component 1 and the dangling buddy to component 0.
        EXPECT_EQ(log.Count(LogKind::Error), 1);
        EXPECT_TRUE(
            log.Contains(LogKind::Error,
                         "Instantiate of template 'Templates/Bad.template' failed:\n"
                         "Templates/Bad.template, object 'Bad' (id 1), component SceneTest.Nope [1]: "
                         "unknown component type 'SceneTest.Nope'\n"
                         "Templates/Bad.template, object 'Bad' (id 1), component SceneTest.Probe [0], "
                         "field 'buddy': dangling reference: no object or component of this file has id 9"))
            << Errors();
        EXPECT_EQ(asset.prototype(), nullptr);
    }
    EXPECT_EQ(holder->childCount(), 0u);
}

TEST_F(TemplatePrototypeTest, AnOnFieldsAppliedThatHasTheTemplateReadAnewLetsTheBuildFinish)
{
    TemplateAsset& asset = Load("Templates/Rereads.template", R"({"objects": [{"id": 1, "name": "A",
        "components": [{"type": "TemplateCopy.Rereads", "fields": {"settings": "Resources/Config.asset"}},
                       {"type": "TemplateCopy.Applied", "fields": {"label": "after", "buddy": 1}}]}]})");
    Rereads::world = &world;
    Rereads::asset = &asset;
    Rereads::resources = &content.resources();
    Rereads::calls = 1; // the read that makes the prototype passes by
    ASSERT_TRUE(TemplateInstancer::Build(world, asset, holder));
    // Good only until the next build, in which the nested read drops this prototype.
    const TemplatePrototype* first = asset.prototype();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->copyable());

    // Arms the component: its next call sees 0, destroys the asset and starts the nested build.
    Rereads::calls = 0;
    trace.rows.clear();
    // The rows of this one call interleave two builds: the outer Rereads writes first and its
    // Destroy disables Config, then the nested instance writes its two rows, the nested build
    // reports, and the outer build goes on to its own Applied.
    TemplateInstance instance = TemplateInstancer::Build(world, asset, holder);
    ASSERT_TRUE(instance);
    // The nested build read the template anew (its asset was gone) and the outer one went on.
    EXPECT_EQ(trace.rows, (Rows{"0 idle Rereads applied", "0 idle OnDisable asset Config",
                                "0 idle Rereads applied", "0 idle Applied after buddy A",
                                "0 idle nested build made", "0 idle Applied after buddy A"}));
    // The instance whose build made the prototype, the outer copy and the nested one.
    EXPECT_EQ(holder->childCount(), 3u);
    EXPECT_EQ(log.Count(LogKind::Error), 0) << Errors();
}

} // namespace
