// Every shipped asset file, read straight from its text as a load reads it and read as a parsed
// document: the same asset fields and problems, and none left to the slower document path.

#include "engine/testing/AssetReadComparison.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace
{

TEST(AssetReadPaths, EveryShippedAssetReadsTheSameStraightFromItsText)
{
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TOKIS_CONTENT_DIR))
    {
        if (entry.path().extension() != ".asset") continue;
        const std::string file = std::filesystem::relative(entry.path(), TOKIS_CONTENT_DIR).string();
        SCOPED_TRACE(file);
        const Engine::Testing::AssetReadComparison compared =
            Engine::Testing::CompareAssetReads(TOKIS_CONTENT_DIR, file);
        EXPECT_EQ(compared.straight, compared.document);
        EXPECT_TRUE(compared.read) << compared.straight;
        EXPECT_TRUE(compared.takenByText);
        ++files;
    }
    EXPECT_GT(files, 100);
}

} // namespace
