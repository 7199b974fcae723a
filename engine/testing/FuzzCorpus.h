#pragma once
// For tests: replays a fuzzer's corpus (its seeds and any crash inputs saved beside them) through
// its entry point, so the sanitizer build of `make test` covers every input.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace Engine::Testing
{

// Runs `entry` over every file of tests/fuzz/<corpus> in the source tree; answers how many there were.
inline int ReplayFuzzCorpus(const char* corpus, int (*entry)(const std::uint8_t*, std::size_t))
{
    const char* source = std::getenv("TOKIS_SOURCE_DIR");
    if (!source)
    {
        ADD_FAILURE() << "TOKIS_SOURCE_DIR is set by ctest";
        return 0;
    }
    const std::filesystem::path folder = std::filesystem::path(source) / "tests/fuzz" / corpus;
    if (!std::filesystem::is_directory(folder))
    {
        ADD_FAILURE() << folder << " is missing";
        return 0;
    }
    int inputs = 0;
    for (const auto& file : std::filesystem::directory_iterator(folder))
    {
        std::ifstream in(file.path(), std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(file.path().filename().string());
        EXPECT_EQ(entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), 0);
        ++inputs;
    }
    return inputs;
}

} // namespace Engine::Testing
