#include "engine/data/FieldReader.h"

#include "engine/core/Math.h"
#include "engine/data/Json.h"
#include "engine/testing/SceneTestComponents.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace
{

using namespace Engine;

struct Inner
{
    int x = 7;
    std::string y = "d";
    template <class V> void Fields(V& v)
    {
        v("x", x);
        v("y", y);
    }
};

// Checks itself once read: low <= high.
struct Range
{
    int low = 0;
    int high = 0;
    std::string Validate() const { return low <= high ? std::string() : "low above high"; }
    template <class V> void Fields(V& v)
    {
        v("low", low);
        v("high", high);
    }
};

struct Outer
{
    int a = 1;
    Inner b;
    std::vector<Inner> list;
    std::string s = "s";
    Vec2 v{5, 6};
    Range range;
    std::map<std::string, Inner> named;
    template <class V> void Fields(V& v_)
    {
        v_("a", a);
        v_("b", b);
        v_("list", list);
        v_("s", s);
        v_("v", v);
        v_("range", range);
        v_("named", named);
    }
};

struct HoldsReferences
{
    std::vector<SceneTest::Option> options; // an option refers to a component
    template <class V> void Fields(V& v) { v("options", options); }
};

struct Tree
{
    int value = 0;
    std::vector<Tree> children;
    template <class V> void Fields(V& v)
    {
        v("value", value);
        v("children", children);
    }
};

struct SameNameTwice
{
    int first = 0;
    int second = 0;
    template <class V> void Fields(V& v)
    {
        v("n", first);
        v("n", second);
    }
};

std::string Describe(Outer& record)
{
    FieldsDescription d;
    Detail::DescribeValue(record, d);
    return d.text;
}

// The record read straight from its text (members in any order, read as they come when they come
// in field order) against the same text read as a document: a text the straight read takes gives
// the document's values without a problem; the others are left to the document.
TEST(FieldReader, RecordsReadStraightFromTheTextAsTheDocumentReadsThem)
{
    struct Case
    {
        const char* text;
        bool taken;
    };
    const Case cases[] = {
        {R"({"a": 2, "b": {"x": 3, "y": "e"}, "s": "t", "v": {"x": 1, "y": 2}})", true},
        {R"({"v": {"y": 2, "x": 1}, "a": 2, "b": {"y": "e", "x": 3}})", true},
        {R"({"a": 2, "s": "t", "b": {"x": 3}})", true},
        {R"({"list": [{"x": 1}, {"y": "b", "x": 2}, {}], "a": 3})", true},
        {R"({"list": [], "range": {"high": 2, "low": 1}})", true},
        {"{}", true},
        {" {\n\t\"a\" : 2 ,\"s\":\"t\" } ", true},
        {R"({"a": 2.0})", true},
        {R"({"v": {"x": 1}, "s": "t", "b": {"x": 1}, "a": 1})", true},
        {R"({"s": "t", "a": 2, "s": "u"})", false},
        {R"({"range": {"low": 1}, "a": 2, "range": {"high": 3}})", false},
        {R"({"s": "t", "a": 1, "colour": 2})", false},
        {R"({"named": {"k": {"x": 1}, "\u00e9": {"y": "z"}, "": {}}, "a": 1})", true},
        {R"({"named": {}})", true},
        {R"({"named": {"k": {"x": 1}, "k": {"y": "z"}}})", true},
        {R"({"named": {"k": 1}})", false},
        {R"({"named": {"k": {"x": 1, "q": 2}}})", false},
        {R"({"named": []})", false},
        {R"({"named": null})", false},
        {R"({"a": 2, "a": 3})", false},
        {R"({"b": {"x": 1, "x": 2}})", false},
        {R"({"list": [{"x": 1}, {"x": 2, "y": "a", "x": 3}]})", false},
        {R"({"a": 2, "colour": 1})", false},
        {R"({"colour": 1, "a": 2})", false},
        {R"({"b": {"x": 1, "z": 2}, "a": 3})", false},
        {R"({"a": 2, "\u0073": "t"})", false},
        {R"({"a": "two"})", false},
        {R"({"s": "t", "a": "two"})", false},
        {R"({"list": [{"x": 1}, 2]})", false},
        {R"({"range": {"low": 3, "high": 2}})", false},
        {R"({"range": {"high": 2, "low": 3}, "a": 1})", false},
        {R"({"a": 2,})", false},
        {R"({"a": 2 "s": "t"})", false},
        {R"([1])", false},
        // Written without white space, as shipped files are.
        {R"({"a":2,"v":{"x":1,"y":-2.5},"s":"t"})", true},
        {R"({"v":{"x":0.25,"y":0}})", true},
        {R"({"v":{"y":2,"x":1}})", true},
        {R"({"v":{"x":1}})", true},
        {R"({"v":{"x":1e2,"y":2}})", true},
        {R"({"v":{"x":1,"y":2,"x":3}})", false},
        {R"({"v":{"x":1,"y":2,"z":3}})", false},
        {R"({"v":{"x":"1","y":2}})", false},
        {R"({"v":{"x":1,"y":2})", false},
        // Integers at the edges of the short form and of the field's range.
        {R"({"a":999999999})", true},
        {R"({"a":2147483647})", true},
        {R"({"a":2147483648})", false},
        {R"({"a":4294967296})", false},
        {R"({"a":0})", true},
        {R"({"a":-7})", true},
        {R"({"a":01})", false},
        {R"({"a":1.5})", false},
        {R"({"a":1e1})", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        ContentProblems textProblems;
        FieldReadContext textCtx;
        textCtx.problems = &textProblems;
        Outer straight;
        Json::Detail::JsonTextParser in(c.text);
        const bool taken = Detail::ReadValueText(in, straight, textCtx) && in.AtEnd() && textProblems.empty();
        EXPECT_EQ(taken, c.taken);

        ContentProblems documentProblems;
        FieldReadContext documentCtx;
        documentCtx.problems = &documentProblems;
        Outer document;
        try
        {
            Detail::ReadValue(Json::Detail::ParseText(c.text), document, documentCtx);
        }
        catch (const Json::JsonError& e)
        {
            documentCtx.Report(e);
        }
        if (taken)
        {
            EXPECT_EQ(Describe(straight), Describe(document));
            EXPECT_TRUE(documentProblems.empty()) << documentProblems.Text();
        }
    }
}

// A float read from its number text is the float the document reader makes of the same number,
// bit for bit, short and long decimals, near float midpoints, tiny and huge values alike.
TEST(FieldReader, FloatsReadFromTheirTextAsTheDocumentReadsThem)
{
    const char* texts[] = {"0.1", "-2.5", "0.30000000000000004", "7.038531e-26", "1.00000000000000000000001",
                           "0.000123456789012345", "123456.789012345", "1e-40", "1.4e-45", "1e-46",
                           "2.2250738585072014e-308", "3.4028235e38", "3.4028236e38", "1e39", "-0.0", "0e0",
                           "16777217.0", "0.1000000000000000055511151231257827",
                           // just above a float midpoint, reading as the midpoint's double, whose
                           // shortest text lies below it
                           "1.0000001266598701823995476e-1",
                           // short decimals, read by one float division, and just past its reach
                           "0.5", "-123.25", "1677721.5", "1677721.6", "0.0000000001", "0.00000000001",
                           "3.1415927", "0.33333334", "9999999.9", "1234.5678", "0.0", "-16777.215"};
    std::vector<std::string> all(std::begin(texts), std::end(texts));
    // Every count of decimals either side of the short form's limits, over digits spread up to 2^24.
    for (int decimals = 1; decimals <= 11; ++decimals)
        for (std::uint32_t digits = 1; digits < (1u << 24) + 40; digits = digits * 3 + 7)
            for (std::uint32_t d : {digits, digits + 1, (1u << 24) - digits % 97})
            {
                std::string text = std::to_string(d);
                if (text.size() <= static_cast<std::size_t>(decimals))
                    text.insert(0, static_cast<std::size_t>(decimals) + 1 - text.size(), '0');
                text.insert(text.size() - static_cast<std::size_t>(decimals), ".");
                all.push_back(text);
                all.push_back("-" + text);
            }
    for (const std::string& text : all)
    {
        SCOPED_TRACE(text);
        ContentProblems problems;
        FieldReadContext ctx;
        ctx.problems = &problems;
        float straight = 0;
        Json::Detail::JsonTextParser in(text);
        const bool taken = Detail::ReadValueText(in, straight, ctx) && in.AtEnd() && problems.empty();

        float document = 0;
        bool read = true;
        Json::JsonPath path;
        try
        {
            Json::JsonTraits<float>::Read(Json::Detail::ParseText(text), document, path);
        }
        catch (const Json::JsonError&)
        {
            read = false;
        }
        EXPECT_EQ(taken, read);
        if (taken && read)
        {
            EXPECT_EQ(std::bit_cast<std::uint32_t>(straight), std::bit_cast<std::uint32_t>(document));
        }
    }
}

// Only records whose reading touches nothing else are read as their members come.
TEST(FieldReader, PlainRecordsAreThoseWithoutReferences)
{
    EXPECT_TRUE(Detail::PlainRecord<Outer>());
    EXPECT_TRUE(Detail::PlainRecord<Vec2>());
    EXPECT_FALSE(Detail::PlainRecord<SceneTest::Option>());
    EXPECT_FALSE(Detail::PlainRecord<HoldsReferences>());
    EXPECT_FALSE(Detail::PlainRecord<SceneTest::Settings>());
    EXPECT_TRUE(Detail::PlainRecord<SceneTest::OtherSettings>());
    EXPECT_FALSE(Detail::PlainRecord<Tree>());          // holds itself: not worked out, not plain
    EXPECT_FALSE(Detail::PlainRecord<SameNameTwice>()); // one member would fill both
}

} // namespace
