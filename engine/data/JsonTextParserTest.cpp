#include "engine/data/JsonTextParser.h"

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
        }
    }
}

// White space is skipped many bytes at a time: runs of every length up to a few words, ending at
// every place in a word, of spaces alone and mixed with line ends and tabs.
TEST(JsonTextParser, RunsOfWhiteSpaceOfAnyLength)
{
    for (const std::string unit : {" ", "\n ", " \t", "\r\n  "})
        for (int n = 0; n <= 40; ++n)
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
