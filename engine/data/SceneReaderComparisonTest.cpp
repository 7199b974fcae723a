#include "engine/data/SceneReaderComparison.h"

#include "engine/data/SceneFuzzEntry.h"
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

class SceneReaderComparisonTest : public ::testing::Test
{
protected:
    SceneReaderComparisonTest()
    {
        SceneTest::RegisterSceneTestTypes();
        content.Write("Resources/Good.asset", R"({"type": "SceneTest.Settings", "fields": {"value": 4}})");
        content.Write("Templates/Item.template", R"({"objects": [{"name": "Item"}]})");
    }

    SceneReadComparison Compare(const std::string& text, bool isTemplate = false)
    {
        SceneReadOptions options;
        options.resources = &content.resources();
        options.isTemplate = isTemplate;
        return SceneReaderComparison::Compare(text, "Scenes/Test.scene", options);
    }

    World world;
    Testing::TestContent content{world};
};

// Which texts the straight reader takes, and which it leaves to the document walk: the forms it
// leaves are those where reading as it goes would come out differently (a repeated member's last
// value wins in the document; an object's components are made before its children's there).
TEST_F(SceneReaderComparisonTest, TakesPlainFilesAndLeavesTheRestToTheDocumentWalk)
{
    const std::string kEverything =
        R"({"id": 10, "type": "SceneTest.Everything", "fields": {"count": 3, "speed": 1.5, "flag": true,
            "title": "h\u00e9\n", "mood": 3, "numbers": [1, 2], "offset": {"y": 4}, "target": 3, "probe": 11,
            "probes": [11, 0], "options": [{"text": "a", "correct": true, "probe": 11}, {"text": "b"}],
            "settings": "Resources/Good.asset", "prefab": "Templates/Item.template",
            "onFire": [{"target": 11, "action": "Ping"}, {"target": 3, "action": "SetActive", "arg": {"bool": false}}]}})";
    struct Case
    {
        const char* name;
        std::string text;
        bool taken;
        bool read;
        bool isTemplate = false;
    };
    const Case cases[] = {
        {"every member, forward references",
         R"({"objects": [{"id": 1, "name": "Root", "layer": 5, "active": false,
             "transform": {"localPosition": {"x": 1, "y": 2.5, "z": -3}, "localScale": {"x": 2}, "localRotationZ": 90},
             "components": [)" +
             kEverything + R"(, {"id": 11, "type": "SceneTest.Probe", "enabled": false,
             "fields": {"label": "p", "buddy": 3}}],
             "children": [{"id": 2, "name": "A", "children": [{"id": 3, "name": "Deep"}]}, {"name": "B"}]},
             {"name": "Other"}]})",
         true, true},
        {"no fields: the reader still runs",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe"}]}]})", true, true},
        {"empty", R"({"objects": []})", true, true},
        {"indented with tabs, line ends and long runs of spaces",
         "{\r\n\t\"objects\"   :\n[\n                                   {\"name\"\t:\"A\"}\n\n\n]\n}\n  ",
         true, true},
        {"name and id after the components",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe"}], "name": "A", "id": 4}]})", true, true},
        {"a repeated field: the last value wins in the document",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe", "fields": {"label": "a", "label": "b"}}]}]})",
         false, true},
        {"a field name with an escape",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe", "fields": {"\u006cabel": "a"}}]}]})",
         false, true},
        {"a template", R"({"objects": [{"name": "T", "children": [{"name": "U"}]}]})", true, true, true},
        {"a repeated object member", R"({"objects": [{"name": "A", "name": "B"}]})", false, true},
        {"a repeated component member",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe", "enabled": false, "enabled": true}]}]})",
         false, true},
        {"\"objects\" twice", R"({"objects": [{"name": "A"}], "objects": [{"name": "B"}]})", false, true},
        {"components after children",
         R"({"objects": [{"children": [{"components": [{"type": "SceneTest.Probe"}]}], "components": [{"type": "SceneTest.Probe"}]}]})",
         false, true},
        {"a byte-order mark", "\xEF\xBB\xBF{\"objects\": [{\"name\": \"A\"}]}", false, true},
        {"an unknown member", R"({"objects": [{"name": "A", "colour": 1}]})", false, false},
        {"an unknown field",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe", "fields": {"lable": "a"}}]}]})", false,
         false},
        {"fields not an object",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe", "fields": [1]}]}]})", false, false},
        {"an unknown type", R"({"objects": [{"components": [{"type": "SceneTest.Nothing"}]}]})", false,
         false},
        {"a dangling reference",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe", "fields": {"buddy": 9}}]}]})", false,
         false},
        {"an id used twice", R"({"objects": [{"id": 1}, {"id": 1}]})", false, false},
        {"a negative id", R"({"objects": [{"id": -1}]})", false, false},
        {"an id written as a double", R"({"objects": [{"id": 2.0, "name": "A"}]})", true, true},
        {"a zero id", R"({"objects": [{"id": 0, "name": "A"}]})", false, false},
        {"a name that is no string", R"({"objects": [{"name": 3}]})", false, false},
        {"a bad transform", R"({"objects": [{"transform": {"localPosition": {"w": 1}}}]})", false, false},
        {"a missing asset",
         R"({"objects": [{"components": [{"type": "SceneTest.Everything", "fields": {"settings": "Resources/None.asset"}}]}]})",
         false, false},
        {"text after the document", R"({"objects": []} x)", false, false},
        {"malformed", R"({"objects": [{"name": "A"})", false, false},
        {"not an object", R"([1, 2])", false, false},
        {"two roots in a template", R"({"objects": [{"name": "A"}, {"name": "B"}]})", false, false, true},
        {"nested too deep",
         []
         {
             std::string text = R"({"objects": [)";
             for (int i = 0; i < 130; ++i)
                 text += R"({"children": [)";
             for (int i = 0; i < 130; ++i)
                 text += "]}";
             return text + "]}";
         }(),
         false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SceneReadComparison compared = Compare(c.text, c.isTemplate);
        EXPECT_EQ(compared.difference, "");
        EXPECT_EQ(compared.takenByText, c.taken);
        EXPECT_EQ(compared.read, c.read);
    }
}

// Every fuzzing input, as a scene and as a template, with the fuzz registry's types.
TEST(SceneReaderComparison, AgreesOnEveryFuzzInput)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "TOKIS_SOURCE_DIR is set by ctest";
    World world;
    int inputs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(source) / "tests/fuzz/scene-corpus"))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (bool isTemplate : {false, true})
        {
            SCOPED_TRACE(entry.path().filename().string() + (isTemplate ? " as a template" : ""));
            SceneReadOptions options;
            options.components = &SceneFuzzComponents();
            options.resources = &world.Service<Resources>();
            options.isTemplate = isTemplate;
            EXPECT_EQ(SceneReaderComparison::Compare(text, "fuzz.scene", options).difference, "");
        }
        ++inputs;
    }
    EXPECT_GE(inputs, 10);
}

} // namespace
