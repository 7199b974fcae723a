/*
 * Checks that scene text turns into live objects, and that bad text is refused with a message
 * naming the place at fault. Tests go through a fixture that supplies a world, a small content
 * folder and a problem list, and hands the text to the reader. Good input gives a prepared scene,
 * which is inspected directly or built into the world and then inspected there. Bad input gives a
 * null scene, and the entries in the problem list are compared instead. A table of broken snippets
 * covers the wording and position of single errors, while separate tests cover reference types,
 * several problems at once and a problem list that is already full.
 */
#include "engine/data/SceneReader.h"

#include "engine/data/BuildList.h"
#include "engine/data/Resources.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;
using namespace SceneTest;

class SceneReaderTest : public ::testing::Test
{
protected:
    // GoogleTest constructs a new fixture for each test, so every test starts with its own world
    // and these files freshly written. The registration call is therefore repeated within one
    // process.
    SceneReaderTest()
    {
        RegisterSceneTestTypes();
        // Good.asset holds the value 4 that the build test looks for. Other.asset exists only to
        // have a different type from the one the settings field accepts, and Item.template is what
        // the prefab field loads.
        content.Write("Resources/Good.asset", R"({"type": "SceneTest.Settings", "fields": {"value": 4}})");
        content.Write("Resources/Other.asset", R"({"type": "SceneTest.OtherSettings"})");
        content.Write("Templates/Item.template", R"({"objects": [{"name": "Item"}]})");
    }

    // Starts from an empty problem list, so what a test finds in problems afterwards comes from
    // the latest call alone. Returns null when the text is refused. Asset paths in the text are
    // resolved through the fixture's content folder.
    std::unique_ptr<PreparedScene> Read(const std::string& text, bool isTemplate = false)
    {
        SceneReadOptions options;
        options.resources = &content.resources();
        options.isTemplate = isTemplate;
        problems = ContentProblems();
        return SceneReader::Read(text, "Scenes/Test.scene", options, problems);
    }

    // Must stay above content, which is constructed with a reference to it: members are built in
    // declaration order and destroyed in reverse, so the world outlives the content.
    World world;
    Testing::TestContent content{world};
    ContentProblems problems;
};

