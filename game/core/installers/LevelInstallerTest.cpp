#include "game/core/installers/LevelInstaller.h"

#include "engine/di/InjectionCheck.h"
#include "game/core/FlowFixture.h"
#include "game/gameplay/LevelManager.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>

using namespace FlowTest;

namespace
{

class LevelInstallerTest : public ::testing::Test
{
protected:
    LevelInstallerTest() { w.Start(); }

    void OpenCodeScene(const std::string& name)
    {
        w.world.LoadScene(std::make_unique<CodePartScene>(name));
        w.RunTo(w.world.frameCount() + 1);
        ASSERT_EQ(w.ActiveScene(), name);
    }
    Installers::LevelInstaller* Installer() const
    {
        return w.world.FindFirstActive<Installers::LevelInstaller>();
    }
    bool InList(const Progression::PartProgressionData* part) const
    {
        for (auto* p : w.progression->PartsList())
            if (p == part) return true;
        return false;
    }

    Engine::LogCapture log;
    FlowWorld w;
};

TEST_F(LevelInstallerTest, APartLoadHandsItsPartAndStartPuzzleToThePartSceneOnce)
{
    w.gameScenes->LoadPart(w.Part(5), 3);
    EXPECT_FALSE(w.HandOverEmpty());
    w.RunTo(w.world.frameCount() + 30);
    ASSERT_EQ(w.ActiveScene(), "SC_Act1_Part6");
    EXPECT_EQ(w.Probe()->part, &w.Part(5));
    EXPECT_EQ(w.Probe()->startingPuzzle, 3);
    EXPECT_EQ(Installer()->playedPart, &w.Part(5));
    EXPECT_EQ(PlayFlow(w.world)->startingPuzzle, 3);
    EXPECT_EQ(PlayFlow(w.world)->levelManager.Get(),
              w.world.activeScene()->FindRoot("Level")->GetComponent<Gameplay::LevelManager>());
    EXPECT_TRUE(w.HandOverEmpty());

    // The next part scene, opened without a part load, finds the hand-over empty: its name decides.
    w.world.Service<Engine::SceneManager>().LoadScene("SC_Act1_Part2");
    w.RunTo(w.world.frameCount() + 1);
    EXPECT_EQ(w.Probe()->part, &w.Part(1));
    EXPECT_EQ(w.Probe()->startingPuzzle, -1);
    EXPECT_EQ(PlayFlow(w.world)->startingPuzzle, 0); // the flow's own default
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 0);
}

struct NameCase
{
    const char* scene;
    int partIndex; // -1: the empty part, with the warning
};

// Without a hand-over, a piece "Part{n}" of the active scene's name binds the part numbered n, the one
// at index n - 1; a piece with "Part" and no number after its first four characters binds an empty
// part, with one warning.
TEST_F(LevelInstallerTest, WithoutAHandOverTheSceneNameGivesThePart)
{
    const NameCase cases[] = {{"SC_Act1_Part1", 0},  {"SC_Act1_Part6", 5}, {"SC_Act2_Part14", 13},
                              {"SC_Act1_Parta", -1}, {"SC_Act1_Part", -1}, {"SC_Act1_Part3x", -1},
                              {"SC_Act1_xPart3", -1}};
    for (const NameCase& test : cases)
    {
        SCOPED_TRACE(test.scene);
        log.Clear();
        OpenCodeScene(test.scene);
        PartProbe* probe = w.Probe();
        ASSERT_NE(probe, nullptr);
        EXPECT_EQ(probe->startingPuzzle, -1);
        if (test.partIndex >= 0)
        {
            EXPECT_EQ(probe->part, &w.Part(test.partIndex));
            EXPECT_EQ(log.Count(Engine::LogKind::Warning), 0);
        }
        else
        {
            EXPECT_FALSE(InList(probe->part));
            EXPECT_EQ(probe->part->index, 0);
            EXPECT_EQ(probe->part->_partId, Progression::Guid128{});
            EXPECT_EQ(log.Texts(Engine::LogKind::Warning),
                      Rows{Installers::LevelInstaller::kNonStandardName});
        }
    }
}

// Without a hand-over, a scene name must carry exactly one "Part" piece: with none nothing is bound,
// with two the part is bound twice; either way the played part cannot be supplied and the scene is
// refused before it wakes.
TEST_F(LevelInstallerTest, WithoutAHandOverANameWithNoneOrTwoPartPiecesSuppliesNoPart)
{
    const std::pair<const char*, const char*> cases[] = {
        {"SC_Act1_Bonus", "no binding for Progression.PartProgressionData"},
        {"SC_Act1_Part2_Part3", "2 bindings of Progression.PartProgressionData"}};
    for (auto [scene, reason] : cases)
    {
        SCOPED_TRACE(scene);
        log.Clear();
        w.world.LoadScene(std::make_unique<CodePartScene>(scene));
        w.RunTo(w.world.frameCount() + 1);
        EXPECT_NE(w.ActiveScene(), scene);
        EXPECT_EQ(w.Probe(), nullptr);
        EXPECT_EQ(w.frames.rows, Rows{}); // no probe woke
        EXPECT_TRUE(log.Contains(Engine::LogKind::Error,
                                 std::string("field 'part' (Progression.PartProgressionData*): ") + reason));
        EXPECT_EQ(log.Count(Engine::LogKind::Warning), 0);
    }
}

// Part number 0 has no part: the progression manager's own warning, then the installer's.
TEST_F(LevelInstallerTest, PartNumberZeroBindsTheEmptyPart)
{
    OpenCodeScene("SC_Act1_Part0");
    EXPECT_FALSE(InList(w.Probe()->part));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, Installers::LevelInstaller::kNonStandardName));
}

// The authored references are bound as themselves, before the hand-over is turned into bindings.
TEST_F(LevelInstallerTest, BindsItsAuthoredReferences)
{
    Engine::GameObject* level = w.world.CreateObject("Level");
    level->SetActive(false); // held, never played
    auto* levelManager = level->AddComponent<Gameplay::LevelManager>();
    auto* installer = level->AddComponent<Installers::LevelInstaller>();
    installer->levelManager = levelManager;
    installer->bindPersistence = w.handOver;
    installer->progressionManager = w.progression;
    w.gameScenes->LoadPart(w.Part(2), 1);

    Engine::DI::DiContainer scene(w.world, &Engine::DI::ProjectContainer(w.world), "a part scene");
    installer->InstallBindings(scene);
    EXPECT_EQ(&scene.Resolve<Gameplay::LevelManager>(), levelManager);
    EXPECT_EQ(&scene.Resolve<Progression::PartProgressionData>(), &w.Part(2));
    EXPECT_EQ(scene.Resolve<int>(), 1);
}

// The content check cannot run the installer (it needs the hand-over); its declared bindings still
// let the part scene's consumers resolve, and the application-wide installers cover every manager.
TEST_F(LevelInstallerTest, TheWiringPassesTheContentCheck)
{
    Engine::DI::InjectionCheck check(w.world);
    EXPECT_EQ(check.CheckProject(), Rows{});
    // Built and never bound, as the checker sees a scene.
    w.world.LoadScene(
        std::make_unique<Engine::CodeSceneSource>("SC_Act1_Part1", [](Engine::World& world, Engine::Scene& s)
                                                  { CodePartScene("unbound").Build(world, s); }));
    w.RunTo(w.world.frameCount() + 1);
    EXPECT_EQ(check.CheckScene(*w.world.activeScene()), Rows{});
}

} // namespace
