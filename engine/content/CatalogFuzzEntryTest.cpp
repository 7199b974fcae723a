#include "engine/content/CatalogFuzzEntry.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace
{

// Replays the catalogue fuzzer's seed corpus (and any crash inputs saved beside it) through the
// same entry point, under the sanitizers of `make test`.
TEST(CatalogFuzzCorpus, EveryInputRunsClean)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "TOKIS_SOURCE_DIR is set by ctest";
    std::filesystem::path corpus = std::filesystem::path(source) / "tests/fuzz/catalog-corpus";
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int inputs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(corpus))
    {
        std::ifstream in(entry.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().filename().string());
        EXPECT_EQ(
            Engine::ReadCatalogForFuzz(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++inputs;
    }
    EXPECT_GE(inputs, 8);
}

} // namespace
