/*
 * Runs small records through the serialiser in both directions and compares whole texts, whole
 * records or whole error messages. The records list their members in a Fields template, which the
 * writing and the reading side both walk, so one declaration drives each round trip. Tables of
 * cases hold the number formats, non-finite values and read errors, and ReadError turns a failing
 * read into a value that such a table can compare. The last part plugs in a type without Fields
 * through a JsonTraits specialisation, which has to stand before the first test that uses it.
 */
#include "engine/data/Json.h"

#include "engine/core/Log.h"

#include <bit>
#include <cstdint>
#include <cstdio>
#include <fmt/format.h>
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

// The smallest record, used as a nested member, a list element and a map value. The defaulted
// comparison lets the tests compare whole records at once.
struct Bar
{
    int a = 0;
    template <class V> void Fields(V& v) { v("a", a); }
    bool operator==(const Bar&) const = default;
};

// The gap before 7 matters: scarf is the third enumerator, so a writer that used positions would
// not produce the 7 the sample text expects.
enum class Kind
{
    none = 0,
    hat = 1,
    scarf = 7
};

struct Base
{
    int id = 0;
    bool on = false;
    template <class V> void Fields(V& v)
    {
        v("id", id);
        v("on", on);
    }
    bool operator==(const Base&) const = default;
};

// Covers a base record, both floating types, text, lists of records and of numbers, an enum and a
// nested record in one type.
struct Foo : Base
{
    float f = 0;
    // Given 1.0 in the sample, to show that a float without a fraction still prints as "1.0" and
    // not as "1".
    float whole = 0;
    double d = 0;
    std::string s;
    std::vector<Bar> bars;
    std::vector<int> ints;
    Kind kind{};
    Bar nested;
    template <class V> void Fields(V& v)
    {
        // Called first so that the base's id and on come before the record's own members; the
        // order of these calls is the order of the text.
        Base::Fields(v);
        v("f", f);
        v("whole", whole);
        v("d", d);
        v("s", s);
        v("bars", bars);
        v("ints", ints);
        v("kind", kind);
        v("nested", nested);
    }
    bool operator==(const Foo&) const = default;
};

// One member per integer width, signed and unsigned in turn. The eight-bit ones are character
// types in C++, so they also show that such members are written as numbers and not as characters.
// The tests fill the record by position, so the order here must match theirs.
struct Widths
{
    std::int8_t i8 = 0;
    std::uint8_t u8 = 0;
    std::int16_t i16 = 0;
    std::uint16_t u16 = 0;
    std::int32_t i32 = 0;
    std::uint32_t u32 = 0;
    std::int64_t i64 = 0;
    std::uint64_t u64 = 0;
    template <class V> void Fields(V& v)
    {
        v("i8", i8);
        v("u8", u8);
        v("i16", i16);
        v("u16", u16);
        v("i32", i32);
        v("u32", u32);
        v("i64", i64);
        v("u64", u64);
    }
    bool operator==(const Widths&) const = default;
};

// Holds a single number, so the expected text is just {"value":X} and a failure points at the
// number's format.
struct OneFloat
{
    float value = 0;
    template <class V> void Fields(V& v) { v("value", value); }
};

struct OneDouble
{
    double value = 0;
    template <class V> void Fields(V& v) { v("value", value); }
};

// The values are chosen for the text they give: 0.1 as float and as double must both print "0.1",
// and the quotes in s must be escaped. ints stays empty so that the sample also covers "[]".
Foo SampleFoo()
{
    Foo foo;
    foo.id = 7;
    foo.on = true;
    foo.f = 0.1f;
    foo.whole = 1.0f;
    foo.d = 0.1;
    foo.s = "hi \"q\"";
    foo.bars = {{1}, {2}};
    foo.kind = Kind::scarf;
    foo.nested.a = -3;
    return foo;
}

// Checked at compile time: inheriting from a record keeps a type a record, while int and
// std::string are values and not records. A list counts as serialisable through its element type.
static_assert(Engine::HasFields<Bar>);
static_assert(Engine::HasFields<Foo>);
static_assert(!Engine::HasFields<int>);
static_assert(!Engine::HasFields<std::string>);
static_assert(Json::JsonSerialisable<std::vector<Foo>>);
// There is no JSON form for long double, so such a member is refused by the compiler and not
// narrowed at run time.
static_assert(!Json::JsonSerialisable<long double>);

