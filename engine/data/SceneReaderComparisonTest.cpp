/*
 * Holds the straight reader to the document walk over tables of small texts, some generated large
 * ones and the fuzz corpus. A table row gives a text, or a piece that the loop below wraps in a
 * scene holding ids it can refer to, and says what should come of it. Three things are checked for
 * a row: that the ways of reading agree, whether the straight reader took the text, and whether
 * the file read without problems. These tests share a fixture for world, assets and types; the
 * corpus test sets up its own world and checks for differences alone.
 */
#include "engine/data/SceneReaderComparison.h"

#include "engine/data/SceneFuzzEntry.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <cstdlib>
#include <filesystem>
#include <fmt/format.h>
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
        // Compare leaves options.components at the global registry, so the SceneTest types have to
        // be registered before a text is read. A fixture is made for each test, so the call has to
        // bear being repeated within a process.
        SceneTest::RegisterSceneTestTypes();
        // The tables count on just these two assets: "settings" takes Good.asset, "prefab" takes
        // Item.template, and giving Good.asset to "prefab" is expected to fail.
        // Resources/None.asset must not be written here, as a row relies on it being missing.
        content.Write("Resources/Good.asset", R"({"type": "SceneTest.Settings", "fields": {"value": 4}})");
        content.Write("Templates/Item.template", R"({"objects": [{"name": "Item"}]})");
    }

    // Reads the text from memory; the fixture writes no file at Scenes/Test.scene. The component
    // registry and maxDepth keep their defaults, and the row with 130 nested objects depends on
    // the latter being 128.
    SceneReadComparison Compare(const std::string& text, bool isTemplate = false)
    {
        SceneReadOptions options;
        options.resources = &content.resources();
        options.isTemplate = isTemplate;
        return SceneReaderComparison::Compare(text, "Scenes/Test.scene", options);
    }

    // Declared before content, which is built from it: members are made in this order and
    // destroyed in reverse, so the world outlives the content.
    World world;
    Testing::TestContent content{world};
};

