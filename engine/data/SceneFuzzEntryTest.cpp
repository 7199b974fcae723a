#include "engine/data/SceneFuzzEntry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace
{

// Replays the fuzzer's seed corpus (and any crash inputs saved beside it) through the same entry
// point, so the sanitizer build of `make test` covers them.
TEST(SceneFuzzCorpus, EveryInputRunsClean)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "TOKIS_SOURCE_DIR is set by ctest";
    std::filesystem::path corpus = std::filesystem::path(source) / "tests/fuzz/scene-corpus";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(Engine::ReadSceneForFuzz(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                  0);
        ++inputs;
    }
    EXPECT_GE(inputs, 10);
}

} // namespace
