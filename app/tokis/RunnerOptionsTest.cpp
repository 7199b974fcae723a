/*
 * Pins the option parser from three sides: a table of refused arguments matched against the
 * exception text, the extreme values that must still be accepted, and a replay of saved fuzz
 * inputs through the function the fuzzer itself calls. The tests share no state, and each parse
 * gets its own argument list without a program name.
 */
#include "app/tokis/RunnerOptions.h"

#include "app/tokis/RunnerOptionsFuzzEntry.h"
#include "engine/testing/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace
{

RunnerOptions Parse(std::vector<std::string> args)
{
    return ParseRunnerOptions(args);
}

// Every number is range-checked with a message naming the option, and empty folders are refused:
// out-of-range values used to overflow or be cast out of range, and an empty data folder wrote
// under the home folder.
TEST(RunnerOptions, OutOfRangeNumbersAndEmptyFoldersAreRefusedWithAClearMessage)
{
    struct Case
    {
        std::vector<std::string> args;
        // A fragment that must occur somewhere in what(), so the wording around it may change
        // freely.
        const char* message;
    };
    // Several rows sit just past an edge: 18446744073709551616 is 2^64, one above the largest
    // seed, and 253402300800 is one second past the last accepted start. The 1e-300 step is
    // refused for its quotient with the seconds, 1e300 frames.
    const Case cases[] = {
        {{"--seconds", "1e19"}, "--seconds: '1e19' is out of range"},
        {{"--seconds", "-1"}, "--seconds: '-1' is out of range"},
        {{"--seconds", "1e400"}, "--seconds: '1e400' is out of range"},
        {{"--seconds", "nan"}, "--seconds: 'nan' is out of range"},
        {{"--seconds", "ten"}, "--seconds: 'ten' is not a number"},
        {{"--step", "0"}, "--step: '0' is out of range (above 0"},
        {{"--step", "-0.5"}, "--step: '-0.5' is out of range"},
        {{"--step", "1e-300", "--seconds", "1"}, "frames is more than"},
        {{"--seed", "18446744073709551616"}, "--seed: '18446744073709551616' is out of range"},
        {{"--seed", "-1"}, "--seed: '-1' is not a whole number"},
        {{"--start-utc", "9223372036854775807"}, "--start-utc: '9223372036854775807' is out of range"},
        {{"--start-utc", "-9223372036854775808"}, "is out of range"},
        {{"--start-utc", "253402300800"}, "is out of range"},
        {{"--start-utc", "2026-13-01T00:00:00Z"}, "is not a valid date and time"},
        {{"--start-utc", "2026-12-25T24:00:00Z"}, "is not a valid date and time"},
        {{"--start-utc", "soon"}, "is neither"},
        {{"--data-dir", ""}, "--data-dir must not be empty"},
        {{"--content-dir", ""}, "--content-dir must not be empty"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        try
        {
            Parse(c.args);
            // Non-fatal, so the remaining rows still run.
            ADD_FAILURE() << "accepted";
        }
        catch (const std::invalid_argument& e)
        {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

TEST(RunnerOptions, ValuesAtTheEdgesOfTheirRangesAreTaken)
{
    RunnerOptions o = Parse({"--seconds", "0", "--step", "0.5", "--seed", "18446744073709551615",
                             "--start-utc", "253402300799", "--data-dir", "d", "--content-dir", "c"});
    EXPECT_EQ(o.seconds, 0);
    EXPECT_EQ(o.step, 0.5);
    EXPECT_EQ(o.seed, UINT64_MAX);
    // Seconds come back as milliseconds, so the expected value is the argument times 1000.
    EXPECT_EQ(o.startUtcMillis, 253402300799000);
    EXPECT_EQ(o.dataDir, "d");
    EXPECT_EQ(Parse({"--seconds", "1e9"}).seconds, 1e9);
    EXPECT_EQ(Parse({"--start-utc", "2026-12-25T08:30:00Z"}).startUtcMillis, 1798187400000);
    EXPECT_EQ(Parse({"--start-utc", "-62135596800"}).startUtcMillis, -62135596800000);
}

TEST(RunnerOptionsFuzzCorpus, EveryInputRunsClean)
{
    // The lower bound keeps an empty corpus from passing. A broken invariant aborts the whole test
    // process instead of failing one expectation.
    EXPECT_GE(Engine::Testing::ReplayFuzzCorpus("options-corpus", &ParseRunnerOptionsForFuzz), 5);
}

} // namespace