TEST(JsonWrite, SampleRecordIsCompactBaseFirstInDeclarationOrder)
{
    EXPECT_EQ(Json::ToText(SampleFoo()), R"({"id":7,"on":true,"f":0.1,"whole":1.0,"d":0.1,"s":"hi \"q\"",)"
                                         R"("bars":[{"a":1},{"a":2}],"ints":[],"kind":7,"nested":{"a":-3}})");
}

TEST(JsonWrite, EveryIntegerWidthAtItsLimits)
{
    // For the unsigned members the lower limit is 0, hence the zero in every second place.
    Widths low{INT8_MIN, 0, INT16_MIN, 0, INT32_MIN, 0, INT64_MIN, 0};
    Widths high{INT8_MAX, UINT8_MAX, INT16_MAX, UINT16_MAX, INT32_MAX, UINT32_MAX, INT64_MAX, UINT64_MAX};
    EXPECT_EQ(Json::ToText(low), R"({"i8":-128,"u8":0,"i16":-32768,"u16":0,"i32":-2147483648,"u32":0,)"
                                 R"("i64":-9223372036854775808,"u64":0})");
    EXPECT_EQ(Json::ToText(high),
              R"({"i8":127,"u8":255,"i16":32767,"u16":65535,"i32":2147483647,)"
              R"("u32":4294967295,"i64":9223372036854775807,"u64":18446744073709551615})");
    // The 64-bit limits have more digits than a double holds, so these two checks fail if an
    // integer passes through floating point on the way back.
    EXPECT_EQ(Json::Parse<Widths>(Json::ToText(low)), low);
    EXPECT_EQ(Json::Parse<Widths>(Json::ToText(high)), high);
}

// Floats print as the shortest text of the float itself, and read back bit for bit.
TEST(JsonWrite, FloatsShortestAndRoundTrip)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Covers plain fractions, a whole number, negative zero, the change to exponent form and the
    // ends of the float range. 16777216 is 2 to the 24th, where floats stop holding every integer.
    const Case cases[] = {
        {0.1f, "0.1"},
        {0.3f, "0.3"},
        {1.0f, "1.0"},
        {-0.0f, "-0.0"},
        {123.456f, "123.456"},
        {16777216.0f, "16777216.0"},
        {1e20f, "1e+20"},
        {std::numeric_limits<float>::max(), "3.4028235e+38"},
        {std::numeric_limits<float>::lowest(), "-3.4028235e+38"},
        {std::numeric_limits<float>::denorm_min(), "1e-45"},
        // The nearest double is a float midpoint: rounding through the double reads the wrong float.
        {7.038531e-26f, "7.038531e-26"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string text = Json::ToText(OneFloat{c.value});
        EXPECT_EQ(text, fmt::format(R"({{"value":{}}})", c.text));
        // Compared as bits because == calls -0.0 and 0.0 equal and would miss a lost sign.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(Json::Parse<OneFloat>(text).value),
                  std::bit_cast<std::uint32_t>(c.value));
    }
}

// Reaches values no table would list, such as denormals and negative numbers of every size, by
// taking any 32 bits as a float.
TEST(JsonWrite, FloatsRoundTripAcrossRandomBitPatterns)
{
    // The fixed seed gives the same sequence on every run, so a failure can be repeated.
    std::mt19937 random(12345);
    int checked = 0;
    while (checked < 20000)
    {
        auto bits = static_cast<std::uint32_t>(random());
        float value = std::bit_cast<float>(bits);
        // NaN and infinity are written as 0.0 and cannot come back; they are left out and do not
        // count towards the 20000.
        if (!std::isfinite(value)) continue;
        ++checked;
        auto back = std::bit_cast<std::uint32_t>(Json::Parse<OneFloat>(Json::ToText(OneFloat{value})).value);
        // An ASSERT, so the first bad pattern ends the test instead of reporting thousands.
        ASSERT_EQ(back, bits) << "float " << value;
    }
}

