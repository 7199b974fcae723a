/*
 * Feeds JSON text built by hand to Parse and checks the resulting tables, the dependency order and
 * the error messages. The good catalogue covers all four sections at once. The bad ones run from a
 * table of texts, each paired with a piece of the message it must produce.
 */
#include "engine/content/ContentCatalog.h"

#include <gtest/gtest.h>

namespace Engine
{
namespace
{

// The quotes belong to the value, so it can be pasted into the JSON as it is. It has the 64 digits
// that Parse requires.
const char* kDigest = "\"0000000000000000000000000000000000000000000000000000000000000000\"";

// Gives one member for the "bundles" object, without the outer braces, so several can be joined
// with commas. deps is raw JSON, not a single name.
std::string Bundle(const std::string& name, const std::string& file, const std::string& deps = "[]")
{
    return "\"" + name + "\": {\"file\": \"" + file + "\", \"size\": 3, \"sha256\": " + kDigest +
           ", \"dependencies\": " + deps + "}";
}

TEST(ContentCatalog, ReadsAGoodCatalogue)
{
    std::string text =
        "{\"bundles\": {" + Bundle("a", "bundles/a.bundle") + ", " + Bundle("b", "b.bundle", "[\"a\"]") +
        "}, \"labels\": {\"Act2_UI\": [\"b\"]}, \"assets\": {\"ProgressionData\": {\"bundle\": \"a\", "
        "\"file\": \"Downloaded/P.asset\"}}, \"scenes\": {\"Assets/_Scenes/Act2/X.scene\": {\"bundle\": "
        "\"b\", \"file\": \"Scenes/X.scene\"}}}";
    ContentCatalog c = ContentCatalog::Parse(text);
    EXPECT_EQ(c.bundles.at("b").dependencies, std::vector<std::string>{"a"});
    // The label lists only b; a comes from b's dependencies and must stand before it.
    EXPECT_EQ(c.Closure(c.labels.at("Act2_UI")), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c.assets.at("ProgressionData").file, "Downloaded/P.asset");
}

TEST(ContentCatalog, EveryBadEntryIsAnErrorNamingIt)
{
    struct Case
    {
        std::string text;
        std::string says;
    };
    // Starts with a comma and ends with the brace that closes the root object, so a case must
    // leave the root open before appending it.
    std::string labels = ", \"labels\": {}}";
    // Parse stops at the first problem, so each text has to be valid up to the fault it is about.
    // Otherwise another message would appear and the search for the expected piece would fail.
    std::vector<Case> cases = {
        {"not json", "it is not JSON"},
        {"[]", "it must hold an object"},
        {"{\"bundles\": {}, \"labels\": {}, \"extra\": 1}", "unknown member 'extra'"},
        {"{\"labels\": {}}", "'bundles' is missing"},
        {"{\"bundles\": {" + Bundle("a", "../a.bundle") + "}" + labels,
         "bundle 'a': the file '../a.bundle' is outside"},
        {"{\"bundles\": {" + Bundle("a", "/etc/a") + "}" + labels,
         "bundle 'a': the file '/etc/a' is outside"},
        {"{\"bundles\": {" + Bundle("a", "http://elsewhere/a") + "}" + labels, "is outside"},
        {"{\"bundles\": {" + Bundle("..", "a.bundle") + "}" + labels, "bundle '..': the name must be"},
        {"{\"bundles\": {" + Bundle("a/b", "a.bundle") + "}" + labels, "bundle 'a/b': the name must be"},
        {"{\"bundles\": {" + Bundle("a", "a.bundle", "[\"zz\"]") + "}" + labels,
         "depends on the unknown bundle 'zz'"},
        {"{\"bundles\": {" + Bundle("a", "a.bundle", "[\"b\"]") + ", " + Bundle("b", "b.bundle", "[\"a\"]") +
             "}" + labels,
         "form a cycle"},
        {"{\"bundles\": {\"a\": {\"file\": \"a\", \"size\": -1, \"sha256\": " + std::string(kDigest) + "}}" +
             labels,
         "bundle 'a': 'size' has the wrong type"},
        {"{\"bundles\": {\"a\": {\"file\": \"a\", \"size\": 1, \"sha256\": \"abc\"}}" + labels,
         "'sha256' must be"},
        {"{\"bundles\": {}, \"labels\": {\"Act2_UI\": [\"none\"]}}",
         "label 'Act2_UI': names the unknown bundle \"none\""},
        {"{\"bundles\": {" + Bundle("a", "a") +
             "}, \"labels\": {}, \"scenes\": {\"S\": {\"bundle\": \"a\", \"file\": "
             "\"../x\"}}}",
         "scene 'S': the file '../x' leaves its bundle"},
        {"{\"bundles\": {}, \"labels\": {}, \"assets\": {\"K\": {\"bundle\": \"q\", \"file\": \"x\"}}}",
         "asset 'K': names the unknown bundle 'q'"},
    };
    for (const Case& c : cases)
    {
        try
        {
            ContentCatalog::Parse(c.text);
            // Reached only when Parse returns normally, so a wrongly accepted text is reported and
            // the loop goes on to the next case.
            ADD_FAILURE() << "accepted: " << c.text;
        }
        catch (const ContentCatalogError& e)
        {
            // Looks for a substring, which leaves the common prefix and the rest of the wording
            // free to change.
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
        }
    }
}

} // namespace
} // namespace Engine
