// The local store's semantics, as one table of cases run against every implementation.

#include "engine/platform/LocalStore.h"

#include "engine/core/Log.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/platform/SqliteLocalStore.h"
#include "engine/platform/TestFolder.h"

#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

namespace Engine
{
namespace
{

// There is no file to close, so Reopen does nothing and the check after it reads the same object
// again.
struct MemoryStoreMaker
{
    MemoryLocalStore store;
    ILocalStore& Store() { return store; }
    void Reopen() {}
};

// Reopening closes the file and opens it again, so every case also shows what survives a restart.
struct SqliteStoreMaker
{
    // Declared before the store, so the store is destroyed first and the folder object outlives
    // it.
    TestFolder folder;
    std::unique_ptr<SqliteLocalStore> store;
    SqliteStoreMaker() { Reopen(); }
    ILocalStore& Store() { return *store; }
    void Reopen()
    {
        // The old store must be gone before the new one opens the same file: assigning alone would
        // construct the new one while the old one still had it open.
        store.reset();
        store = std::make_unique<SqliteLocalStore>(folder / "prefs" / "store.db");
    }
};

enum class Op
{
    SetInt,
    SetFloat,
    SetString,
    Delete,
    DeleteAll
};

// One write or delete of a case. Apply reads the key and the one value field that op calls for;
// the other fields hold fillers.
struct Step
{
    Op op;
    std::string key;
    int i = 0;
    float f = 0.0f;
    std::string s;
};

Step SetInt(std::string key, int v)
{
    return {Op::SetInt, std::move(key), v, 0.0f, {}};
}
Step SetFloat(std::string key, float v)
{
    return {Op::SetFloat, std::move(key), 0, v, {}};
}
Step SetString(std::string key, std::string v)
{
    return {Op::SetString, std::move(key), 0, 0.0f, std::move(v)};
}
Step Delete(std::string key)
{
    return {Op::Delete, std::move(key), 0, 0.0f, {}};
}
Step DeleteAll()
{
    return {Op::DeleteAll, {}, 0, 0.0f, {}};
}

// Defaults no case writes, so a default read back is never mistaken for a stored value.
constexpr int dInt = -7;
constexpr float dFloat = -7.5f;
const std::string dString = "<default>";

// What reading `key` as each type gives after the steps.
struct Expect
{
    std::string key;
    bool has;
    int asInt;
    float asFloat;
    std::string asString;
};

// Each typed read of an absent key must hand back that read's own default, and HasKey must be
// false.
Expect Missing(std::string key)
{
    return {std::move(key), false, dInt, dFloat, dString};
}
// Only the int read gives v. After SetInt("a", 42) the three reads must give 42, -7.5 and
// "<default>", so a store that converts between types fails.
Expect IsInt(std::string key, int v)
{
    return {std::move(key), true, v, dFloat, dString};
}
Expect IsFloat(std::string key, float v)
{
    return {std::move(key), true, dInt, v, dString};
}
Expect IsString(std::string key, std::string v)
{
    return {std::move(key), true, dInt, dFloat, std::move(v)};
}

struct Case
{
    const char* name;
    std::vector<Step> steps;
    std::vector<Expect> expect;
};

// The length is given because the constructor from a plain pointer would stop at the zero byte and
// leave just "a". As a key it shows truncation too: "keys match exactly" writes it and expects "a"
// to be missing.
const std::string nulText("a\0b", 3);
const std::string bigText(100000, 'x');

// Built at start-up from copies of nulText and bigText, so it must stay below them: globals of one
// source file are initialised in the order they are defined. A new row is run against every store
// by TableOfCases, before and after reopening.
const std::vector<Case> cases = {
    {"missing key gives every default", {}, {Missing("a"), Missing("")}},
    {"int reads back only as int", {SetInt("a", 42)}, {IsInt("a", 42)}},
    {"float reads back only as float", {SetFloat("a", 1.25f)}, {IsFloat("a", 1.25f)}},
    {"string reads back only as string", {SetString("a", "hello")}, {IsString("a", "hello")}},
    {"a numeric string is not a number", {SetString("a", "12")}, {IsString("a", "12")}},
    {"an integral float is not an int", {SetFloat("a", 3.0f)}, {IsFloat("a", 3.0f)}},
    {"zero and empty are values, not absence",
     {SetInt("i", 0), SetFloat("f", 0.0f), SetString("s", "")},
     {IsInt("i", 0), IsFloat("f", 0.0f), IsString("s", "")}},
    {"int extremes",
     {SetInt("lo", INT_MIN), SetInt("hi", INT_MAX)},
     {IsInt("lo", INT_MIN), IsInt("hi", INT_MAX)}},
    {"floats keep every bit",
     {SetFloat("tenth", 0.1f), SetFloat("max", std::numeric_limits<float>::max()),
      SetFloat("tiny", std::numeric_limits<float>::denorm_min()), SetFloat("negzero", -0.0f),
      SetFloat("inf", std::numeric_limits<float>::infinity()),
      SetFloat("-inf", -std::numeric_limits<float>::infinity())},
     {IsFloat("tenth", 0.1f), IsFloat("max", std::numeric_limits<float>::max()),
      IsFloat("tiny", std::numeric_limits<float>::denorm_min()), IsFloat("negzero", -0.0f),
      IsFloat("inf", std::numeric_limits<float>::infinity()),
      IsFloat("-inf", -std::numeric_limits<float>::infinity())}},
    {"texts keep every byte",
     {SetString("nul", nulText), SetString("utf8", "h\xc3\xa9llo \xe2\x9c\x93"), SetString("big", bigText)},
     {IsString("nul", nulText), IsString("utf8", "h\xc3\xa9llo \xe2\x9c\x93"), IsString("big", bigText)}},
    {"overwrite with the same type", {SetInt("a", 1), SetInt("a", 2)}, {IsInt("a", 2)}},
    {"int overwritten by string", {SetInt("a", 5), SetString("a", "x")}, {IsString("a", "x")}},
    {"string overwritten by float", {SetString("a", "x"), SetFloat("a", 2.5f)}, {IsFloat("a", 2.5f)}},
    {"float overwritten by int", {SetFloat("a", 2.5f), SetInt("a", 9)}, {IsInt("a", 9)}},
    {"delete removes only that key",
     {SetInt("a", 1), SetString("b", "two"), Delete("a")},
     {Missing("a"), IsString("b", "two")}},
    {"delete of a missing key changes nothing", {SetInt("a", 1), Delete("z")}, {Missing("z"), IsInt("a", 1)}},
    {"a deleted key can be written again",
     {SetInt("a", 1), Delete("a"), SetString("a", "b")},
     {IsString("a", "b")}},
    {"delete all clears every key",
     {SetInt("a", 1), SetFloat("b", 2.0f), SetString("c", "3"), DeleteAll()},
     {Missing("a"), Missing("b"), Missing("c")}},
    {"writes after delete all", {SetInt("a", 1), DeleteAll(), SetInt("b", 3)}, {Missing("a"), IsInt("b", 3)}},
    {"keys match exactly",
     {SetInt("Key", 1), SetInt(nulText, 2), SetInt("", 3)},
     {IsInt("Key", 1), Missing("key"), Missing("Key "), IsInt(nulText, 2), Missing("a"), IsInt("", 3)}},
    {"keys are data, never SQL",
     {SetString("a'); DELETE FROM kv; --", "v"), SetInt("b", 1)},
     {IsString("a'); DELETE FROM kv; --", "v"), IsInt("b", 1)}},
};

// Compares bits because == is too lenient here: -0.0f == 0.0f holds, so a store that lost the sign
// would pass, while their bits, 0x80000000 and 0, differ.
void ExpectFloatBits(float expected, float actual, const std::string& key)
{
    EXPECT_EQ(std::bit_cast<std::uint32_t>(expected), std::bit_cast<std::uint32_t>(actual))
        << "key '" << key << "': expected " << expected << ", got " << actual;
}

void Apply(ILocalStore& store, const Step& step)
{
    switch (step.op)
    {
    case Op::SetInt:
        store.SetInt(step.key, step.i);
        break;
    case Op::SetFloat:
        store.SetFloat(step.key, step.f);
        break;
    case Op::SetString:
        store.SetString(step.key, step.s);
        break;
    case Op::Delete:
        store.DeleteKey(step.key);
        break;
    case Op::DeleteAll:
        store.DeleteAll();
        break;
    }
}

// Reads each key as all three types, not just the one written, so a value that leaks into another
// type is caught. The EXPECT macros carry on after a failure, so one run reports every wrong key.
void Check(ILocalStore& store, const std::vector<Expect>& expected)
{
    for (const Expect& e : expected)
    {
        EXPECT_EQ(e.has, store.HasKey(e.key)) << "key '" << e.key << "'";
        EXPECT_EQ(e.asInt, store.GetInt(e.key, dInt)) << "key '" << e.key << "'";
        ExpectFloatBits(e.asFloat, store.GetFloat(e.key, dFloat), e.key);
        EXPECT_EQ(e.asString, store.GetString(e.key, dString)) << "key '" << e.key << "'";
    }
}

// The fixture is empty because it is made once per test, while the table needs a new store for
// each case; the tests make their own maker instead.
template <class Maker> class LocalStoreSemantics : public ::testing::Test
{
};

using Makers = ::testing::Types<MemoryStoreMaker, SqliteStoreMaker>;
// Runs each TYPED_TEST below once per maker, with the maker as TypeParam. A new store joins by
// adding its maker to Makers.
TYPED_TEST_SUITE(LocalStoreSemantics, Makers);

TYPED_TEST(LocalStoreSemantics, TableOfCases)
{
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new maker for each case, so keys left by one case cannot satisfy or spoil the next.
        TypeParam maker;
        for (const Step& step : c.steps)
            Apply(maker.Store(), step);
        Check(maker.Store(), c.expect);
        // The first check saw the values while the store was still open; this one must find the
        // same values through a newly opened store, where the maker has a file.
        maker.Reopen();
        // Added to the trace of the case name, so a failure tells which of the two checks it came
        // from.
        SCOPED_TRACE("after reopening");
        Check(maker.Store(), c.expect);
    }
}

// Kept out of the table because NaN has many bit patterns and ExpectFloatBits would demand the
// very same one back. Here it is enough that the value is still a NaN and still a float.
TYPED_TEST(LocalStoreSemantics, NaNReadsBackAsNaN)
{
    TypeParam maker;
    maker.Store().SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    maker.Reopen();
    EXPECT_TRUE(std::isnan(maker.Store().GetFloat("nan", dFloat)));
    EXPECT_EQ(dInt, maker.Store().GetInt("nan", dInt));
    EXPECT_EQ(dString, maker.Store().GetString("nan", dString));
}

// The first three reads leave the default out. They go through ILocalStore&, so the defaults used
// are the ones declared there: default arguments follow the static type, not the overriding class.
TYPED_TEST(LocalStoreSemantics, CallerDefaultsAreUsedAsGiven)
{
    TypeParam maker;
    EXPECT_EQ(0, maker.Store().GetInt("a"));
    EXPECT_EQ(0.0f, maker.Store().GetFloat("a"));
    EXPECT_EQ("", maker.Store().GetString("a"));
    maker.Store().SetString("s", "x");
    // The key exists but holds a text, so the default must come back just as for a missing key.
    EXPECT_EQ(123, maker.Store().GetInt("s", 123));
    // A default is returned whole as well: all three bytes, the zero byte included.
    EXPECT_EQ(std::string(nulText), maker.Store().GetString("a", nulText));
}

// The runner's world outlives its store, so the global must be cleared before the store goes, also
// when an exception unwinds past it.
TEST(LocalStoreScope, SetsTheStoreWhileItLivesThenPutsBackTheOneBefore)
{
    MemoryLocalStore outer;
    {
        LocalStore::Scope outerScope(outer);
        EXPECT_EQ(&LocalStore::Get(), &outer);
        {
            MemoryLocalStore inner;
            // Declared after inner, so it is destroyed first and the global leaves inner while
            // inner still exists.
            LocalStore::Scope innerScope(inner);
            EXPECT_EQ(&LocalStore::Get(), &inner);
        }
        EXPECT_EQ(&LocalStore::Get(), &outer);
        // The throw leaves the block without reaching its end, so only the destructor of
        // unwoundScope can put outer back.
        EXPECT_THROW(
            {
                MemoryLocalStore unwound;
                LocalStore::Scope unwoundScope(unwound);
                throw std::runtime_error("unwinding");
            },
            std::runtime_error);
        EXPECT_EQ(&LocalStore::Get(), &outer);
    }
    // Stands before the Get below, which logs an error the first time it runs with no store set.
    LogCapture log;
    ILocalStore& fallback = LocalStore::Get();
    EXPECT_NE(&fallback, &outer);
    // The fallback is a static inside Get, so this value stays in it for the rest of the process.
    // Writing through it proves that outer is no longer reached.
    fallback.SetInt("a", 1);
    EXPECT_FALSE(outer.HasKey("a"));
}

} // namespace
} // namespace Engine
