#pragma once
// Test support: a chapter title card built from code, with its banner (inactive, its lifecycle
// traced without update rows) and text, naming chapters from the given progression manager.

#include "engine/core/World.h"
#include "engine/testing/FrameTrace.h"
#include "engine/ui/Text.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/ChapterTitle.h"

namespace GameUI::Testing
{

inline ChapterTitle* BuildChapterTitle(Engine::World& world, Engine::Testing::FrameTrace& trace,
                                       Progression::ProgressionManager* progression,
                                       Engine::GameObject* parent = nullptr)
{
    Engine::GameObject* root = world.CreateObject("ChapterTitle", parent);
    Engine::GameObject* banner = world.CreateObject("Banner", root);
    banner->SetActive(false);
    banner->AddComponent<Engine::Testing::TraceProbe>(trace, "banner")->traceUpdates = false;
    auto* card = root->AddComponent<ChapterTitle>();
    card->progressionManager = progression;
    card->title = banner;
    card->titleText = banner->AddComponent<Engine::Text>();
    return card;
}

} // namespace GameUI::Testing