TEST_F(SceneReaderTest, BuildsHierarchyFieldsAndReferences)
{
    // Several references here point forward: Everything's target 3 and probe entry 12 name an
    // object and a component that appear further down, inside Root's children. They can only be
    // resolved once the ids of the whole file are known.
    auto scene = Read(R"({"objects": [
        {"id": 1, "name": "Root", "layer": 5,
         "transform": {"localPosition": {"x": 1, "y": 2, "z": 3}, "localRotationZ": 90},
         "components": [
            {"id": 10, "type": "SceneTest.Everything", "fields": {
                "count": 3, "speed": 1.5, "flag": true, "title": "hi", "mood": 3, "numbers": [1, 2],
                "offset": {"y": 4}, "target": 3, "probe": 11, "probes": [11, 0, 12],
                "options": [{"text": "a", "correct": true, "probe": 12}, {"text": "b"}],
                "settings": "Resources/Good.asset", "prefab": "Templates/Item.template"}},
            {"id": 11, "type": "SceneTest.Probe", "fields": {"label": "p1", "buddy": 3}}
         ],
         "children": [
            {"id": 2, "name": "First", "active": false,
             "children": [{"id": 3, "name": "Deep", "components": [{"id": 12, "type": "SceneTest.Probe", "enabled": false}]}]},
            {"name": "Second"}
         ]},
        {"name": "Other"}
    ]})");
    ASSERT_TRUE(scene) << problems.Text();
    // The prepared list is flat and counts nested objects too: Root, First, Deep, Second and Other
    // make 5, though only two of them are roots.
    ASSERT_EQ(scene->objects().size(), 5u);

    world.Frame(Testing::kFrame); // out of any frame step, objects go to the active scene
    std::vector<GameObject*> objects = scene->Build(world, nullptr);
    GameObject* root = objects[0];
    // Only Root and Other have no parent, so two roots are expected, in the order of the file.
    ASSERT_EQ(world.activeScene()->rootCount(), 2u);
    EXPECT_EQ(world.activeScene()->root(0), root);
    EXPECT_EQ(world.activeScene()->root(1)->name(), "Other");
    ASSERT_EQ(root->childCount(), 2u);
    EXPECT_EQ(root->child(0)->name(), "First");
    EXPECT_EQ(root->child(1)->name(), "Second");
    GameObject* first = root->child(0);
    GameObject* deep = first->child(0);
    // First is switched off itself, while Deep says nothing about being active and is off in the
    // hierarchy only through its parent.
    EXPECT_FALSE(first->activeSelf());
    EXPECT_FALSE(deep->activeInHierarchy());
    EXPECT_EQ(root->layer(), 5);
    EXPECT_EQ(root->transform().localPosition, (Vec3{1, 2, 3}));
    // The transform gives a position and a rotation but no scale, so the scale must keep its
    // default of 1 on each axis.
    EXPECT_EQ(root->transform().localScale, (Vec3{1, 1, 1}));
    EXPECT_EQ(root->transform().localRotationZ, 90);

    auto* e = root->GetComponent<Everything>();
    auto probes = root->GetComponents<Probe>();
    auto* p2 = deep->GetComponent<Probe>();
    // Stops the test here if a component is missing, because the pointers and probes[0] are
    // dereferenced below.
    ASSERT_TRUE(e && probes.size() == 1 && p2);
    Probe* p1 = probes[0];
    EXPECT_EQ(e->count, 3);
    // Exact comparison is fine because 1.5 has an exact binary representation.
    EXPECT_EQ(e->speed, 1.5f);
    EXPECT_TRUE(e->flag);
    EXPECT_EQ(e->title, "hi");
    // Enum fields are written as their number: the 3 in the text comes out as Mood::angry.
    EXPECT_EQ(e->mood, Mood::angry);
    EXPECT_EQ(e->numbers, (std::vector<int>{1, 2}));
    // Only y was given, so x and z stay at 0; a partly written record changes just the members it
    // names.
    EXPECT_EQ(e->offset, (Vec3{0, 4, 0}));
    EXPECT_EQ(e->target.Get(), deep);
    EXPECT_EQ(e->probe.Get(), p1);
    ASSERT_EQ(e->probes.size(), 3u);
    EXPECT_EQ(e->probes[0].Get(), p1);
    // An id of 0 inside a list means no reference. It keeps its place, so [11, 0, 12] gives three
    // entries with an empty one in the middle.
    EXPECT_FALSE(e->probes[1]);
    EXPECT_EQ(e->probes[2].Get(), p2);
    ASSERT_EQ(e->options.size(), 2u);
    EXPECT_EQ(e->options[0].probe.Get(), p2);
    EXPECT_TRUE(e->options[0].correct);
    EXPECT_FALSE(e->options[1].probe);
    ASSERT_TRUE(e->settings);
    EXPECT_EQ(e->settings->value, 4);
    // Compares pointers, so the field must share the instance that the resource cache hands out
    // and not hold a copy. Load takes the name without the folder and extension that the scene
    // text spells out.
    EXPECT_EQ(e->settings.Get(), content.resources().Load<Settings>("Good"));
    ASSERT_TRUE(e->prefab);
    EXPECT_EQ(e->prefab->name(), "Item");
    EXPECT_EQ(p1->label, "p1");
    EXPECT_EQ(p1->buddy.Get(), deep);
    EXPECT_FALSE(p2->enabled());
    EXPECT_EQ(p2->typeInfo().name, "SceneTest.Probe");
}

// An id is an integer however it is written, as other integer fields are.
TEST_F(SceneReaderTest, IntegralIdWrittenAsADoubleIsThatId)
{
    // Both ids are written as floating-point numbers, 4.0 and 5e0, while buddy refers to the
    // object with a plain 4. The reference resolves only if 4.0 is stored as the same id as 4.
    auto scene = Read(R"({"objects": [{"id": 4.0, "name": "A", "components": [
        {"id": 5e0, "type": "SceneTest.Probe", "fields": {"buddy": 4}}]}]})");
    ASSERT_TRUE(scene) << problems.Text();
    world.Frame(Testing::kFrame);
    std::vector<GameObject*> objects = scene->Build(world, nullptr);
    ASSERT_EQ(objects.size(), 1u);
    auto* probe = objects[0]->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->buddy.Get(), objects[0]);
}

