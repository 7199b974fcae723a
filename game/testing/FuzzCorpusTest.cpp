// Replays each input fuzzer's corpus through its entry point under the sanitizer build.

#include "engine/testing/FuzzCorpus.h"

#include "game/testing/FuzzEntries.h"

#include <gtest/gtest.h>

namespace
{

TEST(InputFuzzCorpora, EveryInputRunsClean)
{
    using Engine::Testing::ReplayFuzzCorpus;
    EXPECT_GE(ReplayFuzzCorpus("asset-corpus", &Testing::ReadAssetForFuzz), 8);
    EXPECT_GE(ReplayFuzzCorpus("buildlist-corpus", &Testing::ReadBuildListForFuzz), 4);
    EXPECT_GE(ReplayFuzzCorpus("save-corpus", &Testing::RoundTripSaveRecordForFuzz), 4);
    EXPECT_GE(ReplayFuzzCorpus("store-corpus", &Testing::OpenStoreForFuzz), 4);
}

} // namespace
