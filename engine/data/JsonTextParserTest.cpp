#include "engine/data/JsonTextParser.h"

#include <bit>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using Engine::Json::Detail::JsonTextParser;
using nlohmann::ordered_json;

// The value with its kinds spelled out: 1, 1u and 1.0 compare equal as JSON but are not the same
// document to a reader that asks for an integer.
std::string Spelled(const ordered_json& j)
{
    switch (j.type())
    {
    case ordered_json::value_t::object:
    {
        std::string s = "{";
        for (const auto& [key, value] : j.items())
            s += ordered_json(key).dump() + ":" + Spelled(value) + ",";
        return s + "}";
    }
    case ordered_json::value_t::array:
    {
        std::string s = "[";
        for (const auto& value : j)
            s += Spelled(value) + ",";
        return s + "]";
    }
    default:
        return std::string(j.type_name()) + ":" + j.dump();
    }
}

// The general parser's answer is the contract: the same document, or no answer where it fails.
void ExpectAsGeneralParser(const std::string& text, bool mustTake)
{
    SCOPED_TRACE(text.size() < 200 ? text : text.substr(0, 200) + "...");
    std::optional<ordered_json> fast = JsonTextParser::TryParse(text);
    ordered_json general;
    try
    {
        general = ordered_json::parse(text);
    }
    catch (const ordered_json::exception&)
    {
        EXPECT_FALSE(fast.has_value()) << "took text the general parser refuses";
        return;
    }
    if (mustTake)
    {
        EXPECT_TRUE(fast.has_value()) << "left well-formed text to the general parser";
    }
    if (fast)
    {
        EXPECT_EQ(Spelled(*fast), Spelled(general));
    }
}

const std::string kTaken[] = {
    "0",
    "-0",
    "12",
    "-12",
    "1.5",
    "-0.25",
    "1e3",
    "1E-3",
    "2.5e+2",
    "18446744073709551615",
    "18446744073709551616",
    "-9223372036854775808",
    "-9223372036854775809",
    "123456789012345678901234567890",
    "true",
    "false",
    "null",
    " \t\r\n[1, 2 ,3 ]\n",
    "[]",
    "{}",
    "[[[]]]",
    R"({"a":1,"b":[true,null]})",
    R"({"b":1,"a":2,"b":3})",
    R"("")",
    R"("plain")",
    R"("q\"b\\s\/\b\f\n\r\t")",
    R"("\u0041\u00e9\u20AC")",
    R"("\ud83d\ude00")",
    R"("\u0000x")",
    "\"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\"",
    R"({"k": ["]", "\\", "\"}", {"[": "{"}, "a\\\"]"], "n": -0.5})",
    "0.1",
    "-0.0",
    "123456789012345.6",
    "0.000000000000001",
    "99999999999999.9",
    R"({"objects": [{"id": 1, "name": "A", "components": [{"type": "T", "fields": {"x": 0.1}}]}]})"};
const std::string kRefused[] = {"",
                                " ",
                                "[",
                                "]",
                                "[1,]",
                                "[,1]",
                                "{\"a\"}",
                                "{\"a\":}",
                                "{\"a\":1,}",
                                "{a:1}",
                                "{'a':1}",
                                "01",
                                "-",
                                "1.",
                                ".5",
                                "1e",
                                "1e+",
                                "+1",
                                "0x10",
                                "1e400",
                                "-1e400",
                                "tru",
                                "nul",
                                "True",
                                "[1 2]",
                                "{\"a\":1 \"b\":2}",
                                "\"open",
                                "\"tab\there\"",
                                "\"\\x\"",
                                "\"\\u12\"",
                                "\"\\u12G4\"",
                                "\"\\ud83d\"",
                                "\"\\ud83dx\"",
                                "\"\\ud83d\\u0041\"",
                                "\"\\ude00\"",
                                "\"\xC0\xAF\"",
                                "\"\xED\xA0\x80\"",
                                "\"\xF4\x90\x80\x80\"",
                                "\"\xE2\x82\"",
                                "\"\x80\"",
                                "\"\xFF\"",
                                "1 2",
                                "[] x",
                                "{}}",
                                "\"a\"\"b\""};

