/*
 * Runs the scene fuzz entry point over "scene-corpus"; a result below ten fails.
 */
#include "engine/data/SceneFuzzEntry.h"

#include "engine/testing/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace
{

TEST(SceneFuzzCorpus, EveryInputRunsClean)
{
    EXPECT_GE(Engine::Testing::ReplayFuzzCorpus("scene-corpus", &Engine::ReadSceneForFuzz), 10);
}

} // namespace
