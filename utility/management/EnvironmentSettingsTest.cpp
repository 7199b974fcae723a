/*
 * Checks how environment variables are loaded from a JSON text resource and converted to typed
 * values, and how an object is removed by environment name. Each test writes the resource through
 * the fixture and then calls the static look-ups, which load it on first use. The write has to
 * come before the first successful look-up, because a later one is not seen while the instance
 * lives.
 */
#include "utility/management/EnvironmentSettings.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/testing/TestContent.h"

#include <clocale>
#include <gtest/gtest.h>

namespace Norvale::Management
{
namespace
{

// The world is declared before the content that is built on it, so it is constructed first and
// destroyed last.
struct EnvironmentFixture : ::testing::Test
{
    Engine::World world;
    Engine::Testing::TestContent content{world};
    Engine::LogCapture log;
    void Resource(const std::string& text)
    {
        content.Write("Resources/Norvale/EnvironmentSettings.bytes", text);
    }
};

TEST_F(EnvironmentFixture, ReadsTheResourceOnceTheLastDuplicateWins)
{
    // A UTF-8 byte-order mark precedes the JSON and must not upset the parse. Key a appears twice,
    // x holds no number and f has spaces around its number.
    Resource("\xEF\xBB\xBF"
             R"({"name":"Dev","variables":[{"key":"a","value":"1"},{"key":"a","value":"2"},)"
             R"({"key":"x","value":"not a number"},{"key":"f","value":" 2.5 "},{"key":"b","value":"TRUE"},)"
             R"({"key":"s","value":"text"}]})");
    EXPECT_TRUE(EnvironmentSettings::EnsureInstance());
    EXPECT_EQ(EnvironmentSettings::Name(), "Dev");
    // The whole list is compared, so the duplicate key gives one warning and no other row gives
    // any.
    EXPECT_EQ(log.Texts(Engine::LogKind::Warning),
              std::vector<std::string>{
                  "[EnvironmentSettings] Duplicate variable value under the key 'a'. The previous "
                  "value of '1' will be replaced with '2'"});
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Info, "[EnvironmentSettings] Initialised for environment 'Dev'"));
    EXPECT_EQ(EnvironmentSettings::GetVariable<int>("a"), 2);
    EXPECT_EQ(EnvironmentSettings::GetVariable<int>("x", 7), 7);
    // Starting at 1 shows that the default 9 is written even though the call answers false.
    int out = 1;
    EXPECT_FALSE(EnvironmentSettings::TryGetVariable<int>("x", out, 9));
    EXPECT_EQ(out, 9);
    EXPECT_EQ(EnvironmentSettings::GetVariable<float>("f"), 2.5f);
    // The double path first asks the float parser whether the form is accepted, then strips the
    // leading space; from_chars stops by itself at the trailing one.
    EXPECT_EQ(EnvironmentSettings::GetVariable<double>("f"), 2.5);
    EXPECT_TRUE(EnvironmentSettings::GetVariable<bool>("b"));
    EXPECT_EQ(EnvironmentSettings::GetVariable<std::string>("s"), "text");
    EXPECT_EQ(EnvironmentSettings::GetVariable<std::string>("absent"), "");
    EXPECT_FALSE(EnvironmentSettings::HasVariable("absent"));
    EXPECT_TRUE(EnvironmentSettings::HasVariable("a"));
    // Read once: a changed file is not seen while the instance lives.
    Resource(R"({"name":"Other","variables":[]})");
    EXPECT_TRUE(EnvironmentSettings::HasVariable("a"));
}

TEST_F(EnvironmentFixture, ConversionsIgnoreTheLocale)
{
    Resource(R"({"name":"Dev","variables":[{"key":"f","value":"1.5"},{"key":"c","value":"1,5"}]})");
    const char* before = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the returned string.
    std::string saved = before ? before : "C";
    // Tries two spellings of a locale with a decimal comma. If neither is installed, the checks
    // run under the current locale.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) std::setlocale(LC_NUMERIC, "de_DE");
    EXPECT_EQ(EnvironmentSettings::GetVariable<float>("f"), 1.5f);
    // A locale-aware parser could read 1,5 as one and a half; here the text is rejected and the
    // default comes back.
    EXPECT_EQ(EnvironmentSettings::GetVariable<double>("c", -1), -1);
    // The locale belongs to the whole process, so it is put back for the tests that follow.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST_F(EnvironmentFixture, AMissingOrBadResourceIsReportedOnEveryCall)
{
    // Nothing has been written yet. Two calls give two errors, so a failed load is tried again and
    // not remembered.
    EXPECT_FALSE(EnvironmentSettings::HasVariable("a"));
    EXPECT_FALSE(EnvironmentSettings::HasVariable("a"));
    EXPECT_EQ(log.Count(Engine::LogKind::Error), 2);
    EXPECT_TRUE(
        log.Contains(Engine::LogKind::Error, "[EnvironmentSettings] Failed to find the build resource file"));
    EXPECT_EQ(EnvironmentSettings::GetVariable<int>("a", 4), 4);
    Resource("{not json");
    log.Clear();
    EXPECT_FALSE(EnvironmentSettings::EnsureInstance());
    EXPECT_TRUE(log.Contains(Engine::LogKind::Error,
                             "[EnvironmentSettings] Failed to parse the build resource file. ERROR: "));
}

TEST_F(EnvironmentFixture, DestroyForEnvironmentComparesExactly)
{
    Resource(R"({"name":"Dev","variables":[]})");
    Engine::GameObject* kept = world.CreateObject("Kept");
    kept->AddComponent<DestroyForEnvironment>()->SetDestroyForEnvironments({"dev"});
    Engine::GameObject* removed = world.CreateObject("Removed");
    // Inactive while the component is added, so that its list is filled before OnEnable runs.
    // Activation then finds Dev as the second entry.
    removed->SetActive(false);
    removed->AddComponent<DestroyForEnvironment>()->SetDestroyForEnvironments({"Live", "Dev"});
    removed->SetActive(true);
    EXPECT_FALSE(kept->IsDestroyMarked());
    EXPECT_TRUE(removed->IsDestroyMarked());
}

} // namespace
} // namespace Norvale::Management
