#include "engine/data/SceneFuzzEntry.h"

#include "engine/testing/FuzzCorpus.h"

namespace
{

TEST(SceneFuzzCorpus, EveryInputRunsClean)
{
    Engine::ReplayFuzzCorpus("scene-corpus", &Engine::ReadSceneForFuzz, 10);
}

} // namespace