// Which texts the straight reader takes, and which it leaves to the document walk: the forms it
// leaves are those where reading as it goes would come out differently (a repeated member's last
// value wins in the document; an object's components are made before its children's there).
TEST_F(SceneReaderComparisonTest, TakesPlainFilesAndLeavesTheRestToTheDocumentWalk)
{
    // One component with many kinds of field: numbers, an escaped string, lists, nested records,
    // assets and event bindings. It takes id 10 and needs an object with id 3 and a
    // SceneTest.Probe with id 11 in the same file. The row that uses it puts both later in the
    // text, the Probe as the next component and object 3 two levels down among the children, so
    // its references point ahead.
    const std::string kEverything =
        R"({"id": 10, "type": "SceneTest.Everything", "fields": {"count": 3, "speed": 1.5, "flag": true,
            "title": "h\u00e9\n", "mood": 3, "numbers": [1, 2], "offset": {"y": 4}, "target": 3, "probe": 11,
            "probes": [11, 0], "options": [{"text": "a", "correct": true, "probe": 11}, {"text": "b"}],
            "settings": "Resources/Good.asset", "prefab": "Templates/Item.template",
            "onFire": [{"target": 11, "action": "Ping"}, {"target": 3, "action": "SetActive", "arg": {"bool": false}}]}})";
    // taken and read are separate because a valid file may still be left to the document: taken
    // false with read true marks such a row. The reverse, taken true with read false, cannot be
    // right for any text, as the straight reader answers null wherever the document reports a
    // problem.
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
        {"references back and forward, mixed: fixups and fields in file order",
         R"({"objects": [{"id": 1, "components": [{"id": 2, "type": "SceneTest.Probe", "fields": {"buddy": 7}}]},
             {"id": 3, "components": [{"id": 4, "type": "SceneTest.Probe", "fields": {"buddy": 1}},
                 {"id": 5, "type": "SceneTest.Everything", "fields": {"target": 3, "probe": 2, "probes": [4, 0],
                     "onFire": [{"target": 1, "action": "SetActive", "arg": {"bool": true}}, {"target": 4, "action": "Ping"}]}},
                 {"type": "SceneTest.Probe", "fields": {"label": "12", "buddy": 8}}]},
             {"id": 7, "components": [{"type": "SceneTest.Everything", "fields": {"target": 7, "probe": 4, "title": "9"}}]},
             {"id": 8}]})",
         true, true},
        {"hundreds of components referring ahead, some to the last object: read as their ids come or at the "
         "end",
         []
         {
             // Object k has id 3k+1, its Probe 3k+2 and its Everything 3k+3.
             constexpr int kObjects = 700;
             // The remainder wraps a reference past the last object round to the first ones, so
             // the id always exists: object(701) is object(1), which is 4.
             auto object = [](int k) { return 3 * (k % kObjects) + 1; };
             // Wraps the same way: for k = 699, probe(k + 7) is the Probe of object 6, with id 3 *
             // 6 + 2 = 20.
             auto probe = [](int k) { return 3 * (k % kObjects) + 2; };
             std::string text = R"({"objects": [)";
             // Object k uses up the ids 3k+1 to 3k+3, so none is used twice: 1 to 3 for k = 0, and
             // 2098 to 2100 for k = 699. Most targets are the next object, met soon after, but k =
             // 0, 50, 100 and so on aim at the last one, id 2098, which stays unknown until the
             // end of the text is near. The wrapped references of the last few objects point back
             // to the start instead.
             for (int k = 0; k < kObjects; ++k)
                 text += fmt::format(
                     R"({}{{"id": {}, "name": "O{}", "components": [{{"id": {}, "type": "SceneTest.Probe",)"
                     R"( "fields": {{"label": "{}", "buddy": {}}}}}, {{"id": {}, "type": "SceneTest.Everything",)"
                     R"( "fields": {{"count": {}, "target": {}, "probe": {}, "probes": [{}, 0],)"
                     R"( "onFire": [{{"target": {}, "action": "Ping"}}]}}}}]}})",
                     k == 0 ? "" : ", ", object(k), k, probe(k), k, object(k + 2), 3 * k + 3, k,
                     k % 50 == 0 ? object(kObjects - 1) : object(k + 1), probe(k + 7), probe(k + 3),
                     probe(k + 5));
             return text + "]}";
         }(),
         true, true},
        {"no fields: the reader still runs",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe"}]}]})", true, true},
        {"empty", R"({"objects": []})", true, true},
        {"indented with tabs, line ends and long runs of spaces",
         "{\r\n\t\"objects\"   :\n[\n                                   {\"name\"\t:\"A\"}\n\n\n]\n}\n  ",
         true, true},
        {"name and id after the components",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe"}], "name": "A", "id": 4}]})", true, true},
        {"a plain component's members out of field order, read over several passes",
         R"({"objects": [{"components": [{"type": "SceneTest.Numbers", "fields": {"precise": 0.5, "wide": -1,
             "small": 3, "big": 4}}]}]})",
         true, true},
        {"a plain component's member repeated a pass later: the last value wins in the document",
         R"({"objects": [{"components": [{"type": "SceneTest.Numbers", "fields": {"wide": 1, "small": 3,
             "wide": 2}}]}]})",
         false, true},
        {"a component's members out of field order after an object reference: read again in field order",
         R"({"objects": [{"id": 1, "components": [{"type": "SceneTest.Everything", "fields": {
             "onFire": [{"target": 1, "action": "SetActive", "arg": {"bool": true}}], "target": 1,
             "options": [{"probe": 11, "text": "b"}], "count": 3}}, {"id": 11, "type": "SceneTest.Probe"}]}]})",
         true, true},
        {"a repeated field: the last value wins in the document",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe", "fields": {"label": "a", "label": "b"}}]}]})",
         false, true},
        {"a field name with an escape",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe", "fields": {"\u006cabel": "a"}}]}]})",
         false, true},
        {"a template", R"({"objects": [{"name": "T", "children": [{"name": "U"}]}]})", true, true, true},
        {"member and type names with escapes",
         R"({"objects": [{"n\u0061me": "A", "components": [{"typ\u0065": "SceneTest.Pr\u006fbe", "\u0069d": 4}]}]})",
         true, true},
        {"structural values in rarer forms",
         R"({"objects": [{"id": 1e1, "layer": 5.0, "active": false, "transform": {"localRotationZ": -0}}]})",
         true, true},
        {"a transform with a repeated member: the last value wins there too",
         R"({"objects": [{"transform": {"localRotationZ": 1, "localRotationZ": 2}}]})", true, true},
        {"field values holding brackets, quotes and escapes in their strings",
         R"({"objects": [{"components": [{"type": "SceneTest.Everything", "fields": {"title": "}]\"{[\\",
             "options": [{"text": "]}"}, {"text": "\"{"}], "offset": {"x": 1}}}]}]})",
         true, true},
        {"ids beside strings that hold digits, escaped quotes and backslashes: read at once or at the end",
         R"({"objects": [{"id": 1, "components": [{"id": 2, "type": "SceneTest.Probe", "fields": {"label": "9 \"7\" 5\\", "buddy": 1}},
             {"type": "SceneTest.Probe", "fields": {"label": "\\", "buddy": 5}},
             {"type": "SceneTest.Everything", "fields": {"title": "\"6\"", "options": [{"text": "6\\\"", "probe": 2}], "target": 1}}]},
             {"id": 5, "components": [{"id": 6, "type": "SceneTest.Probe", "fields": {"label": "1234567890123456789 2"}}]}]})",
         true, true},
        {"a field value broken inside its brackets",
         R"({"objects": [{"components": [{"type": "SceneTest.Everything", "fields": {"offset": {"x": 1,, "y": 2}}}]}]})",
         false, false},
        {"a field string with a control character",
         "{\"objects\": [{\"components\": [{\"type\": \"SceneTest.Probe\", \"fields\": {\"label\": "
         "\"a\x01\"}}]}]}",
         false, false},
        {"a field value left open",
         R"({"objects": [{"components": [{"type": "SceneTest.Probe", "fields": {"label": "a}]}]})", false,
         false},
        {"a layer that is no integer", R"({"objects": [{"layer": 1.5}]})", false, false},
        {"an active flag that is a number", R"({"objects": [{"active": 1}]})", false, false},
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
        {"ids of nine, ten and more digits, up to the largest and past it",
         R"({"objects": [{"id": 123456789}, {"id": 1234567890, "components": [{"id": 2147483647, "type": "SceneTest.Probe"}]}]})",
         true, true},
        {"an id past the largest", R"({"objects": [{"id": 2147483648}]})", false, false},
        {"an id of more digits than a number holds", R"({"objects": [{"id": 123456789012345678901}]})", false,
         false},
        {"an id with a leading zero", R"({"objects": [{"id": 01}]})", false, false},
        {"an id with a fraction or exponent", R"({"objects": [{"id": 7.5}, {"id": 3e0}]})", false, false},
        {"an integral id with an exponent", R"({"objects": [{"id": 3e0, "name": "A"}]})", true, true},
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
             // Opens 130 objects, one within another's children, which is two more than the
             // default maxDepth of 128. The brackets are closed in equal number below, so the text
             // is well-formed and its depth alone makes it fail.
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

