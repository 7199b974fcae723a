#include "utility/savedata/ProfileFuzzEntry.h"

#include "engine/testing/FuzzCorpus.h"

namespace
{

TEST(ProfileFuzzCorpus, EveryInputRunsClean)
{
    Engine::ReplayFuzzCorpus("profile-corpus", &Norvale::SaveData::LoadProfileForFuzz, 8);
}

} // namespace