TEST_F(SceneReaderTest, MissingMembersKeepDefaults)
{
    // The object has no name, id or active member, and its component has no id or fields.
    auto scene = Read(R"({"objects": [{"components": [{"type": "SceneTest.Everything"}]}]})");
    ASSERT_TRUE(scene) << problems.Text();
    std::vector<GameObject*> objects = scene->Build(world, nullptr);
    EXPECT_EQ(objects[0]->name(), "");
    EXPECT_TRUE(objects[0]->activeSelf());
    auto* e = objects[0]->GetComponent<Everything>();
    // 7 appears nowhere in the text; it is the value the component has before any field is read.
    EXPECT_EQ(e->count, 7);
    EXPECT_TRUE(e->enabled());
    EXPECT_FALSE(e->settings);
}

// One broken input and the place its first problem must name. Object, component and field are
// compared for equality, so an empty one demands that the problem leaves that part empty as well.
struct BadCase
{
    // Also becomes the suffix of the generated test's name, so it must be unique in the table and
    // made of characters GoogleTest accepts there, such as letters and digits.
    const char* name;
    std::string text;
    std::string object, component, field, message; // message: a part of it
    bool isTemplate = false;
};

// GoogleTest finds this overload by argument type and uses it to print the parameter; without it
// the struct would be shown as raw bytes.
void PrintTo(const BadCase& c, std::ostream* os)
{
    *os << c.name;
}

// Builds a chain of depth objects named n, each the only child of the one before, with a leaf
// inside the last. Nested(2) gives n, n/n and n/n/leaf, so the chain is depth + 1 levels long.
std::string Nested(int depth)
{
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i)
        text += R"({"name": "n", "children": [)";
    text += R"({"name": "leaf"})";
    for (int i = 0; i < depth; ++i)
        text += "]}";
    return text + "]}";
}

// One object 'A' (id 1) holding a Probe (id 2) and an Everything, whose fields are `fields`.
std::string WithFields(const std::string& fields)
{
    // The ids are fixed so that rows can refer to them: 1 is the object and 2 is the Probe.
    // Everything has no id and comes second, which is why its problems are labelled by position.
    // The argument must be a complete JSON value, since it is pasted in unchanged.
    return R"({"objects": [{"id": 1, "name": "A", "components": [
        {"id": 2, "type": "SceneTest.Probe"},
        {"type": "SceneTest.Everything", "fields": )" +
           fields + "}]}]}";
}

// A component without an id is labelled by its type and its zero-based position in the object's
// component list; Everything follows the Probe, hence [1]. One with an id shows that instead, as
// in "SceneTest.Probe (id 1)".
const std::string kE = "SceneTest.Everything [1]";

class SceneReaderBadInput : public SceneReaderTest, public ::testing::WithParamInterface<BadCase>
{
};

// Runs once per table row. Only the first problem is checked, so a row may cause further ones
// without failing.
TEST_P(SceneReaderBadInput, NamesFileObjectComponentAndField)
{
    const BadCase& c = GetParam();
    auto scene = Read(c.text, c.isTemplate);
    EXPECT_FALSE(scene);
    // Must be an ASSERT: the next line takes element 0 of the list.
    ASSERT_FALSE(problems.empty());
    const ContentProblem& p = problems.list()[0];
    EXPECT_EQ(p.file, "Scenes/Test.scene");
    EXPECT_EQ(p.object, c.object);
    EXPECT_EQ(p.component, c.component);
    EXPECT_EQ(p.field, c.field);
    // The expected message is searched for as a part, so rows can leave out text that would change
    // with the test types, such as the full list of field names.
    EXPECT_NE(p.message.find(c.message), std::string::npos) << p.Text();
    // The one-line text carries every part.
    std::string text = p.Text();
    // Parts that are empty for a row are found in any text, so they pass here without effect.
    for (const std::string& part : {c.object, c.component, c.field})
        EXPECT_NE(text.find(part), std::string::npos) << text;
}