// Plain field values are read straight from the text with the document's rules; the forms built as
// a small document (integral doubles and negative zero for integers and ids) read as it reads them,
// and any value the document refuses leaves the file to it.
TEST_F(SceneReaderComparisonTest, ReadsScalarFieldsAsTheDocumentDoes)
{
    struct Case
    {
        const char* type;
        // Goes between the braces of "fields", so a row may hold several members, or broken JSON.
        const char* fields;
        bool read; // a file the straight reader reads cleanly is taken by it; others are left whole
    };
    // The integer rows stand around the limits of their types: count ends at 2147483647, small
    // runs from 0 to 255, halfWord from -32768 to 32767. An integral double passes as an integer
    // (1e2, 255.0), a fraction does not (1.5). Floats are looser: a value that only loses
    // precision still reads, as 16777217 does although a float cannot hold it exactly, and so does
    // one too small to hold, like 1e-50. One too large fails, as 3.5e38 does against the largest
    // float, about 3.4028235e38.
    const Case cases[] = {
        {"Everything", R"("count": 2147483647)", true},
        {"Everything", R"("count": -2147483648)", true},
        {"Everything", R"("count": 2147483648)", false},
        {"Everything", R"("count": -2147483649)", false},
        {"Everything", R"("count": -0)", true},
        {"Everything", R"("count": 1.0)", true},
        {"Everything", R"("count": 1e2)", true},
        {"Everything", R"("count": 1.5)", false},
        {"Everything", R"("count": 99999999999999999999)", false},
        {"Everything", R"("count": true)", false},
        {"Everything", R"("count": "3")", false},
        {"Everything", R"("count": null)", false},
        {"Everything", R"("count": [1])", false},
        {"Everything", R"("count": 01)", false},
        {"Everything", R"("count": -)", false},
        {"Everything", R"("speed": 1.5, "count": 3)", true},
        {"Everything", R"("speed": -0)", true},
        {"Everything", R"("speed": -0.0)", true},
        {"Everything", R"("speed": 16777215)", true}, // the floats read in one step, and just past them
        {"Everything", R"("speed": 16777216)", true},
        {"Everything", R"("speed": 1677721.5)", true},
        {"Everything", R"("speed": -1677721.6)", true},
        {"Everything", R"("speed": 0.0123456789)", true},
        {"Everything", R"("speed": 0.01234567891)", true},
        {"Everything", R"("speed": 0.30000001192092896)", true},
        {"Everything", R"("speed": -0.000)", true},
        {"Everything", R"("speed": 2.5E2)", true},
        {"Everything", R"("speed": 00.5)", false},
        {"Everything", R"("speed": 16777217)", true},
        {"Everything", R"("speed": -16777217)", true},
        {"Everything", R"("speed": 7.038531e-26)", true},
        {"Everything", R"("speed": 3.4028235e38)", true},
        {"Everything", R"("speed": -3.4028235E+38)", true},
        {"Everything", R"("speed": 3.5e38)", false},
        {"Everything", R"("speed": 1e-50)", true},
        {"Everything", R"("speed": 1e400)", false},
        {"Everything", R"("speed": 123456789012345678901234567890)", true},
        {"Everything", R"("speed": 1.)", false},
        {"Everything", R"("speed": .5)", false},
        {"Everything", R"("speed": "1")", false},
        {"Everything", R"("speed": false)", false},
        {"Everything", R"("flag": true, "count": 1)", true},
        {"Everything", R"("flag": false)", true},
        {"Everything", R"("flag": 1)", false},
        {"Everything", R"("flag": "true")", false},
        {"Everything", R"("flag": tru)", false},
        {"Everything", R"("flag": null)", false},
        {"Everything", R"("title": "a\"b\\c\/\b\f\n\r\t\u00e9\ud83d\ude00")", true},
        {"Everything", R"("title": "\ud83d")", false},
        {"Everything", R"("title": 3)", false},
        {"Everything", R"("mood": 3)", true},
        {"Everything", R"("mood": 3.0)", true},
        {"Everything", R"("mood": "angry")", false},
        {"Everything", R"("numbers": [1, -0, 2.0, 3])", true},
        {"Everything", R"("numbers": [1, 2147483648])", false},
        {"Everything", R"("offset": {"x": 1, "y": -0.5e1, "z": 2})", true},
        {"Everything", R"("offset": {"x": "1"})", false},
        {"Everything", R"("target": 1, "probe": 11, "probes": [11, 0])", true},
        {"Everything", R"("target": 1.0)", true},
        {"Everything", R"("target": -0)", true},
        {"Everything", R"("target": 2147483648)", false},
        {"Everything", R"("target": "1")", false},
        {"Everything", R"("probe": 1)", false},
        {"Everything", R"("probe": 12)", false},
        {"Everything", R"("settings": "Resources/G\u006fod.asset")", true},
        {"Everything", R"("settings": "")", true},
        {"Everything", R"("settings": 3)", false},
        {"Everything", R"("prefab": "Resources/Good.asset")", false},
        {"Numbers", R"("small": 255, "halfWord": -32768, "wide": -9223372036854775808)", true},
        {"Numbers", R"("small": 256)", false},
        {"Numbers", R"("small": -1)", false},
        {"Numbers", R"("small": 255.0)", true},
        {"Numbers", R"("halfWord": 32768)", false},
        {"Numbers", R"("halfWord": -32769)", false},
        {"Numbers", R"("wide": 9223372036854775807)", true},
        {"Numbers", R"("wide": 9223372036854775808)", false},
        {"Numbers", R"("big": 18446744073709551615)", true},
        {"Numbers", R"("big": 18446744073709551616)", false},
        {"Numbers", R"("big": 1e19)", true},
        {"Numbers", R"("precise": 0.1, "wide": 0)", true},
        {"Numbers", R"("precise": 5e-324)", true},
        {"Numbers", R"("precise": 1.7976931348623157e308)", true},
        {"Numbers", R"("precise": 18446744073709551616)", true},
        {"Numbers", R"("precise": -9223372036854775809)", true},
        {"Numbers", R"("precise": 2e308)", false},
        {"Numbers", R"("precise": true)", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.type) + " " + c.fields);
        // The component under test comes second, after a Probe with id 11, inside object 1. So
        // "target": 1 and "probe": 11 resolve, "probe": 12 dangles, and "probe": 1 names an object
        // where a component is wanted. It has no id of its own, and nothing refers to it.
        const std::string text = std::string(R"({"objects": [{"id": 1, "components": [
            {"id": 11, "type": "SceneTest.Probe"}, {"type": "SceneTest.)") +
                                 c.type + R"(", "fields": {)" + c.fields + "}}]}]}";
        SceneReadComparison compared = Compare(text);
        EXPECT_EQ(compared.difference, "");
        // One flag serves both checks, as the table has no row that reads but is left to the
        // document. A row with a repeated or escaped field name would need two flags, as in the
        // next table.
        EXPECT_EQ(compared.takenByText, c.read);
        EXPECT_EQ(compared.read, c.read);
    }
}