TEST(JsonTextParser, ReadsWhatTheGeneralParserReadsAndRefusesWhatItRefuses)
{
    for (const std::string& text : kTaken)
        ExpectAsGeneralParser(text, true);
    for (const std::string& text : kRefused)
        ExpectAsGeneralParser(text, false);

    // Rare forms it may leave to the general parser, which must still come out the same.
    ExpectAsGeneralParser("\xEF\xBB\xBF{\"a\": 1}", false);
    ExpectAsGeneralParser(std::string(1000, '[') + std::string(1000, ']'), false);
    ExpectAsGeneralParser("[1e-400, 5e-324, 2.2250738585072014e-308]", false);
}

// A reader that builds its own structures skips values it reads later: it must take and refuse
// exactly what building them does.
TEST(JsonTextParser, SkippingTakesAndRefusesWhatBuildingDoes)
{
    std::vector<std::string> texts(std::begin(kTaken), std::end(kTaken));
    texts.insert(texts.end(), std::begin(kRefused), std::end(kRefused));
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        JsonTextParser built(text);
        ordered_json value;
        const bool builds = built.Value(value) && built.AtEnd();
        JsonTextParser skipped(text);
        std::string_view span;
        const bool skips = skipped.Skip(span) && skipped.AtEnd();
        EXPECT_EQ(skips, builds);
        if (skips && builds)
        {
            EXPECT_EQ(Spelled(*JsonTextParser::TryParse(span)), Spelled(value));
            // Passing over by brackets alone finds the same value in text that is well formed.
            JsonTextParser spanned(text);
            std::string_view found;
            EXPECT_TRUE(spanned.SkipSpan(found) && spanned.AtEnd());
            EXPECT_EQ(found, span);
        }
    }
}

// Decimals read by the quick route (a few digits and no exponent) round as from_chars rounds them.
TEST(JsonTextParser, DecimalsRoundAsFromChars)
{
    std::uint64_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 6364136223846793005ull + 1442695040888963407ull; };
    for (int i = 0; i < 20000; ++i)
    {
        const int digits = 2 + static_cast<int>(next() >> 60) % 16; // 2 to 17 digits, past the quick route
        const int point = 1 + static_cast<int>((next() >> 40) % static_cast<unsigned>(digits - 1));
        std::string text = (next() >> 63) ? "-" : "";
        for (int d = 0; d < digits; ++d)
        {
            if (d == point) text += '.';
            const bool leading = d == 0 && point > 1; // no leading zero before more digits
            text += static_cast<char>(leading ? '1' + (next() >> 33) % 9 : '0' + (next() >> 33) % 10);
        }
        SCOPED_TRACE(text);
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        Engine::Json::Detail::TextNumber number;
        JsonTextParser reader(text);
        ASSERT_TRUE(reader.Number(number) && reader.AtEnd());
        ASSERT_EQ(number.kind, Engine::Json::Detail::TextNumber::Kind::Float);
        EXPECT_EQ(std::bit_cast<std::uint64_t>(number.floatValue), std::bit_cast<std::uint64_t>(expected));
    }
}

// Strings and names without escapes are viewed where they stand; others are decoded as String does.
TEST(JsonTextParser, ViewsPlainStringsAndDecodesTheRest)
{
    const struct
    {
        std::string text;
        const char* value;
        bool inPlace;
    } cases[] = {
        {R"("plain": 1)", "plain", true},
        {R"("": 1)", "", true},
        {R"("a\"b\u00e9": 1)", "a\"b\xC3\xA9", false},
        {"\"caf\xC3\xA9\": 1", "caf\xC3\xA9", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string scratch;
        std::string_view key;
        JsonTextParser keys(c.text);
        ASSERT_TRUE(keys.KeyView(key, scratch));
        EXPECT_EQ(key, c.value);
        const char* begin = c.text.data();
        EXPECT_EQ(key.data() >= begin && key.data() <= begin + c.text.size(), c.inPlace);
        std::string_view value;
        JsonTextParser values(c.text);
        ASSERT_TRUE(values.StringView(value, scratch));
        EXPECT_EQ(value, c.value);
    }
    std::string scratch;
    std::string_view out;
    for (const std::string bad : {"\"open", "\"tab\there\"", "\"\\x\"", "\"\xFF\"", "3"})
    {
        JsonTextParser reader(bad);
        EXPECT_FALSE(reader.StringView(out, scratch)) << bad;
    }
    JsonTextParser noColon(R"("a" 1)");
    EXPECT_FALSE(noColon.KeyView(out, scratch));
}