// Columns are name, text, object, component, field and message. Object labels are paths of names,
// such as 'A/B' for a child, with the id added when there is a valid one and '[0]' when the entry
// is not an object. Fields inside lists and records get paths too, such as options[1].txt.
// FieldOutOfRange uses 1e12 because it is a whole number: it passes as an integer and fails on its
// range.
INSTANTIATE_TEST_SUITE_P(
    Table, SceneReaderBadInput,
    ::testing::Values(
        BadCase{"Truncated", R"({"objects": [{"name": "A")", "", "", "", "malformed JSON text"},
        BadCase{"Empty", "", "", "", "", "malformed JSON text"},
        BadCase{"NotAnObject", "[1, 2]", "", "", "", "expected a JSON object"},
        BadCase{"UnknownTopMember", R"({"objects": [], "objcts": 1})", "", "", "objcts", "unknown member"},
        BadCase{"ObjectsNotArray", R"({"objects": {}})", "", "", "objects", "expected an array"},
        BadCase{"ObjectNotObject", R"({"objects": [3]})", "'[0]'", "", "", "expected an object, got integer"},
        BadCase{"UnknownObjectMember", R"({"objects": [{"name": "A", "activ": false}]})", "'A'", "", "activ",
                "unknown member"},
        BadCase{"ActiveWrongType", R"({"objects": [{"name": "A", "id": 4, "active": 1}]})", "'A' (id 4)", "",
                "active", "expected boolean, got integer"},
        BadCase{"BadId", R"({"objects": [{"name": "A", "id": -3}]})", "'A'", "", "id", "positive integer"},
        BadCase{"ZeroId", R"({"objects": [{"name": "A", "id": 0}]})", "'A'", "", "id", "positive integer"},
        BadCase{"ZeroComponentId",
                R"({"objects": [{"name": "A", "components": [{"id": 0, "type": "SceneTest.Probe"}]}]})",
                "'A'", "SceneTest.Probe [0]", "id", "positive integer"},
        BadCase{
            "DuplicateId",
            R"({"objects": [{"name": "A", "id": 1, "components": [{"id": 1, "type": "SceneTest.Probe"}]}]})",
            "'A' (id 1)", "SceneTest.Probe (id 1)", "id", "id 1 is used twice (also by object 'A')"},
        BadCase{"ChildPathInLabel",
                R"({"objects": [{"name": "A", "children": [{"name": "B", "layer": "x"}]}]})", "'A/B'", "",
                "layer", "expected integer, got string"},
        BadCase{"UnknownComponentType",
                R"({"objects": [{"name": "A", "components": [{"type": "Nope.Thing"}]}]})", "'A'",
                "Nope.Thing [0]", "", "unknown component type 'Nope.Thing'"},
        BadCase{"ComponentWithoutType", R"({"objects": [{"name": "A", "components": [{"fields": {}}]}]})",
                "'A'", "[0]", "type", "needs a \"type\""},
        BadCase{
            "UnknownComponentMember",
            R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.Probe", "enable": true}]}]})",
            "'A'", "SceneTest.Probe [0]", "enable", "unknown member"},
        BadCase{
            "EnabledWrongType",
            R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.Probe", "enabled": "no"}]}]})",
            "'A'", "SceneTest.Probe [0]", "enabled", "expected boolean, got string"},
        BadCase{"FieldsNotObject",
                R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.Probe", "fields": []}]}]})",
                "'A'", "SceneTest.Probe [0]", "", "expected object, got array"},
        BadCase{"UnknownField", WithFields(R"({"cont": 3})"), "'A' (id 1)", kE, "cont",
                "unknown field (the fields are: count, speed"},
        BadCase{"FieldWrongType", WithFields(R"({"count": "3"})"), "'A' (id 1)", kE, "count",
                "expected integer, got string"},
        BadCase{"FieldOutOfRange", WithFields(R"({"count": 1e12})"), "'A' (id 1)", kE, "count",
                "expected integer in"},
        BadCase{"ListElementWrongType", WithFields(R"({"numbers": [1, "2"]})"), "'A' (id 1)", kE,
                "numbers[1]", "expected integer, got string"},
        BadCase{"NestedUnknownField", WithFields(R"({"options": [{"text": "a"}, {"txt": "b"}]})"),
                "'A' (id 1)", kE, "options[1].txt", "unknown field"},
        BadCase{"NestedRecordUnknownField", WithFields(R"({"offset": {"w": 1}})"), "'A' (id 1)", kE,
                "offset.w", "unknown field"},
        BadCase{"NullIsNotAValue", WithFields(R"({"title": null})"), "'A' (id 1)", kE, "title",
                "expected string, got null"},
        BadCase{"DanglingReference", WithFields(R"({"target": 99})"), "'A' (id 1)", kE, "target",
                "dangling reference: no object or component of this file has id 99"},
        BadCase{"DanglingInList", WithFields(R"({"probes": [2, 98]})"), "'A' (id 1)", kE, "probes[1]",
                "dangling reference"},
        BadCase{"ObjectWhereComponentWanted", WithFields(R"({"probe": 1})"), "'A' (id 1)", kE, "probe",
                "id 1 is object 'A', expected a component of type SceneTest.Probe"},
        BadCase{"ReferenceNotAnId", WithFields(R"({"target": "A"})"), "'A' (id 1)", kE, "target",
                "expected integer, got string"},
        BadCase{"MissingAsset", WithFields(R"({"settings": "Resources/Nope.asset"})"), "'A' (id 1)", kE,
                "settings", "asset 'Resources/Nope.asset' not found"},
        BadCase{"AssetOfWrongType", WithFields(R"({"settings": "Resources/Other.asset"})"), "'A' (id 1)", kE,
                "settings",
                "asset 'Resources/Other.asset' is a SceneTest.OtherSettings, expected SceneTest.Settings"},
        BadCase{"AssetOutsideContent", WithFields(R"({"settings": "../secret.asset"})"), "'A' (id 1)", kE,
                "settings", "may not leave the content folder"},
        BadCase{"UnknownAction", WithFields(R"({"onFire": [{"target": 2, "action": "Jump"}]})"), "'A' (id 1)",
                kE, "onFire[0].action",
                "unknown action 'Jump' of SceneTest.Probe (its actions: SetEnabled, Ping"},
        BadCase{"UnknownObjectAction", WithFields(R"({"onFire": [{"target": 1, "action": "Ping"}]})"),
                "'A' (id 1)", kE, "onFire[0].action",
                "unknown action 'Ping' of objects (its actions: SetActive)"},
        BadCase{"ActionArgumentKind",
                WithFields(R"({"onFire": [{"target": 2, "action": "Count", "arg": {"string": "x"}}]})"),
                "'A' (id 1)", kE, "onFire[0].action", "action 'Count' takes int, the row gives string"},
        BadCase{"ActionArgumentMissing", WithFields(R"({"onFire": [{"target": 2, "action": "Toggle"}]})"),
                "'A' (id 1)", kE, "onFire[0].action", "action 'Toggle' takes bool, the row gives none"},
        BadCase{"ActionObjectArgumentType",
                WithFields(R"({"onFire": [{"target": 2, "action": "Follow", "arg": {"object": 1}}]})"),
                "'A' (id 1)", kE, "onFire[0].arg.object",
                "id 1 is object 'A', but action 'Follow' takes SceneTest.Probe"},
        BadCase{"ArgumentKindUnknown",
                WithFields(R"({"onFire": [{"target": 2, "action": "Any", "arg": {"double": 1}}]})"),
                "'A' (id 1)", kE, "onFire[0].arg.double", "unknown argument kind"},
        BadCase{"RowWithoutTarget", WithFields(R"({"onFire": [{"action": "Ping"}]})"), "'A' (id 1)", kE,
                "onFire[0]", "needs a \"target\""},
        BadCase{"RowUnknownMember",
                WithFields(R"({"onFire": [{"target": 2, "action": "Ping", "args": {}}]})"), "'A' (id 1)", kE,
                "onFire[0].args", "unknown field"},
        BadCase{"TooDeep", Nested(200),
                std::string("'") +
                    []
                    {
                        // Builds the label of the object at level 128. Nested(200) goes well past
                        // the limit, and the problem is reported on the children member of the
                        // deepest object still accepted, not on the first one refused.
                        std::string s = "n";
                        // Starts at 1 because the first n is already there: 127 rounds of "/n"
                        // give 128 names.
                        for (int i = 1; i < 128; ++i)
                            s += "/n";
                        return s;
                    }() +
                    "'",
                "", "children", "nested deeper than 128 levels"},
        BadCase{"TemplateWithTwoRoots", R"({"objects": [{"name": "A"}, {"name": "B"}]})", "", "", "objects",
                "a template has exactly one root object, this one has 2", true}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(SceneReaderTest, ComponentReferenceOfWrongTypeNamesBoth)
{
    // Component 2 refers to itself, so the id exists and the reference can fail only on its type.
    auto scene = Read(R"({"objects": [{"id": 1, "name": "A", "components": [
        {"id": 2, "type": "SceneTest.Everything", "fields": {"probe": 2}}]}]})");
    ASSERT_FALSE(scene);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems.list()[0].field, "probe");
    EXPECT_EQ(problems.list()[0].message, "id 2 is component SceneTest.Everything, expected SceneTest.Probe");
}

