/*
 * Writes the same records by two routes and expects no difference between them: ViaDocument builds
 * the JSON document and dumps it, Direct calls ToText. Each route returns its text, its error
 * message and the error lines logged on the way, and ExpectSameAsDocument compares all three.
 * Mixed supplies the built-in kinds of member, while Stamped and Blank bring JsonTraits of their
 * own and are reached through Holder. Most expectations are therefore relative, so a change to
 * both routes at once can pass; the last test also pins a literal text.
 */
#include "engine/core/Log.h"
#include "engine/data/Json.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <map>
#include <random>

namespace
{

using Engine::LogCapture;
using Engine::LogKind;
using Engine::Json::JsonError;
using Engine::Json::JsonPath;
using nlohmann::ordered_json;
namespace Json = Engine::Json;

enum class Shade : std::uint8_t
{
    none = 0,
    // Above 127, so a route that took the byte as signed would print -56 instead of 200.
    dark = 200
};

struct Leaf
{
    int n = 0;
    std::string label;
    template <class V> void Fields(V& v)
    {
        v("n", n);
        v("label", label);
    }
};

struct Mixed
{
    bool on = false;
    // A one-byte integer must come out as a number, not as a character.
    std::int8_t small = 0;
    std::uint64_t big = 0;
    std::int64_t wide = 0;
    Shade shade{};
    float f = 0;
    double d = 0;
    std::string s;
    std::vector<Leaf> leaves;
    std::vector<std::vector<float>> grid;
    std::map<std::string, Leaf> byName;
    Leaf nested;
    // The order of these calls is the order of members in the text, and also decides which bad
    // string or float is met first.
    template <class V> void Fields(V& v)
    {
        v("on", on);
        v("small", small);
        v("big", big);
        v("wide", wide);
        v("shade", shade);
        v("f", f);
        v("d", d);
        v("s", s);
        v("leaves", leaves);
        v("grid", grid);
        v("byName", byName);
        v("nested", nested);
    }
};

// With no member calls the writer still puts out both braces, so the document route has to give {}
// here and not null.
struct Nothing
{
    template <class V> void Fields(V&) {}
};

// A record with Fields that also has traits of its own: the traits decide, as on the document route.
struct Stamped
{
    int value = 0;
    template <class V> void Fields(V& v) { v("value", value); }
};

// Traits whose Write leaves the value null.
struct Blank
{
};

struct Holder
{
    Stamped stamped;
    std::vector<Stamped> stamps;
    Blank blank;
    std::string after;
    template <class V> void Fields(V& v)
    {
        v("stamped", stamped);
        v("stamps", stamps);
        v("blank", blank);
        v("after", after);
    }
};

} // namespace

// The specialisation has to stand in a namespace enclosing JsonTraits, so the unnamed one is
// closed around it, and it must come before the first use of JsonTraits<Stamped>. Having no
// BuiltIn marker, it sends TextWriter::Value to Write, although Stamped has Fields.
template <> struct Engine::Json::JsonTraits<Stamped>
{
    static void Write(const Stamped& s, ordered_json& out, JsonPath&)
    {
        // A list of pairs that each start with a string becomes an object, so 5 gives
        // {"stamp":5,"s":"é"}. The non-ASCII bytes also take the small document through the
        // printer's UTF-8 check.
        out = {{"stamp", s.value}, {"s", "\xc3\xa9"}};
    }
    static void Read(const ordered_json&, Stamped&, JsonPath&) {}
};

template <> struct Engine::Json::JsonTraits<Blank>
{
    static void Write(const Blank&, ordered_json&, JsonPath&) {}
    static void Read(const ordered_json&, Blank&, JsonPath&) {}
};