// Records of a few floats are read in one step where the text has all their members in field order
// in the commonest number form, and field names are matched by their length and first bytes: every
// other form reads as the general reader reads it. A type whose fields hold no ids is read where
// its text stands once its type is known, and as the others are when its fields come first.
TEST_F(SceneReaderComparisonTest, ReadsSmallRecordsAndFieldNamesAsTheDocumentDoes)
{
    struct Case
    {
        const char* fields;
        bool taken; // the straight reader takes the file
        bool read;  // the file reads without problems
    };
    // Members in another order, missing members and an empty record all read; a repeated or
    // escaped member name is valid but left to the document; an unknown member, a wrong type or a
    // broken separator fails. The m_Anchor names share their first bytes: m_Anchor begins the two
    // longer ones, which differ in the last letter alone, and rows with one letter more, fewer or
    // changed must be refused and not matched to a neighbour.
    const Case cases[] = {
        {R"("at": {"x": 1, "y": 2.5})", true, true},
        {R"("at":{"x":-0,"y":-0.125},"tint":{"r":0.5,"g":0.25,"b":0,"a":1})", true, true},
        {R"("at": { "x" : 3 ,
              "y" : 4 })",
         true, true},
        {R"("at": {"y": 2, "x": 1})", true, true},
        {R"("at": {"x": 1})", true, true},
        {R"("at": {"y": 1})", true, true},
        {R"("at": {})", true, true},
        {R"("tint": {"r": 0.5, "g": 0.25, "b": 0})", true, true},
        {R"("tint": {"r": 0.5, "g": 0.25, "a": 0, "b": 1})", true, true},
        {R"("place": {"x": 1, "y": 2, "z": 3}, "at": {"x": 4, "y": 5})", true, true},
        {R"("at": {"x": 1e2, "y": 0.5})", true, true},
        {R"("at": {"x": 16777217, "y": 0.30000001192092896})", true, true},
        {R"("at": {"x": 1.0, "y": -2})", true, true},
        {R"("at": {"x": 1, "x": 2})", false, true},
        {R"("at": {"x": 1, "y": 2, "x": 3})", false, true},
        {R"("at": {"\u0078": 1, "y": 2})", false, true},
        {R"("at": {"x": 1, "y": 2, "z": 3})", false, false},
        {R"("at": {"x": 1, "yy": 2})", false, false},
        {R"("at": {"x": "1", "y": 2})", false, false},
        {R"("at": {"x": 1, "y": 2,})", false, false},
        {R"("at": {"x": 1 "y": 2})", false, false},
        {R"("at": {"x": 1, "y": })", false, false},
        {R"("at": [1, 2])", false, false},
        {R"("at": null)", false, false},
        {R"("tint": {"r": 1, "g": 1, "b": 1, "a": 1, "w": 1})", false, false},
        {R"("path": [{"x": 1, "y": 2}, {"y": 3}, {"x": 1e1, "y": 0}, {}])", true, true},
        {R"("path": [{"x": 1, "y": 2}, {"x": true}])", false, false},
        {R"("m_AnchorPositionA": 1, "m_AnchorPositionB": 2, "m_Anchor": 3)", true, true},
        {R"("m_AnchorPositionB": 2, "m_AnchorPositionA": 1)", true, true},
        {R"("m_Anchor": 3, "m_AnchorPositionB": 2)", true, true},
        {R"("m_AnchorPositionC": 1)", false, false},
        {R"("m_AnchorPosition": 1)", false, false},
        {R"("m_AnchorPositionAB": 1)", false, false},
        {R"("m_Ancho": 1)", false, false},
        {R"("m_AnchorX": 1)", false, false},
        {R"("m_Anchor": 1.5)", false, false},
        {R"("m_AnchorPositionA": 1, "m_AnchorPositionA": 2)", false, true},
        {R"("m_AnchorPosition\u0041": 1)", false, true},
    };
    // Both orders are held to the same taken and read flags. With the fields first, the reader
    // meets values before it knows which type they belong to.
    for (const Case& c : cases)
        for (const bool typeFirst : {true, false})
        {
            SCOPED_TRACE(std::string(c.fields) + (typeFirst ? "" : ", its fields before its type"));
            const std::string shapes =
                typeFirst ? std::string(R"({"type": "SceneTest.Shapes", "fields": {)") + c.fields + "}}"
                          : std::string(R"({"fields": {)") + c.fields +
                                R"(}, "type": "SceneTest.Shapes", "enabled": false})";
            // The same component stands twice. The first copy comes between a Probe whose buddy,
            // object 2, is still ahead and a Numbers component; the second is in object 2 itself.
            // A reader that stopped at the wrong place after the first copy would stumble on what
            // follows it.
            const std::string text = R"({"objects": [{"id": 1, "components": [
                {"type": "SceneTest.Probe", "fields": {"label": "a", "buddy": 2}}, )" +
                                     shapes + R"(, {"type": "SceneTest.Numbers", "fields": {"small": 3}}]},
                {"id": 2, "components": [)" +
                                     shapes + R"(]}]})";
            SceneReadComparison compared = Compare(text);
            EXPECT_EQ(compared.difference, "");
            EXPECT_EQ(compared.takenByText, c.taken);
            EXPECT_EQ(compared.read, c.read);
        }
    // A file too large to stay in the cache reads its components as it goes: the same forms among
    // hundreds of components that refer ahead, and one that only the document reads among them.
    for (const bool withRepeated : {false, true})
    {
        SCOPED_TRACE(withRepeated ? "large, with a repeated member" : "large");
        std::string text = R"({"objects": [)";
        constexpr int kObjects = 600;
        for (int k = 0; k < kObjects; ++k)
        {
            // Cycles through the 38 rows of the table, so each row's turn comes at least 15 times
            // (600 / 38 is about 15.8).
            const Case& c = cases[static_cast<std::size_t>(k) % std::size(cases)];
            // One row that the straight reader leaves would make it leave the whole file, so those
            // rows are swapped for a plain record here.
            const char* fields = c.taken ? c.fields : R"("at": {"x": 1})";
            // The object at k = 300 alone gets a repeated member. The document still reads it and
            // keeps the last value, 2, so the file counts as read, but the straight reader has to
            // give up the whole of it for this one component.
            if (withRepeated && k == kObjects / 2) fields = R"("at": {"x": 1, "x": 2})";
            // Each Probe's buddy is the next object: id 1 refers to 2, and the last, k = 599, has
            // id 600 and refers back to 600 % 600 + 1 = 1. All but the last thus refer ahead.
            text += fmt::format(
                R"({}{{"id": {}, "components": [{{"type": "SceneTest.Probe", "fields": {{"buddy": {}}}}},)"
                R"( {{"type": "SceneTest.Shapes", "fields": {{{}}}}}]}})",
                k == 0 ? "" : ", ", k + 1, (k + 1) % kObjects + 1, fields);
        }
        text += "]}";
        // Guards the premise of this part: a shorter text could pass the checks below without
        // being the large file they are about. At 600 objects it takes about 110 bytes of text
        // each to get past 64 KiB.
        ASSERT_GT(text.size(), 64u * 1024);
        SceneReadComparison compared = Compare(text);
        EXPECT_EQ(compared.difference, "");
        EXPECT_EQ(compared.takenByText, !withRepeated);
        EXPECT_TRUE(compared.read);
    }
}

