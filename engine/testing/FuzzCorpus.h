#pragma once
// For tests: replays every input of a fuzzer's seed corpus (tests/fuzz/<folder>, crash inputs saved
// beside the seeds included) through its entry point, so the sanitizer build of `make test` covers
// them.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace Engine
{

inline void ReplayFuzzCorpus(const char* folder, int (*entry)(const std::uint8_t*, std::size_t),
                             int minInputs)
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    ASSERT_NE(source, nullptr) << "TOKIS_SOURCE_DIR is set by ctest";
    std::filesystem::path corpus = std::filesystem::path(source) / "tests/fuzz" / folder;
    ASSERT_TRUE(std::filesystem::is_directory(corpus)) << corpus;
    int inputs = 0;
    for (const auto& file : std::filesystem::directory_iterator(corpus))
    {
        std::ifstream in(file.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(file.path().filename().string());
        EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++inputs;
    }
    EXPECT_GE(inputs, minInputs);
}

} // namespace Engine
