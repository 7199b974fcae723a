/*
 * Checks that reading an asset file straight from its text gives what the document path gives. The
 * first test writes one case's text and a fixed set of neighbour assets to a content folder, has
 * that file read both ways and compares the results, along with which way took it and whether it
 * loaded. The second calls SplitAssetText alone on short texts, with no world or content folder,
 * and checks the parts it hands back. Both run from tables, so a new form of file is covered by
 * adding a row.
 */
#include "engine/data/AssetText.h"

#include "engine/testing/AssetReadComparison.h"
#include "engine/testing/SceneTestComponents.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>

namespace
{

using namespace Engine;

// Which asset texts are read straight and which are left to the document path, and that both
// ways give the same asset fields, the same problems in the same order and the same assets left
// loaded.
TEST(AssetText, ReadsTheSameStraightFromTheTextAsFromTheDocument)
{
    // The rows name these types in their text, and a type name the registry can't find makes the
    // file fail to load.
    SceneTest::RegisterSceneTestTypes();
    struct Case
    {
        const char* name;
        std::string text; // of Resources/A.asset
        // Whether the file is read from its text, by whichever of the two text readers.
        bool taken;
        // Whether the asset loads at all. False for `taken` with true here means that only the
        // document path accepts the text.
        bool read;
    };
    // In these rows, a file taken from its text also loads. The rows with false, true hold what
    // the document path alone accepts, such as a repeated member, an escaped member name or a
    // leading byte-order mark. With a plain type's fields before its type, ReadPlainAssetText
    // gives null at the first key and SplitAssetText takes the file. With the type named twice,
    // the first reader drops the asset it made when the second key is not "fields", and the
    // splitter refuses the second "type", so neither takes it.
    const Case cases[] = {
        {"plain", R"({"type": "SceneTest.Settings", "fields": {"value": 4, "text": "h\u00e9\n"}})", true,
         true},
        {"fields before type, odd white space",
         "\t{\r\n\"fields\" :{ \"text\":\"a\" } ,\n \"type\":\"SceneTest.Settings\"}\n ", true, true},
        {"empty fields keep the constructor's values", R"({"type": "SceneTest.Settings", "fields": {}})",
         true, true},
        {"a reference to another asset",
         R"({"type": "SceneTest.Settings", "fields": {"next": "Resources/B.asset"}})", true, true},
        {"assets referring to each other",
         R"({"type": "SceneTest.Settings", "fields": {"next": "Resources/BackToA.asset"}})", true, true},
        {"a referring asset that fails after its reference",
         R"({"type": "SceneTest.Settings", "fields": {"next": "Resources/BackToA.asset", "bogus": 1}})",
         false, false},
        {"an empty reference", R"({"type": "SceneTest.Settings", "fields": {"next": ""}})", true, true},
        {"no fields", R"({"type": "SceneTest.Settings"})", true, true},
        {"a repeated type: the last wins",
         R"({"type": "SceneTest.OtherSettings", "type": "SceneTest.Settings", "fields": {"value": 1}})",
         false, true},
        {"a repeated field: the last wins",
         R"({"type": "SceneTest.Settings", "fields": {"value": 1, "value": 2}})", false, true},
        {"a member name with an escape", R"({"\u0074ype": "SceneTest.Settings", "fields": {"value": 1}})",
         false, true},
        {"a byte-order mark", "\xEF\xBB\xBF{\"type\": \"SceneTest.Settings\", \"fields\": {}}", false, true},
        {"an integral double", R"({"type": "SceneTest.Settings", "fields": {"value": 4.0}})", true, true},
        {"lists of records, nested and empty",
         R"({"type": "Engine.TimelineAsset", "fields": {"duration": 2, "tracks": [{"kind": 0, "name": "A",
             "ranges": [{"start": 0, "end": 1}, {"start": 1.5, "end": 2}], "vectorKeys": [{"time": 0, "value": {"x": 1}}]},
             {"name": "B", "ranges": []}], "signals": [], "captions": [{"start": 0.1, "end": 1, "key": "K", "text": "t"}]}})",
         true, true},
        {"a bad element after good ones",
         R"({"type": "Engine.TimelineAsset", "fields": {"duration": 2, "captions": [{"start": 0, "end": 1},
             {"start": "x"}, {"end": 2}]}})",
         false, false},
        {"an element that is no record",
         R"({"type": "Engine.TimelineAsset", "fields": {"captions": [{}, 1]}})", false, false},
        {"a list that is no array",
         R"({"type": "Engine.TimelineAsset", "fields": {"captions": {"start": 1}}})", false, false},
        {"a plain type's fields out of field order",
         R"({"type": "Engine.TimelineAsset", "fields": {"captions": [{"end": 1, "start": 0.5, "text": "t"}],
             "duration": 2, "tracks": [{"ranges": [{"end": 1, "start": 0}], "name": "A", "kind": 1}]}})",
         true, true},
        {"a plain type's fields before its type",
         R"({"fields": {"ratio": 3}, "type": "SceneTest.OtherSettings"})", true, true},
        {"a plain type without fields", R"({"type": "SceneTest.OtherSettings"})", true, true},
        {"a plain type named twice: the last wins",
         R"({"type": "SceneTest.Settings", "type": "SceneTest.OtherSettings", "fields": {"ratio": 2}})",
         false, true},
        {"a plain type's field repeated: the last wins",
         R"({"type": "Engine.TimelineAsset", "fields": {"duration": 1, "signals": [], "duration": 2}})",
         false, true},
        {"a member repeated in a plain nested record: the last wins",
         R"({"type": "Engine.TimelineAsset", "fields": {"tracks": [{"name": "A", "kind": 1, "name": "B"}]}})",
         false, true},
        {"a member naming no field after good ones in a nested record",
         R"({"type": "Engine.TimelineAsset", "fields": {"duration": 1, "captions": [{"start": 0, "colour": 1}]}})",
         false, false},
        {"a plain asset failing its own check",
         R"({"type": "Engine.TimelineAsset", "fields": {"duration": -1}})", false, false},
        {"a nested record failing the asset's check",
         R"({"type": "Engine.TimelineAsset", "fields": {"tracks": [{"name": "A", "floatKeys": [{"time": 1}, {"time": 0}]}]}})",
         false, false},
        {"unknown outer member after a plain type's fields",
         R"({"type": "Engine.TimelineAsset", "fields": {}, "extra": 1})", false, false},
        {"text after a plain type's object", R"({"type": "Engine.TimelineAsset", "fields": {}} {})", false,
         false},
        {"a plain type's fields unclosed", R"({"type": "Engine.TimelineAsset", "fields": {"duration": 1})",
         false, false},
        {"unknown outer member", R"({"type": "SceneTest.Settings", "fields": {}, "extra": 1})", false, false},
        {"unknown type", R"({"type": "SceneTest.Nothing", "fields": {}})", false, false},
        {"type not a string", R"({"type": 3, "fields": {}})", false, false},
        {"no type", R"({"fields": {"value": 1}})", false, false},
        {"fields not an object", R"({"type": "SceneTest.Settings", "fields": [1]})", false, false},
        {"unknown field", R"({"type": "SceneTest.Settings", "fields": {"value": 1, "colour": 2}})", false,
         false},
        {"wrong kinds, every one reported",
         R"({"type": "SceneTest.Settings", "fields": {"value": "x", "text": 5, "next": "Resources/Missing.asset"}})",
         false, false},
        {"a reference to an asset of another type",
         R"({"type": "SceneTest.Settings", "fields": {"next": "Resources/Other.asset"}})", false, false},
        {"a reference to a broken asset",
         R"({"type": "SceneTest.Settings", "fields": {"next": "Resources/Broken.asset"}})", false, false},
        {"a reference leaving the content folder",
         R"({"type": "SceneTest.Settings", "fields": {"next": "../A.asset"}})", false, false},
        {"broken text", R"({"type": "SceneTest.Settings", "fields": {"value": 1})", false, false},
        {"text after the object", R"({"type": "SceneTest.Settings", "fields": {}} x)", false, false},
        {"not an object", R"(["SceneTest.Settings"])", false, false},
        {"empty object", "{}", false, false},
        {"empty file", "", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each row, so that nothing loaded for one row is carried into the next.
        World world;
        Testing::TestContent content(world);
        content.Write("Resources/A.asset", c.text);
        content.Write("Resources/B.asset", R"({"type": "SceneTest.Settings", "fields": {"value": 2}})");
        // Closes a loop with a row whose A.asset refers here: this file is then read while A.asset
        // is still being read.
        content.Write("Resources/BackToA.asset",
                      R"({"type": "SceneTest.Settings", "fields": {"next": "Resources/A.asset"}})");
        // Loads well by itself, so the row that refers to it fails only because `next` wants a
        // SceneTest.Settings.
        content.Write("Resources/Other.asset",
                      R"({"type": "SceneTest.OtherSettings", "fields": {"ratio": 2}})");
        // `value` takes a number, so this file fails to load and the failure has to reach the
        // asset referring to it.
        content.Write("Resources/Broken.asset",
                      R"({"type": "SceneTest.Settings", "fields": {"value": true}})");
        const Testing::AssetReadComparison compared =
            Testing::CompareAssetReads(content.root(), "Resources/A.asset");
        // Holds for refused files too: what the straight read did before giving up must not show
        // in the result.
        EXPECT_EQ(compared.straight, compared.document);
        // Without this, a straight read that refused every file would still pass the comparison
        // above.
        EXPECT_EQ(compared.takenByText, c.taken);
        // Two reads that fail alike compare equal, so success is checked by itself; the straight
        // result is printed to show why it differed.
        EXPECT_EQ(compared.read, c.read) << compared.straight;
        // Reached after a failed check as well, since EXPECT_EQ lets the loop go on.
        world.Quit();
    }
}