// A reference to a base type takes a component of that type or of one derived from it, in a list
// and in a record as in a plain field, whichever reader reads the file; another type is refused
// and names both.
TEST_F(SceneReaderTest, ComponentReferencesTakeTheirTypeAndDerivedOnes)
{
    struct Case
    {
        const char* type;
        const char* problem; // empty: the references are taken
    };
    // The first three types are accepted where a Probe is wanted; Numbers is refused, and its
    // message must name both the found and the wanted type.
    const Case cases[] = {
        {"SceneTest.Probe", ""},
        {"SceneTest.EarlyProbe", ""},
        {"SceneTest.Loader", ""},
        {"SceneTest.Numbers", "id 3 is component SceneTest.Numbers, expected SceneTest.Probe"},
    };
    // Runs each type through both readers, one taking a parsed JSON document and the other the raw
    // text, so the two cannot drift apart in what they accept.
    for (const Case& c : cases)
        for (const bool document : {false, true})
        {
            // Adds the type and the reader to any failure message, since all the combinations
            // share the same assertions.
            SCOPED_TRACE(std::string(c.type) + (document ? " (document)" : " (text)"));
            // The referring component comes first, so the text reader reads it once every id is known.
            const std::string text = std::string(R"({"objects": [{"id": 1, "name": "A", "components": [
                {"id": 2, "type": "SceneTest.Everything", "fields": {
                    "probe": 3, "probes": [3, 0], "options": [{"probe": 3}]}},
                {"id": 3, "type": ")") +
                                     c.type + R"("}]}]})";
            SceneReadOptions options;
            options.resources = &content.resources();
            // Cleared on every pass, or the problems of an earlier case would be counted in the
            // size check below.
            problems = ContentProblems();
            std::unique_ptr<PreparedScene> scene =
                document ? SceneReader::ReadDocument(nlohmann::ordered_json::parse(text), "Scenes/Test.scene",
                                                     options, problems)
                         : SceneReader::ReadText(text, "Scenes/Test.scene", options);
            if (*c.problem)
            {
                EXPECT_FALSE(scene);
                // ReadText is not given a problem list, so for raw text only the null scene can be
                // checked.
                if (document)
                {
                    // One problem for each wrong reference: probe, probes[0] and options[0].probe.
                    // The 0 in probes refers to nothing and adds none.
                    ASSERT_EQ(problems.size(), 3u) << problems.Text();
                    for (const ContentProblem& p : problems.list())
                        EXPECT_EQ(p.message, c.problem);
                }
                // There is no scene to look at after a refusal, and the checks below dereference
                // it.
                continue;
            }
            ASSERT_TRUE(scene) << problems.Text();
            const auto& components = scene->objects()[0].components;
            ASSERT_EQ(components.size(), 2u);
            // The cast is unchecked and relies on the text listing Everything first. No Build has
            // run: references in a prepared scene already point at the prepared component
            // instances.
            const auto* e = static_cast<const Everything*>(components[0].instance.get());
            const Component* target = components[1].instance.get();
            EXPECT_EQ(e->probe.Get(), target);
            ASSERT_EQ(e->probes.size(), 2u);
            EXPECT_EQ(e->probes[0].Get(), target);
            EXPECT_FALSE(e->probes[1]);
            ASSERT_EQ(e->options.size(), 1u);
            EXPECT_EQ(e->options[0].probe.Get(), target);
        }
}

