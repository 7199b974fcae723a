/*
 * Runs the preferences against an in-memory store, then against one that fails, and looks at the
 * results from both sides: through the preferences and in the store itself. A scope object puts
 * the test's store in place of the platform's while it lives. The JSON processor is tested here as
 * well, with a small record that has a field visitor.
 */
#include "utility/data/KeyedLocalPrefs.h"

#include "engine/core/Log.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/LocalStoreError.h"
#include "engine/platform/MemoryLocalStore.h"
#include "utility/data/EngineJsonProcessor.h"

#include <gtest/gtest.h>
#include <optional>

namespace Norvale::Utility
{
namespace
{

struct KeyedLocalPrefsFixture : ::testing::Test
{
    Engine::MemoryLocalStore store;
    // Declared after the store so that it is destroyed first, and the store outlives its use as
    // the current one.
    Engine::LocalStore::Scope scope{store};
    KeyedLocalPrefs prefs;
};

TEST_F(KeyedLocalPrefsFixture, BoolReadsOverStoredIntegers)
{
    struct Case
    {
        const char* name;
        std::optional<int> stored;
        bool fallback;
        bool expected;
    };
    // Any stored integer decides the result, so 0 with default true still reads false; the default
    // counts just when nothing is stored.
    for (const Case& c :
         {Case{"2", 2, false, true}, Case{"-1", -1, false, true}, Case{"0, default true", 0, true, false},
          Case{"0", 0, false, false}, Case{"absent, default true", std::nullopt, true, true},
          Case{"absent", std::nullopt, false, false}})
    {
        SCOPED_TRACE(c.name);
        // Empties the store so that a value from the previous case cannot stand in for an absent
        // one.
        store.DeleteAll();
        if (c.stored) store.SetInt("k", *c.stored);
        EXPECT_EQ(prefs.ReadKeyedBool("k", c.fallback), c.expected);
    }
    EXPECT_TRUE(prefs.WriteKey("b", true));
    EXPECT_EQ(prefs.ReadKeyedInt("b"), 1);
    EXPECT_TRUE(prefs.WriteKey("b", false));
    EXPECT_EQ(prefs.ReadKeyedInt("b"), 0);
}

TEST_F(KeyedLocalPrefsFixture, KeysMapStraightOntoTheStore)
{
    EXPECT_TRUE(prefs.WriteKey("i", 7));
    EXPECT_TRUE(prefs.WriteKey("f", 0.5f));
    // The literal reaches the text overload through the const char* one; without that, C++ would
    // prefer the built-in pointer-to-bool conversion and store 1.
    EXPECT_TRUE(prefs.WriteKey("s", "text"));
    EXPECT_EQ(store.GetInt("i"), 7);
    EXPECT_EQ(store.GetFloat("f"), 0.5f);
    // Written through one object and read through another, which shows that both work on the same
    // store.
    EXPECT_EQ(KeyedLocalPrefs::Instance.ReadKeyedString("s"), "text");
    EXPECT_EQ(prefs.ReadKeyedString("absent"), "");
    EXPECT_EQ(prefs.ReadKeyedInt("absent", 4), 4);

    EXPECT_TRUE(prefs.DeleteKey("i"));
    EXPECT_FALSE(prefs.DeleteKey("i"));
    EXPECT_FALSE(prefs.ContainsKey("i"));

    // These two are put in behind the preferences' back, to show that clearing also removes keys
    // they never wrote.
    store.SetString("save", "{}");
    store.SetInt("NR_PRIV_CONSENT_RESULT", 2);
    prefs.ClearKeys();
    EXPECT_FALSE(store.HasKey("save"));
    EXPECT_FALSE(store.HasKey("NR_PRIV_CONSENT_RESULT"));
}

// A store whose writes fail, as a full disk would.
class FailingStore : public Engine::ILocalStore
{
public:
    int GetInt(std::string_view, int d) override { return d; }
    float GetFloat(std::string_view, float d) override { return d; }
    std::string GetString(std::string_view, std::string_view d) override { return std::string(d); }
    void SetInt(std::string_view, int) override { Fail(); }
    void SetFloat(std::string_view, float) override { Fail(); }
    void SetString(std::string_view, std::string_view) override { Fail(); }
    // Answers true so that a delete gets past the check for an absent key and reaches the failing
    // call.
    bool HasKey(std::string_view) override { return true; }
    void DeleteKey(std::string_view) override { Fail(); }
    void DeleteAll() override {}

private:
    static void Fail() { throw Engine::LocalStoreError("disk full"); }
};

TEST(KeyedLocalPrefs, FailedWriteAnswersFalseWithAnError)
{
    FailingStore store;
    Engine::LocalStore::Scope scope{store};
    Engine::LogCapture log;
    KeyedLocalPrefs prefs;
    EXPECT_FALSE(prefs.WriteKey("i", 1));
    EXPECT_FALSE(prefs.WriteKey("f", 1.0f));
    EXPECT_FALSE(prefs.WriteKey("s", "x"));
    EXPECT_FALSE(prefs.WriteKey("b", true));
    EXPECT_FALSE(prefs.DeleteKey("i"));
    // Four writes and one delete make five errors; the bool write goes through the integer one and
    // is still logged once.
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 5);
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Error, "KeyedLocalPrefs could not write the key 'i': disk full"));
}

// The defaults 1 and "x" differ from the values in the texts below, so a kept default can be told
// from a value that was read. The visitor's order, a before b, is the order in the text.
struct Record
{
    int a = 1;
    std::string b = "x";
    template <class V> void Fields(V& v)
    {
        v("a", a);
        v("b", b);
    }
};

TEST(EngineJsonProcessor, SerialisesDeserialisesAndPopulates)
{
    EngineJsonProcessor json;
    EXPECT_EQ(json.SerialiseObject(Record{2, "y"}), R"({"a":2,"b":"y"})");
    Record made = json.DeserialiseObject<Record>(R"({"b":"z"})");
    EXPECT_EQ(made.a, 1);
    EXPECT_EQ(made.b, "z");
    // Populating starts from the values already there, so b keeps "keep" rather than falling back
    // to "x".
    Record existing{5, "keep"};
    json.PopulateObject(existing, R"({"a":6})");
    EXPECT_EQ(existing.a, 6);
    EXPECT_EQ(existing.b, "keep");
    EXPECT_THROW(json.DeserialiseObject<Record>("{"), Engine::Json::JsonError);
}

} // namespace
} // namespace Norvale::Utility
