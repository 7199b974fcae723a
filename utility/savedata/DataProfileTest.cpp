/*
 * Exercises the keyed profile, its class references and the default pool on one fixture. The cases
 * check which stored rows survive loading, that a value reads back only as the kind it was
 * written, the exact JSON text, how handler answers combine, and that the pool matches exact
 * classes. Error lines are compared whole and in order, so rewording a log message in
 * DataProfile.cpp breaks the first case.
 */
#include "utility/savedata/DataProfile.h"

#include "utility/savedata/DataProfileType.h"
#include "utility/savedata/DefaultProfilePool.h"
#include "utility/testing/SaveDataWorld.h"

#include <gtest/gtest.h>

TOKIS_ASSET(Norvale::SaveData::Testing::LevelProfile, "Tests.LevelProfile");
TOKIS_PROFILE(Norvale::SaveData::Testing::LevelProfile, "Tests.LevelProfile", "Tests");
TOKIS_ASSET(Norvale::SaveData::Testing::OtherProfile, "Tests.OtherProfile");
TOKIS_PROFILE(Norvale::SaveData::Testing::OtherProfile, "Tests.OtherProfile", "Tests");

namespace Norvale::SaveData
{
namespace
{

using Testing::LevelProfile;
using Testing::OtherProfile;

struct DataProfileFixture : ::testing::Test, Testing::SaveDataWorld
{
};

TEST_F(DataProfileFixture, LoadedRowsAreReadOrDroppedOneByOne)
{
    DataProfile* profile = Profile();
    // The name goes into DisplayText, which opens each expected error line with "p (".
    profile->SetName("p");
    using K = KeyedDataType;
    // Accepted and refused spellings stand side by side: the spaces around -7 are tolerated and
    // TRUE is read although the writer produces True, while 7.0 is no int and 1 is no bool.
    profile->keyedData = {{"a", K::Int, "1"},     {"a", K::Int, "2"},
                          {"i", K::Int, " -7 "},  {"bad", K::Int, "7.0"},
                          {"f", K::Float, "1e3"}, {"nan", K::Float, "NaN"},
                          {"b", K::Bool, "TRUE"}, {"b1", K::Bool, "1"},
                          {"s", K::String, ""},   {"k9", static_cast<K>(9), "x"}};
    profile->ProcessPostDeserialisation();
    EXPECT_EQ(profile->ReadKeyedInt("a"), 1);
    EXPECT_EQ(profile->ReadKeyedInt("i"), -7);
    EXPECT_FALSE(profile->ContainsKey("bad"));
    EXPECT_EQ(profile->ReadKeyedFloat("f"), 1000.0f);
    // NaN is unequal to itself, so EXPECT_EQ could not check this value.
    EXPECT_TRUE(std::isnan(profile->ReadKeyedFloat("nan")));
    EXPECT_TRUE(profile->ReadKeyedBool("b"));
    EXPECT_FALSE(profile->ContainsKey("b1"));
    EXPECT_TRUE(profile->ContainsKey("s"));
    // The stored empty text must win over the default "d": empty is a value, not a missing key.
    EXPECT_EQ(profile->ReadKeyedString("s", "d"), "");
    EXPECT_FALSE(profile->ContainsKey("k9"));
    const std::string self = "p (Norvale.SaveData.DataProfile)";
    const char* expected[] = {
        "p (Norvale.SaveData.DataProfile) contains a duplicate key value 'a'. The following value '2' will "
        "be "
        "dropped in favour of 1",
        "p (Norvale.SaveData.DataProfile) failed to parse the data '7.0' stored under the key 'bad' to an "
        "integer. "
        "Skipping",
        "p (Norvale.SaveData.DataProfile) failed to parse the data '1' stored under the key 'b1' to a bool. "
        "Skipping",
        "p (Norvale.SaveData.DataProfile) contains the keyed data 'k9' with an unknown data type 9. Skipping",
    };
    // The errors follow the order of the rows: the second "a", then "bad", "b1" and "k9".
    EXPECT_EQ(log.Texts(Engine::LogKind::Error),
              std::vector<std::string>(std::begin(expected), std::end(expected)));
}

TEST_F(DataProfileFixture, ReadsAnswerOnlyTheKindWritten)
{
    DataProfile* profile = Profile();
    profile->WriteKey("n", 5);
    // The stored int 5 is not widened to 5.0; the kinds differ, so the default 2.5 comes back.
    EXPECT_EQ(profile->ReadKeyedFloat("n", 2.5f), 2.5f);
    profile->WriteKey("x", 1.5f);
    EXPECT_EQ(profile->ReadKeyedFloat("x", 0), 1.5f);
    EXPECT_EQ(profile->ReadKeyedInt("x", 4), 4);
    profile->WriteKey("k", "text");
    // Overwriting turns k from a text into a bool but keeps its place after n and x, so it is row
    // 2 of the three below.
    profile->WriteKey("k", true);
    profile->ProcessPreSerialisation();
    ASSERT_EQ(profile->keyedData.size(), 3u);
    EXPECT_EQ(profile->keyedData[2].type, KeyedDataType::Bool);
    EXPECT_EQ(profile->keyedData[2].data, "True");
    EXPECT_TRUE(profile->DeleteKey("n"));
    EXPECT_FALSE(profile->DeleteKey("n"));
    // keyedData still holds the three rows written above, so this also shows that cleared keys do
    // not return from them.
    profile->ClearKeys();
    EXPECT_FALSE(profile->ContainsKey("x"));
}

TEST_F(DataProfileFixture, TheExampleProfileWritesItsTexts)
{
    DataProfile* profile = Profile();
    profile->WriteKey("coins", 250);
    profile->WriteKey("volume", 0.5f);
    profile->WriteKey("name", "Ann");
    profile->WriteKey("muted", false);
    profile->ProcessPreSerialisation();
    // Compared as text rather than as parsed JSON, so that member order, the type numbers 0 to 3
    // and the capital F of False count too.
    EXPECT_EQ(Engine::Json::Detail::Dump(profile->PersistedJson()),
              R"({"keyedData":[{"key":"coins","type":0,"data":"250"},{"key":"volume","type":1,"data":"0.5"},)"
              R"({"key":"name","type":2,"data":"Ann"},{"key":"muted","type":3,"data":"False"}]})");
}

TEST_F(DataProfileFixture, SaveProfileAsksEveryHandler)
{
    DataProfile* profile = Profile();
    EXPECT_FALSE(profile->SaveProfile());
    // The first handler answers false and the second true, so a true result and both numbers in
    // calls show that the answers are combined and neither call is skipped. With the second
    // removed, only the false answer is left.
    std::vector<int> calls;
    profile->AddOnSaveProfile(
        [&](DataProfile&)
        {
            calls.push_back(1);
            return false;
        });
    std::size_t second = profile->AddOnSaveProfile(
        [&](DataProfile&)
        {
            calls.push_back(2);
            return true;
        });
    EXPECT_TRUE(profile->SaveProfile());
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    profile->RemoveOnSaveProfile(second);
    EXPECT_FALSE(profile->SaveProfile());
}

TEST_F(DataProfileFixture, ProfileTypesAndPools)
{
    DataProfileType base(typeid(DataProfile));
    EXPECT_EQ(base.typeName, "Norvale.SaveData.DataProfile, Norvale.Utilities");
    // Classes are compared by address, so both sides must reach the same registered object.
    EXPECT_EQ(base.Type(), &DataProfileType::DATA_PROFILE_TYPE());
    DataProfileType fresh;
    try
    {
        fresh.SetType(typeid(int));
        FAIL();
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "int can't be assigned, doesn't inherit from DataProfile");
    }
    DataProfileType unknown;
    // Written directly, past SetClass, so that Type has to look the name up; a name it cannot
    // resolve gives null, not an exception.
    unknown.typeName = "Nowhere.Profile, Nowhere";
    EXPECT_EQ(unknown.Type(), nullptr);
    fresh.SetClass(nullptr);
    EXPECT_EQ(fresh.typeName, "");

    auto* level = Profile<LevelProfile>();
    DefaultProfilePool pool;
    pool.AddProfile(level);
    EXPECT_EQ(pool.GetAssociation<LevelProfile>(), level);
    EXPECT_EQ(pool.GetAssociation(DataProfileType::DATA_PROFILE_TYPE()), nullptr); // exact class only
    DefaultProfilePool::PoolEntry bad{unknown, {}};
    // The pool already holds level, so a count of 1 afterwards shows that the failed call neither
    // added nor removed an entry.
    EXPECT_THROW(pool.AddProfiles({bad}), std::invalid_argument);
    EXPECT_EQ(pool.GetAssociations().size(), 1u);
    EXPECT_EQ(pool.GetAssociations()[0].type.typeName, "Tests.LevelProfile, Tests");
}

} // namespace
} // namespace Norvale::SaveData