// White space is skipped many bytes at a time: runs of every length up to a few words, ending at
// every place in a word, of spaces alone and mixed with line ends and tabs.
TEST(JsonTextParser, RunsOfWhiteSpaceOfAnyLength)
{
    for (const std::string& unit :
         {std::string(" "), std::string("\n "), std::string(" \t"), std::string("\r\n  "),
          "\n" + std::string(40, ' '), "\n" + std::string(15, ' ')})
        for (int n = 0; n <= 90; ++n)
        {
            std::string space;
            while (static_cast<int>(space.size()) < n)
                space += unit;
            space.resize(static_cast<std::size_t>(n));
            const std::string text = space + "[" + space + "1" + space + "," + space + "{" + space + "\"a\"" +
                                     space + ":" + space + "\"b c\"" + space + "}" + space + "]" + space;
            SCOPED_TRACE(text);
            std::optional<ordered_json> read = JsonTextParser::TryParse(text);
            ASSERT_TRUE(read.has_value());
            EXPECT_EQ(read->dump(), R"([1,{"a":"b c"}])");
        }
}

// The end of a string is found past escapes, at every place in a run of sixteen bytes.
TEST(JsonTextParser, StringEndStepsOverEscapes)
{
    struct Case
    {
        std::string body;   // the text after the opening quote
        std::ptrdiff_t end; // where StringEnd stops (past the closing quote), -1: at the text's end
    };
    std::vector<Case> cases = {
        {"\"", 1},  {"ab\"cd\"", 3}, {"a\\\"b\"", 5}, {"a\\\\\"b", 4},
        {"\\", -1}, {"abc", -1},     {"", -1},        {"abc\\", -1},
    };
    for (std::size_t n = 10; n <= 40; ++n)
    {
        cases.push_back({std::string(n, 'x') + "\"tail\"", static_cast<std::ptrdiff_t>(n + 1)});
        cases.push_back({std::string(n, 'x') + "\\\"y\"", static_cast<std::ptrdiff_t>(n + 4)});
    }
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.body);
        const char* begin = c.body.data();
        const char* end = begin + c.body.size();
        const char* stop = JsonTextParser::StringEnd(begin, end);
        EXPECT_EQ(stop - begin, c.end < 0 ? static_cast<std::ptrdiff_t>(c.body.size()) : c.end);
    }
}

// Passing over a value by its brackets and quotes finds the value Skip finds (or fails where the
// text ends inside it) wherever its quotes, escapes and brackets fall in a block of sixteen bytes.
TEST(JsonTextParser, SkipSpanFindsTheValueAtEveryPlaceInABlock)
{
    const std::string inners[] = {"",       "\\\"",    "]}",        "\\\\",     "{[",
                                  "\\\"]}", "\\u0041", "x\\\\\\\"", "\\\\\\\\", "\\n{"};
    for (const std::string& inner : inners)
        for (std::size_t pad = 0; pad <= 40; ++pad)
        {
            const std::string padding(pad, 'a');
            const std::string values[] = {
                "\"" + padding + inner + "\"",
                "{\"" + padding + "\": [\"" + inner + "\", {\"b\": \"" + inner + "\"}, []], \"z\": 1}",
                "[" + std::string(pad, ' ') + "\"" + inner + "\", [[{\"" + inner + "\": \"" + padding +
                    "\"}]]]",
            };
            for (const std::string& value : values)
            {
                const std::string text = value + " , 5";
                SCOPED_TRACE(text);
                JsonTextParser skipped(text);
                std::string_view expected;
                ASSERT_TRUE(skipped.Skip(expected));
                JsonTextParser spanned(text);
                std::string_view found;
                ASSERT_TRUE(spanned.SkipSpan(found));
                EXPECT_EQ(found, expected);
                EXPECT_EQ(spanned.Peek(), ',');
                // Cut anywhere inside, the value has no end.
                for (std::size_t cut = 1; cut < value.size(); cut += 3)
                {
                    JsonTextParser cutShort(std::string_view(value).substr(0, cut));
                    EXPECT_FALSE(cutShort.SkipSpan(found)) << cut;
                }
            }
        }
}