// The straight read's split: what it takes, and what it leaves to the document path.
TEST(AssetText, SplitsTypeAndFieldsOnly)
{
    struct Case
    {
        const char* text;
        bool split;
        const char* type;
        std::size_t members;
    };
    // The first text counts 2 members, a and b: the object holding c is part of b's value. The
    // escape in the second type name becomes the UTF-8 bytes C3 A9, as only member names must be
    // plain. The last text closes its object and is refused for the comma after it.
    const Case cases[] = {
        {R"({"type": "T", "fields": {"a": 1, "b": [2, {"c": 3}]}})", true, "T", 2},
        {R"({"fields": {}, "type": "T\u00e9"})", true, "T\xC3\xA9", 0},
        {R"({"type": "T"})", true, "T", 0},
        {R"({"fields": {}})", false, "", 0},
        {R"({"type": "T", "fields": {}, "fields": {}})", false, "", 0},
        {R"({"type": ["T"], "fields": {}})", false, "", 0},
        {R"({"type": "T", "fields": {"a": 1, "a": 2}})", false, "", 0},
        {R"({"type": "T", "fields": {}},)", false, "", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string type;
        bool fields = false;
        // Room for 4 members, which is enough for every row; the largest count here is 2.
        TextMember members[4];
        std::size_t count = 0;
        ASSERT_EQ(SplitAssetText(c.text, type, fields, members, 4, count), c.split);
        // Outputs of a refused text are not compared, as they may be half filled: with "fields"
        // given twice, the type is already "T" by the time the second one is refused.
        if (!c.split) continue;
        EXPECT_EQ(type, c.type);
        // Tells an empty "fields" object, which gives true with 0 members, from a text without
        // one, which gives false.
        EXPECT_EQ(fields, c.members > 0 || std::string_view(c.text).find("fields") != std::string_view::npos);
        EXPECT_EQ(count, c.members);
    }
}

} // namespace
