/*
 * Replays the stored corpus; the minimum of 8 makes an empty one fail.
 */
#include "engine/content/CatalogFuzzEntry.h"

#include "engine/testing/FuzzCorpus.h"

namespace
{

TEST(CatalogFuzzCorpus, EveryInputRunsClean)
{
    EXPECT_GE(Engine::Testing::ReplayFuzzCorpus("catalog-corpus", &Engine::ReadCatalogForFuzz), 8);
}

} // namespace