TEST_F(SceneReaderTest, EveryProblemOfAFileIsReported)
{
    // Holds five separate mistakes: an unknown object member, two fields of the wrong type, an
    // unknown field and an unknown component type.
    auto scene = Read(R"({"objects": [{"name": "A", "colour": 1, "components": [
        {"type": "SceneTest.Everything", "fields": {"count": "x", "speed": "y", "nope": 1}},
        {"type": "Nope.Thing"}]}]})");
    ASSERT_FALSE(scene);
    std::vector<std::string> fields;
    for (const ContentProblem& p : problems.list())
        fields.push_back(p.component + " " + p.field);
    // Each entry is component, space, field, so a problem of the object itself starts with a space
    // and one without a field ends with one. The order counts: the unknown type of component 1
    // comes before the field problems of component 0.
    EXPECT_EQ(fields,
              (std::vector<std::string>{" colour", "Nope.Thing [1] ", "SceneTest.Everything [0] count",
                                        "SceneTest.Everything [0] speed", "SceneTest.Everything [0] nope"}));
}

// The checker shares one bounded problem list across every file: whether a read found problems
// must not depend on how full the list already was.
TEST_F(SceneReaderTest, AFullProblemListStillTellsCleanFilesFromBadOnes)
{
    SceneReadOptions options;
    options.resources = &content.resources();
    ContentProblems full;
    // Fills the list exactly to its limit, so that every later problem has to be dropped and
    // merely counted.
    for (std::size_t i = 0; i < ContentProblems::kLimit; ++i)
        full.Add({"Scenes/Earlier.scene", {}, {}, {}, "earlier"});
    ASSERT_TRUE(full.full());
    content.Write("Resources/Typo.asset", R"({"type": "SceneTest.Settings", "fields": {"valu": 1}})");

    // Clean input must still succeed with a full list, for a scene as well as for an asset.
    EXPECT_TRUE(
        SceneReader::Read(R"({"objects": [{"name": "A", "components": [{"type": "SceneTest.Probe"}]}]})",
                          "Scenes/Clean.scene", options, full));
    EXPECT_TRUE(content.resources().LoadFile("Resources/Good.asset", full));
    // From here on, each input has one mistake: an unknown object member, a misspelt asset field
    // and an incomplete build list entry. Each must be refused although its problem no longer fits
    // in the list.
    EXPECT_FALSE(
        SceneReader::Read(R"({"objects": [{"name": "A", "colour": 1}]})", "Scenes/Bad.scene", options, full));
    EXPECT_FALSE(content.resources().LoadFile("Resources/Typo.asset", full));
    EXPECT_FALSE(BuildList::Parse(R"({"scenes": [{"name": "A"}]})", full));
    EXPECT_EQ(full.size(), ContentProblems::kLimit);
    // The three refused inputs make up the 3, and the clean reads must not have added to it.
    EXPECT_NE(full.Text().find("(3 more problems not listed)"), std::string::npos) << full.Text();

    // A file with more problems than the list holds is read only until the list is full.
    std::string many = R"({"objects": [)";
    // Each object brings one unknown member, so the text holds 150 problems; the number has to
    // stay above kLimit for the cut-off to be exercised.
    for (int i = 0; i < 150; ++i)
        many += std::string(i ? ", " : "") + R"({"colour": 1})";
    ASSERT_FALSE(Read(many + "]}"));
    EXPECT_EQ(problems.size(), ContentProblems::kLimit);
    // No dropped problems are reported, which shows that reading stopped when the list filled up.
    // Had it gone on, the rest of the 150 would have been counted as not listed.
    EXPECT_EQ(problems.Text().find("more problems not listed"), std::string::npos);
}

} // namespace
