/*
 * Replays the stored profile corpus through the fuzz entry and requires a result of at least 8.
 */
#include "utility/savedata/ProfileFuzzEntry.h"

#include "engine/testing/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace
{

TEST(ProfileFuzzCorpus, EveryInputRunsClean)
{
    EXPECT_GE(Engine::Testing::ReplayFuzzCorpus("profile-corpus", &Norvale::SaveData::LoadProfileForFuzz), 8);
}

} // namespace
