/*
 * Checks that TakesText and the resource loader agree on which template files stay as text. Each
 * text is written to a file and loaded, with one of three outcomes: kept as text, loaded through
 * its document, or refused. Whichever way it loaded, the asset's document must equal a direct
 * parse of the same text.
 */
#include "engine/data/TemplateAsset.h"

#include "engine/data/Json.h"
#include "engine/data/Resources.h"
#include "engine/testing/TestContent.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

using namespace Engine;

// A template file whose text passes the template checks is kept as its text; its document, parsed
// when asked for, is the one the file's parse gives. Any other text is checked as a document, as
// before, with the same errors.
TEST(TemplateAsset, KeepsTheTextOfAFileThatPassesItsChecks)
{
    // The two flags differ for a text that TakesText turns down but the document's checks accept.
    struct Case
    {
        const char* text;
        bool loads;
        bool keptAsText;
    };
    const Case cases[] = {
        {R"({"objects": [{"name": "A"}]})", true, true},
        {"{\n  \"objects\": [\n    {\"name\": \"A\", \"children\": [{\"name\": \"B\"}]}\n  ]\n}\n", true,
         true},
        {R"({"version": [1, {"x": null}], "objects": [{"name": "A"}], "note": "\u00e9"})", true, true},
        {R"({"obj\u0065cts": [{"name": "A"}]})", true, true},
        {R"({"objects": [{"name": "A"}, {"name": "B"}], "objects": [{"name": "C"}]})", true, true},
        {R"({"objects": [{"name": "A"}], "objects": [{"name": "B"}, {"name": "C"}]})", false, false},
        {R"({"objects": [{"name": "A"}, {"name": "B"}]})", false, false},
        {R"({"objects": []})", false, false},
        {R"({"objects": [1]})", true, false},
        {R"({"objects": {"name": "A"}})", false, false},
        {R"({"other": 1})", false, false},
        {R"([{"objects": [{"name": "A"}]}])", false, false},
        {R"({"objects": [{"name": "A"}])", false, false},
        {R"({"objects": [{"name": "A"}]} x)", false, false},
        {R"({"objects": [{"name": "A"}], "x": "\ud83d"})", false, false},
        {"\xEF\xBB\xBF{\"objects\": [{\"name\": \"A\"}]}", true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // A new world and content for each case, since all cases write to the same path.
        World world;
        Testing::TestContent content{world};
        content.Write("Templates/T.template", c.text);
        std::string error;
        Asset* loaded = content.resources().LoadFile("Templates/T.template", &error);
        EXPECT_EQ(loaded != nullptr, c.loads) << error;
        EXPECT_EQ(TemplateAsset::TakesText(c.text), c.keptAsText);
        auto* asset = dynamic_cast<TemplateAsset*>(loaded);
        // A refused file leaves no asset to compare; the cast of null is null.
        if (!asset) continue;
        // Empty text shows that the loader took the document path, not just that the load went
        // through.
        EXPECT_EQ(asset->text(), c.keptAsText ? std::string(c.text) : std::string());
        EXPECT_EQ(asset->document(), Json::Detail::ParseText(c.text));
    }
}

} // namespace