TEST(JsonWrite, DoublesShortestAndRoundTrip)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // One third shows the shortest form at work: sixteen digits are enough to get the same double
    // back. The last two rows are the largest double and the smallest above zero.
    const Case cases[] = {
        {0.1, "0.1"},
        {1.0, "1.0"},
        {1.0 / 3.0, "0.3333333333333333"},
        {1e300, "1e+300"},
        {std::numeric_limits<double>::max(), "1.7976931348623157e+308"},
        {std::numeric_limits<double>::denorm_min(), "5e-324"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        std::string text = Json::ToText(OneDouble{c.value});
        EXPECT_EQ(text, fmt::format(R"({{"value":{}}})", c.text));
        EXPECT_EQ(std::bit_cast<std::uint64_t>(Json::Parse<OneDouble>(text).value),
                  std::bit_cast<std::uint64_t>(c.value));
    }
}

struct NonFinite
{
    float f = 0;
    double d = 0;
    std::vector<float> values;
    template <class V> void Fields(V& v)
    {
        v("f", f);
        v("d", d);
        v("values", values);
    }
};

// A NaN or an infinity has no JSON form. The record is still written in full, with 0.0 in that
// place, and the log tells which field lost its value.
TEST(JsonWrite, NonFiniteWrittenAsZeroWithOneErrorNamingTheField)
{
    constexpr float nanF = std::numeric_limits<float>::quiet_NaN();
    constexpr float infF = std::numeric_limits<float>::infinity();
    constexpr double nanD = std::numeric_limits<double>::quiet_NaN();
    constexpr double infD = std::numeric_limits<double>::infinity();
    struct Case
    {
        const char* name;
        NonFinite record;
        const char* text;
        const char* field;
    };
    // The other members are finite in every row, which shows that only the bad value is replaced.
    // In the last row only the middle element turns into 0.0 and its index appears in the logged
    // path.
    const Case cases[] = {
        {"float NaN", {nanF, 1, {}}, R"({"f":0.0,"d":1.0,"values":[]})", "field 'f'"},
        {"float +inf", {infF, 1, {}}, R"({"f":0.0,"d":1.0,"values":[]})", "field 'f'"},
        {"float -inf", {-infF, 1, {}}, R"({"f":0.0,"d":1.0,"values":[]})", "field 'f'"},
        {"double NaN", {1, nanD, {}}, R"({"f":1.0,"d":0.0,"values":[]})", "field 'd'"},
        {"double -inf", {1, -infD, {}}, R"({"f":1.0,"d":0.0,"values":[]})", "field 'd'"},
        {"list element",
         {1, 1, {0.5f, infF, 2}},
         R"({"f":1.0,"d":1.0,"values":[0.5,0.0,2.0]})",
         "field 'values[1]'"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the count of one below belongs to this record alone.
        LogCapture capture;
        std::string text;
        EXPECT_NO_THROW(text = Json::ToText(c.record));
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(capture.Count(LogKind::Error), 1);
        EXPECT_TRUE(capture.Contains(LogKind::Error, c.field)) << capture.Texts(LogKind::Error).at(0);
    }
}

// The byte 0xff occurs nowhere in valid UTF-8. Building the document takes the string unchecked,
// and only making text of it fails.
TEST(JsonWrite, InvalidUtf8TextIsAnError)
{
    Foo foo;
    foo.s = "bad \xff byte";
    EXPECT_NO_THROW((void)Json::ToJson(foo));
    EXPECT_THROW((void)Json::ToText(foo), JsonError);
}

TEST(JsonRead, RoundTripGivesAnEqualRecord)
{
    Foo foo = SampleFoo();
    // SampleFoo leaves this list empty, so it is filled here to take a list of numbers through the
    // round trip too.
    foo.ints = {-1, 0, 1};
    EXPECT_EQ(Json::Parse<Foo>(Json::ToText(foo)), foo);

    // The same round trip through the document instead of text, which leaves the text parser out.
    Foo viaJson;
    Json::FromJson(Json::ToJson(foo), viaJson);
    EXPECT_EQ(viaJson, foo);
}

// An empty nested object is a present member whose own members are all missing, so nested.a keeps
// its -3. Unknown members may hold anything, here an object with a list and a null.
TEST(JsonRead, UnknownMembersIgnoredMissingMembersKeepCurrentValues)
{
    Foo foo = SampleFoo();
    Json::FromText(R"({"extra":{"deep":[1,2]},"s":"new","nested":{},"zzz":null})", foo);
    Foo expected = SampleFoo();
    expected.s = "new";
    EXPECT_EQ(foo, expected);

    EXPECT_EQ(Json::Parse<Foo>("{}"), Foo{});
}

// Starts with five elements of 9 to show that nothing is merged: the list shrinks to two, and the
// first element, given as {}, has the default 0 and not the old 9.
TEST(JsonRead, ListIsReplacedWithElementsFromDefaults)
{
    Foo foo;
    foo.bars = std::vector<Bar>(5, Bar{9});
    Json::FromText(R"({"bars":[{},{"a":4}]})", foo);
    EXPECT_EQ(foo.bars, (std::vector<Bar>{{0}, {4}}));
}

// The first element is good and the second is not, so the read fails with one element already
// converted; the old list must still be there.
TEST(JsonRead, FailedListReadLeavesTheListAsItWas)
{
    Foo foo;
    foo.bars = {{9}};
    EXPECT_THROW(Json::FromText(R"({"bars":[{"a":1},{"a":"x"}]})", foo), JsonError);
    EXPECT_EQ(foo.bars, (std::vector<Bar>{{9}}));
}

struct Props
{
    std::map<std::string, Bar, std::less<>> bars;
    template <class V> void Fields(V& v) { v("bars", bars); }
};

// A map keyed by text becomes an object whose member names are the keys. Reading "z" drops "a" and
// "b", just as a list is replaced and not merged.
TEST(JsonRead, TextKeyedMapsAreObjectsReplacedWhole)
{
    Props props;
    props.bars = {{"b", {2}}, {"a", {1}}};
    EXPECT_EQ(Json::ToText(props), R"({"bars":{"a":{"a":1},"b":{"a":2}}})"); // in key order
    Json::FromText(R"({"bars":{"z":{"a":26}}})", props);
    EXPECT_EQ(props.bars, (std::map<std::string, Bar, std::less<>>{{"z", {26}}}));
    try
    {
        Json::FromText(R"({"bars":{"y":{"a":"x"}}})", props);
        ADD_FAILURE() << "no JsonError";
    }
    catch (const JsonError& e)
    {
        // A map key joins the path with a dot, in the same way as a field name.
        EXPECT_EQ(e.Path(), "bars.y.a");
    }
    EXPECT_EQ(props.bars.size(), 1u); // a failed read leaves the map as it was
}

// The form of the number does not matter, only its value: 3.0 and 1e3 are whole, so integers take
// them, and floating members take 2 and -5. Negative zero becomes plain 0 in an integer.
TEST(JsonRead, NumbersConvertWhereNothingIsLost)
{
    Foo foo = Json::Parse<Foo>(R"({"id":3.0,"f":2,"d":-5,"kind":1})");
    EXPECT_EQ(foo.id, 3);
    EXPECT_EQ(foo.f, 2.0f);
    EXPECT_EQ(foo.d, -5.0);
    EXPECT_EQ(foo.kind, Kind::hat);

    Widths widths = Json::Parse<Widths>(R"({"i8":-0.0,"u16":1e3,"i64":-9223372036854775808})");
    EXPECT_EQ(widths.i8, 0);
    EXPECT_EQ(widths.u16, 1000);
    EXPECT_EQ(widths.i64, INT64_MIN);
}

// Reads `text` into a fresh T and returns the error it throws. As a function template it can be
// put into a table as a plain function pointer, so each row picks its record type. If nothing is
// thrown, the test is marked as failed and a dummy error returned, so the remaining rows still
// run.
template <class T> JsonError ReadError(std::string_view text)
{
    T record;
    try
    {
        Json::FromText(text, record);
    }
    catch (const JsonError& e)
    {
        return e;
    }
    ADD_FAILURE() << "no error for " << text;
    return JsonError("none", "none");
}

// The path must lead to the innermost value that failed, through lists and nested records. Range
// errors show the limits of the field's own type and the number as it was understood: 1e5 is
// reported as 100000, and 2 to the 64th, which fits no integer type, as the double
// 1.8446744073709552e+19.
TEST(JsonRead, WrongTypesAndRangesNameTheFieldPath)
{
    struct Case
    {
        const char* text;
        JsonError (*read)(std::string_view);
        const char* path;
        const char* message;
    };
    const Case cases[] = {
        {R"({"bars":[{"a":1},{"a":2},{"a":"x"}]})", ReadError<Foo>, "bars[2].a",
         "field 'bars[2].a': expected integer, got string"},
        {R"({"id":1.5})", ReadError<Foo>, "id", "field 'id': expected integer, got 1.5"},
        {R"({"id":2147483648})", ReadError<Foo>, "id",
         "field 'id': expected integer in [-2147483648, 2147483647], got 2147483648"},
        {R"({"on":1})", ReadError<Foo>, "on", "field 'on': expected boolean, got integer"},
        {R"({"s":null})", ReadError<Foo>, "s", "field 's': expected string, got null"},
        {R"({"f":"0.1"})", ReadError<Foo>, "f", "field 'f': expected number, got string"},
        {R"({"f":1e39})", ReadError<Foo>, "f", "field 'f': expected number in float range, got 1e+39"},
        {R"({"d":true})", ReadError<Foo>, "d", "field 'd': expected number, got boolean"},
        {R"({"bars":{}})", ReadError<Foo>, "bars", "field 'bars': expected array, got object"},
        {R"({"bars":null})", ReadError<Foo>, "bars", "field 'bars': expected array, got null"},
        {R"({"bars":[1]})", ReadError<Foo>, "bars[0]", "field 'bars[0]': expected object, got integer"},
        {R"({"ints":[1,2,"3"]})", ReadError<Foo>, "ints[2]", "field 'ints[2]': expected integer, got string"},
        {R"({"nested":null})", ReadError<Foo>, "nested", "field 'nested': expected object, got null"},
        {R"({"nested":[]})", ReadError<Foo>, "nested", "field 'nested': expected object, got array"},
        {R"({"nested":{"a":[]}})", ReadError<Foo>, "nested.a",
         "field 'nested.a': expected integer, got array"},
        {R"({"kind":"hat"})", ReadError<Foo>, "kind", "field 'kind': expected integer, got string"},
        {R"({"i8":-129})", ReadError<Widths>, "i8", "field 'i8': expected integer in [-128, 127], got -129"},
        {R"({"u8":256})", ReadError<Widths>, "u8", "field 'u8': expected integer in [0, 255], got 256"},
        {R"({"u8":-1})", ReadError<Widths>, "u8", "field 'u8': expected integer in [0, 255], got -1"},
        {R"({"i16":1e5})", ReadError<Widths>, "i16",
         "field 'i16': expected integer in [-32768, 32767], got 100000"},
        {R"({"u32":4294967296})", ReadError<Widths>, "u32",
         "field 'u32': expected integer in [0, 4294967295], got 4294967296"},
        {R"({"i64":9223372036854775808})", ReadError<Widths>, "i64",
         "field 'i64': expected integer in [-9223372036854775808, 9223372036854775807], got "
         "9223372036854775808"},
        {R"({"u64":18446744073709551616})", ReadError<Widths>, "u64",
         "field 'u64': expected integer in [0, 18446744073709551615], got 1.8446744073709552e+19"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        JsonError error = c.read(c.text);
        EXPECT_EQ(error.Path(), c.path);
        EXPECT_STREQ(error.what(), c.message);
    }
}

// With no field entered yet the path is empty, so the message speaks of the "JSON record" instead
// of naming a field.
TEST(JsonRead, TextOfTheRecordMustBeAnObject)
{
    const std::pair<const char*, const char*> cases[] = {
        {"[]", "JSON record: expected object, got array"},
        {"1", "JSON record: expected object, got integer"},
        {"null", "JSON record: expected object, got null"},
        {R"("x")", "JSON record: expected object, got string"},
    };
    for (const auto& [text, message] : cases)
    {
        JsonError error = ReadError<Foo>(text);
        EXPECT_STREQ(error.what(), message);
        EXPECT_EQ(error.Path(), "");
    }
}

// Bytes count from 1, and a text that ends too early is reported one past its last byte: {"id":1
// has seven bytes and fails at 8. The number 1e400 is well formed but too large for a double, and
// its message carries no position.
TEST(JsonRead, MalformedTextReportsWhere)
{
    const std::pair<const char*, const char*> cases[] = {
        {R"({"id":1)", "malformed JSON text at byte 8:"}, {R"({"id":})", "malformed JSON text at byte 7:"},
        {"", "malformed JSON text at byte 1:"},           {R"({"id":1}x)", "malformed JSON text at byte 9:"},
        {"{'id':1}", "malformed JSON text at byte 2:"},   {R"({"d":1e400})", "malformed JSON text: "},
    };
    for (const auto& [text, start] : cases)
    {
        SCOPED_TRACE(text);
        JsonError error = ReadError<Foo>(text);
        // Only the start is compared, because the rest of the message is wording the test does not
        // fix.
        EXPECT_EQ(std::string_view(error.what()).substr(0, std::string_view(start).size()), start)
            << error.what();
    }
}

// A type without Fields that plugs in through JsonTraits: a colour written as "#rrggbb".
struct Colour
{
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Colour&) const = default;
};

// Uses the colour both as a member and as a list element, so the specialisation is reached by both
// routes.
struct Palette
{
    Colour background;
    std::vector<Colour> swatches;
    template <class V> void Fields(V& v)
    {
        v("background", background);
        v("swatches", swatches);
    }
    bool operator==(const Palette&) const = default;
};

} // namespace