// Event bindings in their usual form are read straight from the text; a row in a rarer form (an
// escaped or repeated member, an id written as a double) is read as a small document, and any row
// the document refuses leaves the file to it, which reports it.
TEST_F(SceneReaderComparisonTest, ReadsEventBindingsAsTheDocumentDoes)
{
    struct Case
    {
        // The whole value of "onFire", brackets included, so a row can also put null or an object
        // where the list belongs.
        const char* onFire;
        bool read; // a file the straight reader reads cleanly is taken by it; others are left whole
    };
    // The argument has to fit the action: Count wants an int and is refused with a bool or with
    // none, Follow takes 11 or 0 but not object 1, and Any takes object 3. 3.0 passes as an int,
    // while 2147483648 and the float 1e39 are past the ranges of their types. An empty arg on Ping
    // and a Toggle arg with two members are refused. Where a member is repeated the last counts,
    // so target 12 followed by target 11 binds to 11.
    const Case cases[] = {
        {R"([])", true},
        {R"([{"target": 11, "action": "Ping"}])", true},
        {R"([{"action": "Ping", "target": 11}])", true},
        {R"([{"target": 1, "action": "SetActive", "arg": {"bool": false}}, {"target": 11, "action": "Ping"},
             {"target": 3, "action": "SetActive", "arg": {"bool": true}}])",
         true},
        {R"([{"arg": {"int": -3}, "target": 11, "action": "Count"}])", true},
        {R"([{"target": 11, "action": "Count", "arg": {"int": 3.0}}])", true},
        {R"([{"target": 11, "action": "Scale", "arg": {"float": 0.1}}])", true},
        {R"([{"target": 11, "action": "Scale", "arg": {"float": 7}}])", true},
        {R"([{"target": 11, "action": "Mark", "arg": {"string": "a\"b\u00e9"}}])", true},
        {R"([{"target": 11, "action": "Follow", "arg": {"object": 11}}])", true},
        {R"([{"target": 11, "action": "Follow", "arg": {"object": 0}}])", true},
        {R"([{"target": 11, "action": "Any", "arg": {"object": 3}}, {"target": 12, "action": "SetEnabled",
             "arg": {"bool": true}}])",
         true},
        {R"([{"target": 11, "action": "SetEnabled", "arg": {"bool": false}}])", true},
        {R"([{"target": 11.0, "action": "Ping"}])", true},
        {R"([{"target": 11, "action": "P\u0069ng"}])", true},
        {R"([{"t\u0061rget": 11, "action": "Ping"}])", true},
        {R"([{"target": 12, "action": "Ping", "target": 11}])", true},
        {R"([{"target": 11, "action": "Count", "arg": {"int": 1}, "arg": {"int": 2}}])", true},
        {R"([{"target": 11, "action": "Ping", "extra": 1}])", false},
        {R"([{"target": 11}])", false},
        {R"([{"action": "Ping"}])", false},
        {R"([{"target": 0, "action": "Ping"}])", false},
        {R"([{"target": -11, "action": "Ping"}])", false},
        {R"([{"target": 99, "action": "Ping"}])", false},
        {R"([{"target": null, "action": "Ping"}])", false},
        {R"([{"target": "11", "action": "Ping"}])", false},
        {R"([{"target": 11, "action": "Nope"}])", false},
        {R"([{"target": 11, "action": null}])", false},
        {R"([{"target": 1, "action": "Ping"}])", false},
        {R"([{"target": 11, "action": "Count", "arg": {"bool": true}}])", false},
        {R"([{"target": 11, "action": "Count"}])", false},
        {R"([{"target": 11, "action": "Count", "arg": {"int": 2147483648}}])", false},
        {R"([{"target": 11, "action": "Scale", "arg": {"float": 1e39}}])", false},
        {R"([{"target": 11, "action": "Mark", "arg": {"string": 3}}])", false},
        {R"([{"target": 11, "action": "Follow", "arg": {"object": 1}}])", false},
        {R"([{"target": 11, "action": "Follow", "arg": {"object": 99}}])", false},
        {R"([{"target": 11, "action": "Ping", "arg": {}}])", false},
        {R"([{"target": 11, "action": "Toggle", "arg": {"bool": true, "int": 1}}])", false},
        {R"([{"target": 11, "action": "Ping", "arg": {"colour": 1}}])", false},
        {R"([{"target": 11, "action": "Ping", "arg": null}])", false},
        {R"([{"target": 11, "action": "Ping"}, null])", false},
        {R"([1])", false},
        {R"(null)", false},
        {R"({})", false},
        {R"({"target": 11, "action": "Ping"})", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.onFire);
        // The Probe and the Trigger stand before the bindings, so targets 11 and 12 are known by
        // the time the bindings are read. Object 3 comes after, so a binding to it has to wait for
        // a later part of the text, and target 1 is the object still being read. Id 99 is nowhere
        // in the file.
        const std::string text = std::string(R"({"objects": [{"id": 1, "components": [
            {"id": 11, "type": "SceneTest.Probe", "fields": {"label": "a"}},
            {"id": 12, "type": "SceneTest.Trigger"},
            {"type": "SceneTest.Everything", "fields": {"onFire": )") +
                                 c.onFire + R"(}}]}, {"id": 3, "name": "Later"}]})";
        SceneReadComparison compared = Compare(text);
        EXPECT_EQ(compared.difference, "");
        // Unlike a repeated or escaped field name, a rare form inside a binding row does not make
        // the straight reader leave the file: such rows are expected to be taken, which is why one
        // flag covers both checks.
        EXPECT_EQ(compared.takenByText, c.read);
        EXPECT_EQ(compared.read, c.read);
    }
}

