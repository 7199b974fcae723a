/*
 * Pins down the date-time text form, the clock behind Now, the parsing and ordering of Version,
 * and the build's version texts. The tests share no fixture: those that need a clock or objects
 * make their own World, and the build-id test runs a CMake script into a test folder. The one
 * piece of shared state a test changes is TimeUtils::Default, which is put back at the end of that
 * test.
 */
#include "utility/time/TimeUtils.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/platform/TestFolder.h"
#include "engine/ui/Text.h"
#include "utility/objects/Version.h"
#include "utility/time/VersionNumber.h"
#include "utility/time/VersionNumber_Display.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace Norvale::Utility
{
namespace
{

using namespace std::chrono;

DateTime At(int y, unsigned mo, unsigned d, int h, int mi, int s)
{
    return DateTime(sys_days(year(y) / month(mo) / day(d)).time_since_epoch()) + hours(h) + minutes(mi) +
           seconds(s);
}

TEST(TimeUtils, DateTexts)
{
    struct Case
    {
        const char* text;
        bool parses;
        DateTime value;
    };
    // Rows with parses = false leave the value empty, as it is not read for them; their expected
    // answer comes from Default.
    const std::vector<Case> cases = {
        {"05/03/2024 14:07:09", true, At(2024, 3, 5, 14, 7, 9)},
        {"29/02/2024 23:59:59", true, At(2024, 2, 29, 23, 59, 59)},
        {"01/01/0001 00:00:00", true, TimeUtils::MinValue()},
        {"31/02/2025 00:00:00", false, {}},
        {"29/02/2025 00:00:00", false, {}},
        {"1/2/2025 09:05:03", false, {}},
        {"01/02/2025 9:05:03", false, {}},
        {" 01/02/2025 09:05:03", false, {}},
        {"01/02/2025 09:05:03 ", false, {}},
        {"01-02-2025 09:05:03", false, {}},
        {"2025/02/01 09:05:03", false, {}},
        {"01/13/2025 09:05:03", false, {}},
        {"01/02/2025 24:00:00", false, {}},
        {"01/02/2025 09:60:00", false, {}},
        {"01/02/0000 09:05:00", false, {}},
        {"", false, {}},
        {"01/02/2025T09:05:03", false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        // Starts at a date that is neither Default nor a row's value, so a failed parse that left
        // the output untouched would be caught.
        DateTime value = At(2000, 1, 1, 0, 0, 0);
        EXPECT_EQ(TimeUtils::TryParseDateTime(c.text, value), c.parses);
        const DateTime expected = c.parses ? c.value : TimeUtils::Default;
        EXPECT_EQ(value, expected);
        EXPECT_EQ(TimeUtils::ParseDateTime(c.text), expected);
        if (c.parses)
        {
            // The form is exact, so a text that parses must come back character for character.
            EXPECT_EQ(TimeUtils::SerialiseDateTime(value), c.text);
        }
    }
    // A changed Default is what a failed parse answers.
    const DateTime saved = TimeUtils::Default;
    TimeUtils::Default = At(2020, 6, 1, 0, 0, 0);
    EXPECT_EQ(TimeUtils::ParseDateTime("x"), At(2020, 6, 1, 0, 0, 0));
    // Default is a process-wide static; left changed, it would alter the answer of failed parses
    // in later tests.
    TimeUtils::Default = saved;
}

TEST(TimeUtils, NowFollowsTheEngineClock)
{
    Engine::World world;
    world.clock().SetUtcEpochMillis(1738400703000); // 2025-02-01 09:05:03 UTC
    EXPECT_EQ(TimeUtils::SerialisedNow(), "01/02/2025 09:05:03");
    // 1/64 is exact in binary, so 64 frames add up to exactly one second and the text moves from
    // :03 to :04.
    for (int i = 0; i < 64; ++i)
        world.Frame(1.0 / 64);
    EXPECT_EQ(TimeUtils::SerialisedNow(), "01/02/2025 09:05:04");
    // Local time depends on the machine's time zone, so only the length of "dd/MM/yyyy HH:mm:ss",
    // 19 characters, is checked.
    EXPECT_EQ(TimeUtils::SerialisedNowLocal().size(), 19u);
}

TEST(Version, Texts)
{
    using Norvale::Objects::Version;
    struct Case
    {
        const char* text;
        Version expected;
    };
    // Absent parts count as 0, and blanks or a plus sign around a number are accepted. Text after
    // the third part is ignored, so "1.2.3.x" reads as 1.2.3, while "1.2." fails on its empty
    // third part. A part may be at most 65535.
    const std::vector<Case> cases = {
        {"2.5", {2, 5, 0}},         {"1.2.3.4", {1, 2, 3}},       {"7", {7, 0, 0}},
        {" 1 . +2 .3", {1, 2, 3}},  {"65535.0.1", {65535, 0, 1}}, {"", Version::Invalid},
        {"1..2", Version::Invalid}, {"-1", Version::Invalid},     {"65536", Version::Invalid},
        {"1.x", Version::Invalid},  {"1.2.", Version::Invalid},   {"1.2.3.x", {1, 2, 3}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(Version::FromString(c.text), c.expected);
    }
    EXPECT_EQ((Version{1, 2, 3}).ToString(), "1.2.3");
    // Worked through: 17 * 31 + 1 = 528, 528 * 31 + 2 = 16370, 16370 * 31 + 3 = 507473.
    EXPECT_EQ((Version{1, 2, 3}).GetHashCode(), ((17 * 31 + 1) * 31 + 2) * 31 + 3);
    EXPECT_EQ((Version{1, 2, 3}).CompareTo({1, 3, 0}), -1);
    EXPECT_EQ((Version{2, 0, 0}).CompareTo({1, 9, 9}), 1);
    EXPECT_TRUE((Version{1, 2, 3}) < (Version{1, 2, 4}));
    // Invalid sorts above even this very high version, so code that compares versions must test
    // for Invalid first if a failed parse should not count as newer.
    EXPECT_TRUE(Version::Invalid > (Version{65535, 65535, 65534}));
    EXPECT_TRUE(Version::Zero <= Version::Zero);
}

TEST(VersionNumber, BuildIdIsTheCommitAndZerosWithoutGit)
{
    EXPECT_EQ(VersionNumber::Version_Major, "1");
    EXPECT_EQ(VersionNumber::Version_Minor, "1");
    EXPECT_TRUE(std::regex_match(VersionNumber::SSH_ID, std::regex("[0-9a-f]{40}"))) << VersionNumber::SSH_ID;

    Engine::TestFolder folder;
    const auto header = folder / "BuildId.h";
    // Runs the build's own script with the test folder as the source tree, to reach the case
    // without git.
    const std::string command = std::string("\"") + TOKIS_CMAKE +
                                "\" -DSOURCE_DIR=" + folder.Path().string() + " -DOUTPUT=" + header.string() +
                                " -P \"" + TOKIS_BUILD_ID_SCRIPT + "\"";
    // Stops here on a failed run, since the header read below would then tell nothing about the
    // script.
    ASSERT_EQ(std::system(command.c_str()), 0);
    std::stringstream text;
    text << std::ifstream(header).rdbuf();
    EXPECT_NE(text.str().find("\"0000000000000000000000000000000000000000\""), std::string::npos)
        << text.str();
}

TEST(VersionNumber_Display, WritesTheLabelOnStart)
{
    Engine::World world;
    auto* labelled = world.CreateObject("Version");
    auto* label = labelled->AddComponent<Engine::Text>();
    labelled->AddComponent<VersionNumber_Display>();
    world.CreateObject("Bare")->AddComponent<VersionNumber_Display>(); // no label: silent
    // One frame is enough for Start to run on both objects.
    world.Frame(1.0 / 64);
    EXPECT_EQ(label->text(), "v1.1\n" + VersionNumber::SSH_ID);
}

} // namespace
} // namespace Norvale::Utility