// Stands outside the unnamed namespace because a specialisation must be declared in a namespace
// that encloses the template. It must also come before the first use of a Palette in ToText or
// Parse, which would otherwise instantiate the general template.
template <> struct Engine::Json::JsonTraits<Colour>
{
    static void Write(const Colour& colour, ordered_json& out, JsonPath&)
    {
        // Two digits per channel with a leading zero keep the text at seven characters: 10, 11, 12
        // gives "#0a0b0c".
        out = fmt::format("#{:02x}{:02x}{:02x}", colour.r, colour.g, colour.b);
    }
    static void Read(const ordered_json& in, Colour& colour, JsonPath& path)
    {
        // The %x conversion writes to unsigned int, so the bytes cannot be passed directly; two
        // hex digits are at most 255, and the narrowing below loses nothing.
        unsigned r = 0, g = 0, b = 0;
        // The type is tested first because get_ref throws the library's own error for anything but
        // a string. The length is needed as well: "#12345" would still give three conversions, 12,
        // 34 and 5.
        if (!in.is_string() || in.get_ref<const std::string&>().size() != 7 ||
            std::sscanf(in.get_ref<const std::string&>().c_str(), "#%2x%2x%2x", &r, &g, &b) != 3)
            path.Fail(fmt::format("expected colour \"#rrggbb\", got {}", in.dump()));
        // Reached only with all three channels read, since Fail does not return; a failed read
        // leaves the colour unchanged.
        colour = {static_cast<std::uint8_t>(r), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(b)};
    }
};

namespace
{

static_assert(Json::JsonSerialisable<Colour>);

TEST(JsonTraits, CustomTypeWritesReadsAndFailsWithItsPath)
{
    Palette palette{{255, 128, 0}, {{0, 0, 0}, {10, 11, 12}}};
    std::string text = Json::ToText(palette);
    EXPECT_EQ(text, R"({"background":"#ff8000","swatches":["#000000","#0a0b0c"]})");
    EXPECT_EQ(Json::Parse<Palette>(text), palette);

    // The second element is bad, so the index in the path must be 1. The value is quoted in the
    // message because it is dumped as JSON.
    JsonError error = ReadError<Palette>(R"({"swatches":["#000000","#12"]})");
    EXPECT_STREQ(error.what(), R"(field 'swatches[1]': expected colour "#rrggbb", got "#12")");
}

} // namespace
