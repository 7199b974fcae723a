// The first part played headless by taps: every tap that reaches a button's haptic is one line of
// sent/haptics.jsonl, and taps closer than the haptic spacing give one line between them.

#include "app/tokis/HeadlessPlayer.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/MemoryLocalStore.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/TestFolder.h"
#include "engine/ui/RectTransform.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/progression/PlayerAccount.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/ButtonSound.h"
#include "game/screens/ChoiceUI.h"
#include "game/services/AnalyticsRecorder.h"
#include "tests/e2e/testing/GameStart.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace
{

constexpr double kStep = 1.0 / 60;

void TapCentre(Engine::World& world, const Engine::GameObject& object)
{
    const Engine::Rect r = object.GetComponent<Engine::RectTransform>()->worldRect();
    Engine::Input::For(world).source().Tap({r.x + r.width / 2, r.y + r.height / 2});
}

TEST(HapticLines, TapsOfAPartRunGiveOneLineEachSpacedOnTheGameClock)
{
    Engine::TestFolder folder;
    Engine::MemoryLocalStore store;
    Backend::AnalyticsRecorder recorder;
    Engine::World world;
    // The outboxes go to folder/sent.
    ASSERT_NE(E2E::StartGame(world, store, recorder, kStep, folder.Path()), nullptr);
    auto* sceneManager = world.FindFirstActive<GameUI::GameSceneManager>();
    auto* progression = world.FindFirstActive<Progression::ProgressionManager>();
    ASSERT_TRUE(sceneManager && progression);
    sceneManager->LoadPart(progression->GetPartData(0), 0);

    // Until the first puzzle's option buttons show; the player has not started yet.
    auto optionsShown = [&]
    {
        auto* ui = world.FindFirstActive<GameUI::ChoiceUI>();
        return ui && !ui->buttonTemplateInstances.empty();
    };
    for (int i = 0; i < 1200 && !optionsShown(); ++i)
        world.Frame(kStep);
    ASSERT_TRUE(optionsShown());

    // The sound switch tapped three times: 0.05 s after the first (dropped), then 0.15 s after it.
    auto* sound = world.FindFirstActive<GameUI::ButtonSound>();
    ASSERT_NE(sound, nullptr);
    const int gaps[] = {3, 6, 0};
    for (int gap : gaps)
    {
        TapCentre(world, sound->gameObject());
        for (int i = 0; i < gap; ++i)
            world.Frame(kStep);
    }

    HeadlessPlayer player(PlayerStrategy::correct);
    Gameplay::LevelManager* level = nullptr;
    for (int i = 0; i < 120 * 60 && !level; ++i)
    {
        world.Frame(kStep);
        player.Tick(world);
        auto* l = world.FindFirstActive<Gameplay::LevelManager>();
        if (l && l->LevelState() == Gameplay::LevelState::Engame) level = l;
    }
    ASSERT_NE(level, nullptr) << "the part did not end";
    EXPECT_TRUE(level->PlayerWon());
    EXPECT_EQ(player.picks(), 3);
    world.Frame(kStep);
    Engine::Outboxes::For(world).FlushAll(); // frame ends hold lines back for a quarter second

    std::ifstream in(folder / "sent" / "haptics.jsonl");
    std::vector<nlohmann::ordered_json> lines;
    for (std::string text; std::getline(in, text);)
        lines.push_back(nlohmann::ordered_json::parse(text));
    // Two of the three switch taps, then one pulse per option tap.
    ASSERT_EQ(lines.size(), 5u);
    for (const auto& line : lines)
    {
        EXPECT_EQ(line.at("call"), "PlayTransient");
        EXPECT_EQ(line.at("intensity").get<double>(), 0.1);
        EXPECT_EQ(line.at("sharpness").get<double>(), 0.35);
        EXPECT_EQ(line.size(), 4u);
    }
    EXPECT_NEAR(lines[1].at("t").get<double>() - lines[0].at("t").get<double>(), 9 * kStep, 1e-9);
    for (std::size_t i = 2; i < lines.size(); ++i)
        EXPECT_GT(lines[i].at("t").get<double>() - lines[i - 1].at("t").get<double>(), 0.1);

    world.Quit();
    Engine::LocalStore::Set(nullptr);
}

} // namespace
