// Replays each input fuzzer's corpus (and any crash inputs saved beside it) through its entry point,
// so the sanitizer build of `make test` covers them.

#include "game/testing/FuzzEntries.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace
{

TEST(InputFuzzCorpora, EveryInputRunsClean)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "TOKIS_SOURCE_DIR is set by ctest";
    const struct
    {
        const char* corpus;
        int (*entry)(const std::uint8_t*, std::size_t);
    } targets[] = {
        {"asset-corpus", &Testing::ReadAssetForFuzz},
        {"buildlist-corpus", &Testing::ReadBuildListForFuzz},
        {"save-corpus", &Testing::RoundTripSaveRecordForFuzz},
        {"store-corpus", &Testing::OpenStoreForFuzz},
    };
    for (const auto& target : targets)
    {
        SCOPED_TRACE(target.corpus);
        const std::filesystem::path corpus = std::filesystem::path(source) / "tests/fuzz" / target.corpus;
        ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
        int inputs = 0;
        for (const auto& entry : std::filesystem::directory_iterator(corpus))
        {
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().filename().string());
            EXPECT_EQ(target.entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
            ++inputs;
        }
        EXPECT_GE(inputs, 4);
    }
}

} // namespace