// Every fuzzing input, as a scene and as a template, with the fuzz registry's types.
TEST(SceneReaderComparison, AgreesOnEveryFuzzInput)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    // ASSERT and not EXPECT: building a path from a null pointer below would be undefined
    // behaviour, so the test must end here.
    ASSERT_NE(source, nullptr) << "TOKIS_SOURCE_DIR is set by ctest";
    World world;
    int inputs = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(source) / "tests/fuzz/scene-corpus"))
    {
        // Binary mode hands over line ends and control bytes as they are in the file; text mode
        // may translate them on Windows.
        std::ifstream in(entry.path(), std::ios::binary);
        // The extra parentheses around the first iterator keep this from being parsed as the
        // declaration of a function.
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The same bytes can differ in outcome between the two: a file with two roots may read as
        // a scene but is refused as a template, so both are compared.
        for (bool isTemplate : {false, true})
        {
            SCOPED_TRACE(entry.path().filename().string() + (isTemplate ? " as a template" : ""));
            SceneReadOptions options;
            options.components = &SceneFuzzComponents();
            options.resources = &world.Service<Resources>();
            options.isTemplate = isTemplate;
            // A corpus file may be valid or broken, so there is no expectation on read or
            // takenByText, just that the ways of reading agree.
            EXPECT_EQ(SceneReaderComparison::Compare(text, "fuzz.scene", options).difference, "");
        }
        ++inputs;
    }
    // An empty directory would leave the loop with nothing compared and the test green, so a least
    // number of inputs is required.
    EXPECT_GE(inputs, 10);
}

} // namespace