// A record of floats written without white space is read in one step; any other text is left
// where it was (but for white space before it) for the member-by-member steps.
TEST(JsonTextParser, CompactFloatsTakeOnlyTheWhiteSpaceFreeForm)
{
    const char* const names[] = {"x", "y"};
    const JsonTextParser::CompactFloatText xy = JsonTextParser::CompactFloatText::Of(names, 2);
    struct Case
    {
        std::string text;
        bool taken;
        float x, y;
        char next; // what follows once it is taken (0: the text's end)
    };
    const Case cases[] = {
        {R"({"x":1,"y":2})", true, 1, 2, 0},
        {R"({"x":-0.5,"y":16777215}, 3)", true, -0.5f, 16777215, ','},
        {R"(  {"x":0,"y":0.25}])", true, 0, 0.25f, ']'},
        {R"({"x":1,"y":2)", false, 0, 0, 0},
        {R"({"x":1,"y":2 })", false, 0, 0, 0},
        {R"({"x": 1,"y":2})", true, 1, 2, 0}, // the space is ShortFloat's to step over
        {R"({"x":1, "y":2})", false, 0, 0, 0},
        {R"({ "x":1,"y":2})", false, 0, 0, 0},
        {R"({"y":2,"x":1})", false, 0, 0, 0},
        {R"({"x":1})", false, 0, 0, 0},
        {R"({"x":1,"y":2,"z":3})", false, 0, 0, 0},
        {R"({"x":1e2,"y":2})", false, 0, 0, 0},
        {R"({"x":"1","y":2})", false, 0, 0, 0},
        {R"({"xx":1,"y":2})", false, 0, 0, 0},
        {R"({"x":1,"y":)", false, 0, 0, 0},
        {R"({"x)", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        JsonTextParser in(c.text);
        float values[2] = {};
        ASSERT_EQ(in.CompactFloats(xy, values), c.taken);
        if (c.taken)
        {
            EXPECT_EQ(values[0], c.x);
            EXPECT_EQ(values[1], c.y);
            EXPECT_EQ(in.Peek(), c.next);
        }
        // Where it does not take the text, the cursor is at the value's first byte.
        if (!c.taken && !c.text.empty())
        {
            EXPECT_EQ(in.Peek(), c.text[c.text.find_first_not_of(' ')]);
        }
    }

    // Names that do not fit the one-word pieces put no text in this form.
    const char* const longNames[] = {"longname", "y"};
    JsonTextParser in(R"({"longname":1,"y":2})");
    float values[2] = {};
    EXPECT_FALSE(in.CompactFloats(JsonTextParser::CompactFloatText::Of(longNames, 2), values));

    // Refused at the nesting depth where opening the object is refused.
    for (int depth : {254, 255, 256, 257})
    {
        SCOPED_TRACE(depth);
        const std::string text = std::string(static_cast<std::size_t>(depth), '[') + R"({"x":1,"y":2})";
        JsonTextParser compact(text);
        bool empty = false;
        for (int i = 0; i < depth; ++i)
            if (!compact.BeginArray(empty)) break;
        JsonTextParser opened = compact;
        EXPECT_EQ(compact.CompactFloats(xy, values), opened.BeginObject(empty));
    }
}

// Every file the game reads as JSON, and every fuzzing seed (malformed ones included).
TEST(JsonTextParser, ReadsEveryContentFileAndFuzzInputAsTheGeneralParserDoes)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "TOKIS_SOURCE_DIR is set by ctest";
    int files = 0;
    for (const char* folder : {"content", "tests/fuzz"})
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(std::filesystem::path(source) / folder))
        {
            if (!entry.is_regular_file()) continue;
            const std::string ext = entry.path().extension().string();
            const bool json = ext == ".scene" || ext == ".template" || ext == ".asset" || ext == ".json";
            const bool fuzz = entry.path().string().find("-corpus") != std::string::npos;
            if (!json && !fuzz) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            // The shipped content is all plain JSON: none of it may fall back to the slow path.
            ExpectAsGeneralParser(text, json && !fuzz);
            ++files;
        }
    EXPECT_GT(files, 50);
}

} // namespace