namespace
{

// What one route left behind. When it throws, the assignment to text never happens, so text stays
// empty and error holds the message.
struct Written
{
    std::string text;
    std::string error;
    std::vector<std::string> logged;
};

template <class T> Written ViaDocument(const T& record)
{
    Written w;
    // Opened before the try and read after it, so lines logged before a throw are kept.
    LogCapture capture;
    try
    {
        w.text = Json::Detail::Dump(Json::ToJson(record));
    }
    catch (const JsonError& e)
    {
        w.error = e.what();
    }
    w.logged = capture.Texts(LogKind::Error);
    return w;
}

template <class T> Written Direct(const T& record)
{
    Written w;
    // A capture of its own, gone when the function returns, keeps the two routes' lines apart.
    LogCapture capture;
    try
    {
        w.text = Json::ToText(record);
    }
    catch (const JsonError& e)
    {
        w.error = e.what();
    }
    w.logged = capture.Texts(LogKind::Error);
    return w;
}

template <class T> void ExpectSameAsDocument(const T& record)
{
    const Written expected = ViaDocument(record);
    const Written actual = Direct(record);
    EXPECT_EQ(actual.text, expected.text);
    EXPECT_EQ(actual.error, expected.error);
    EXPECT_EQ(actual.logged, expected.logged);
}

Mixed Sample()
{
    Mixed m;
    m.on = true;
    m.small = -128;
    // Too large for a signed 64-bit integer, so it fails if the unsigned path is lost.
    m.big = std::numeric_limits<std::uint64_t>::max();
    m.wide = std::numeric_limits<std::int64_t>::min();
    m.shade = Shade::dark;
    m.f = 0.1f;
    m.d = 1e21;
    m.s = "plain";
    m.leaves = {{1, "a"}, {-2, ""}};
    m.grid = {{}, {1.0f, -0.5f}};
    // The map sorts its keys, so a"b is written before z, and its quote has to be escaped.
    m.byName = {{"z", {3, "zz"}}, {"a\"b", {4, "q"}}};
    m.nested = {9, "n"};
    return m;
}

TEST(JsonTextWriter, RecordsOfEveryKindGiveTheDocumentText)
{
    struct Case
    {
        const char* name;
        Mixed record;
    };
    Mixed emptyLists = Sample();
    emptyLists.leaves.clear();
    emptyLists.grid.clear();
    emptyLists.byName.clear();
    Mixed escapedKeys = Sample();
    escapedKeys.byName = {{"", {}}, {"\n\x01", {}}, {"caf\xc3\xa9", {}}};
    const Case cases[] = {
        {"defaults", Mixed{}},
        {"sample", Sample()},
        {"empty lists and maps", emptyLists},
        {"map keys that need escaping", escapedKeys},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ExpectSameAsDocument(c.record);
    }
    ExpectSameAsDocument(Nothing{});
}

TEST(JsonTextWriter, StringsEscapeAsThePrinterDoes)
{
    std::string everyAscii;
    for (int c = 0; c < 0x80; ++c)
        everyAscii += static_cast<char>(c);
    // The text with a NUL states its length, 4 + 1 + 7 = 12, because construction from a plain
    // literal would stop at the NUL.
    const std::string cases[] = {
        "",
        everyAscii,
        "quote \" and back\\slash",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", // two-, three- and four-byte sequences
        std::string("nul \0 inside", 12),            // a NUL is escaped, not an end
        "\x7f delete stays as it is",
    };
    for (const std::string& s : cases)
    {
        SCOPED_TRACE(s);
        Mixed m;
        m.s = s;
        m.leaves = {{0, s}};
        ExpectSameAsDocument(m);
    }
    // One byte to escape, or one two-byte sequence, at every place of texts of every length up to
    // past two words: the plain runs are found a word at a time.
    const std::string specials[] = {std::string(1, '\0'), "\x1f", "\"", "\\", "\x7f", "\xc3\xa9"};
    for (const std::string& special : specials)
        for (std::size_t size = 1; size <= 18; ++size)
            for (std::size_t at = 0; at < size; ++at)
            {
                std::string s(size, 'k');
                // The two-byte sequence replaces a single 'k', so that text is one byte longer
                // than size.
                s.replace(at, 1, special);
                SCOPED_TRACE(testing::Message() << "size " << size << " at " << at);
                Mixed m;
                m.s = s;
                ExpectSameAsDocument(m);
            }
}

TEST(JsonTextWriter, InvalidUtf8IsTheSameErrorAfterEveryLogLine)
{
    const std::string cases[] = {
        "bad \xff byte",
        "cut short \xc3",
        "overlong \xc0\xaf",
        "lone continuation \x80",
    };
    for (const std::string& s : cases)
    {
        SCOPED_TRACE(s);
        Mixed m;
        // Fields visits s, then leaves, then grid, so this string is the first one refused.
        m.s = s;
        m.leaves = {{0, "second \xfe"}};                      // only the first refusal is told
        m.grid = {{std::numeric_limits<float>::quiet_NaN()}}; // still logged, after the bad string
        const Written w = Direct(m);
        // Comparing alone would also pass if both routes accepted the string.
        EXPECT_FALSE(w.error.empty());
        ExpectSameAsDocument(m);
    }
}

TEST(JsonTextWriter, NumbersPrintAsTheDocumentPrinterDoes)
{
    const float floats[] = {0.0f,
                            -0.0f,
                            0.1f,
                            1.0f,
                            -1.5f,
                            3.4028235e38f,
                            1.1754944e-38f,
                            1e-45f,
                            16777216.0f,
                            1e7f,
                            123456.7f,
                            1e-5f,
                            std::numeric_limits<float>::infinity()};
    const double doubles[] = {0.0,
                              -0.0,
                              0.1,
                              1.0,
                              1e15,
                              1e16,
                              1e17,
                              1e21,
                              1e-4,
                              1e-5,
                              5e-324,
                              1.7976931348623157e308,
                              2.2250738585072014e-308,
                              123456789.125,
                              -std::numeric_limits<double>::quiet_NaN()};
    for (float f : floats)
    {
        SCOPED_TRACE(f);
        Mixed m;
        m.f = f;
        ExpectSameAsDocument(m);
    }
    for (double d : doubles)
    {
        SCOPED_TRACE(d);
        Mixed m;
        m.d = d;
        ExpectSameAsDocument(m);
    }
    // Bit patterns across the whole range, so the digit and exponent forms all come up.
    std::mt19937_64 random(20);
    // The fixed seed repeats the same values on every run. NaN and infinity patterns can come up
    // too, which is why the logged lines are compared.
    for (int i = 0; i < 2000; ++i)
    {
        Mixed m;
        m.f = std::bit_cast<float>(static_cast<std::uint32_t>(random()));
        m.d = std::bit_cast<double>(random());
        m.wide = static_cast<std::int64_t>(random());
        m.big = random();
        m.small = static_cast<std::int8_t>(random());
        const Written expected = ViaDocument(m);
        const Written actual = Direct(m);
        // Stops at the first mismatch and prints the bits, since a decimal rendering might not
        // identify the value.
        ASSERT_EQ(actual.text, expected.text) << "float bits " << std::bit_cast<std::uint32_t>(m.f)
                                              << ", double bits " << std::bit_cast<std::uint64_t>(m.d);
        ASSERT_EQ(actual.logged, expected.logged);
    }
}

TEST(JsonTextWriter, TypesWithTraitsOfTheirOwnAreWrittenByThem)
{
    Holder h;
    h.stamped.value = 5;
    h.stamps = {{1}, {2}};
    h.after = "x";
    ExpectSameAsDocument(h);
    // Shows that the traits were used and not Fields, which would have named the member "value".
    // Text after each small document and after the null must carry on with its commas in place.
    EXPECT_EQ(Json::ToText(h),
              R"({"stamped":{"stamp":5,"s":"é"},"stamps":[{"stamp":1,"s":"é"},{"stamp":2,"s":"é"}],)"
              R"("blank":null,"after":"x"})");
}

} // namespace
