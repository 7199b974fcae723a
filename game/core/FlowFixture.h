/*
 * Builds a small game world for flow tests and records what happens in it as rows of text.
 * FlowWorld writes the scene files, assembles the project object with its managers, then installs
 * the hook that binds loaded scenes. A test calls Start to reach the main menu, asks the managers
 * for loads and steps frames with RunTo. Meanwhile the probes, the watcher and the log
 * subscription report through Note, which reaches the FlowWorld's frame trace by one shared
 * pointer. That pointer and the local store are set globally, so only one FlowWorld may exist at a
 * time.
 */
#pragma once
// Test support for the scene flow: a world whose application-wide context holds the progression,
// interface, scene-manager, content and backend installers with their managers, a content folder with the
// named scenes and one part scene per part, and part scenes built from code. A part scene holds a
// scene context with the audio and level installers, the part's managers on an inactive object
// (injected, never played) and a probe that records the part and start puzzle it was given.
//
// Frame-trace rows come from a watcher (late update: loading screen shown, pending requests, exit
// animation, pop-up, part load in flight), from the probes and from chosen log lines.

#include "engine/anim/Animator.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneBindHook.h"
#include "engine/data/SceneManager.h"
#include "engine/di/ProjectContext.h"
#include "engine/di/SceneBinding.h"
#include "engine/di/SceneContext.h"
#include "engine/platform/Application.h"
#include "engine/testing/FakeContentService.h"
#include "engine/testing/FrameTrace.h"
#include "engine/testing/TestContent.h"
#include "game/audio/MixerManager.h"
#include "game/content/ContentManager.h"
#include "game/core/GameSceneManager.h"
#include "game/core/LoadingScreen.h"
#include "game/core/SceneBindPersistence.h"
#include "game/core/installers/AudioInstaller.h"
#include "game/core/installers/BackendInstaller.h"
#include "game/core/installers/ContentInstaller.h"
#include "game/core/installers/LevelInstaller.h"
#include "game/core/installers/ProgressionInstaller.h"
#include "game/core/installers/SceneManagerInstaller.h"
#include "game/core/installers/UI_Installer.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/progression/ProgressionFixture.h"
#include "game/screens/NoInternetPopup.h"
#include "game/services/AnalyticsManager.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace FlowTest
{

using Engine::Testing::kFrame;
using Rows = std::vector<std::string>;

// Not owned: FlowWorld points it at its own frames and resets it when destroyed. Being inline, it
// is the same variable in every source file that includes this header.
inline Engine::Testing::FrameTrace* trace = nullptr;
inline void Note(const std::string& row)
{
    if (trace) trace->Add(row);
}

// Stands in for the part's play flow: takes the played part and, optionally, the puzzle to start at.
class PartProbe : public Engine::Component
{
public:
    Progression::PartProgressionData* part = nullptr;
    int startingPuzzle = -1; // stays -1 when nothing was handed over

    // The part is declared required and the puzzle optional, so a scene opened without a starting
    // puzzle keeps the -1 set above.
    template <class I> void InjectFields(I& in)
    {
        in.Required("part", part);
        in.Optional("startingPuzzle", startingPuzzle);
    }
    void Awake() override
    {
        // Shows what had been injected by the time the probe woke: part index 8 without a puzzle
        // gives "part 8 puzzle -1". A null part is tested first because the row reads its index.
        Note(part ? "part " + std::to_string(part->index) + " puzzle " + std::to_string(startingPuzzle)
                  : "no part");
    }
};

inline void RegisterFlowTestTypes()
{
    // The static's initialiser runs once per process, however many FlowWorlds are built, so the
    // types aren't registered again by each test.
    static const bool once = []
    {
        Engine::ComponentRegistry::Global().Register<PartProbe>("FlowTest.PartProbe", 0);
        Engine::DI::RegisterInjectable<PartProbe>();
        Engine::DI::RegisterInjectable<Installers::LevelInstaller>();
        return true;
    }();
    (void)once;
}

// The scene file of a part scene: its context with the audio and level installers, the part's
// managers on an inactive object (injected, never played) and the probe.
inline std::string PartSceneText()
{
    // The numbers tie fields to components by id: the context lists installers 2 and 3, which
    // point at 12, 10 and 11 on the inactive object. The probe needs no id because nothing refers
    // to it. "Level" is also the name PlayFlow searches for, so both change together.
    return R"({"objects": [
        {"name": "Context", "components": [
            {"id": 1, "type": "DI.SceneContext", "fields": {"installers": [2, 3]}},
            {"id": 2, "type": "Installers.AudioInstaller", "fields": {"mixerManager": 12}},
            {"id": 3, "type": "Installers.LevelInstaller", "fields": {"levelManager": 10, "choiceActManager": 11}}]},
        {"name": "Level", "active": false, "components": [
            {"id": 10, "type": "Gameplay.LevelManager"},
            {"id": 11, "type": "Gameplay.ChoicePartManager"},
            {"id": 12, "type": "Gameplay.MixerManager"}]},
        {"name": "Flow", "components": [{"type": "FlowTest.PartProbe"}]}]})";
}

// The part's play flow of the loaded part scene (on the inactive object).
inline Gameplay::ChoicePartManager* PlayFlow(Engine::World& world)
{
    // Gives null both when the active scene has no such root, as in the menus, and when the root
    // lacks the component.
    Engine::GameObject* level = world.activeScene()->FindRoot("Level");
    return level ? level->GetComponent<Gameplay::ChoicePartManager>() : nullptr;
}

// The same part scene built from code, bound through the scene contexts as a scene file is.
class CodePartScene : public Engine::CodeSceneSource
{
public:
    // Mirrors the text of PartSceneText, with pointers in place of ids; a manager or installer
    // added to one belongs in the other as well.
    explicit CodePartScene(std::string name)
        : CodeSceneSource(std::move(name),
                          [](Engine::World& w, Engine::Scene&)
                          {
                              Engine::GameObject* context = w.CreateObject("Context");
                              auto* sceneContext = context->AddComponent<Engine::DI::SceneContext>();
                              auto* audio = context->AddComponent<Installers::AudioInstaller>();
                              auto* installer = context->AddComponent<Installers::LevelInstaller>();
                              sceneContext->installers = {audio, installer};
                              Engine::GameObject* level = w.CreateObject("Level");
                              level->SetActive(false);
                              installer->levelManager = level->AddComponent<Gameplay::LevelManager>();
                              installer->choiceActManager =
                                  level->AddComponent<Gameplay::ChoicePartManager>();
                              audio->mixerManager = level->AddComponent<Gameplay::MixerManager>();
                              w.CreateObject("Flow")->AddComponent<PartProbe>();
                          })
    {
    }
    bool Bind(Engine::World& world, Engine::Scene& scene, std::string& error) override
    {
        return Engine::DI::BindScene(world, scene, error);
    }
};

// Runs the actions due in this frame, from its update.
class Actions : public Engine::Component
{
public:
    void At(std::int64_t frame, std::function<void()> action) { due.emplace_back(frame, std::move(action)); }
    void Update() override
    {
        // The frame must match exactly: an action whose frame has already gone by stays in the
        // list without running. The entry is emptied before its action is called, so it can run
        // only once.
        for (auto& [frame, action] : due)
            if (frame == world().frameCount() && action) std::exchange(action, {})();
    }
    std::vector<std::pair<std::int64_t, std::function<void()>>> due;
};

// What the watcher compares between frames. The defaults stand for a hidden screen and pop-up with
// nothing requested or loading, so the first look gives rows only for what differs from that.
struct Watched
{
    bool screen = false;
    std::size_t requests = 0;
    std::string animator;
    bool popup = false;
    bool inFlight = false;
};

// Writes a row for each change it sees, once a frame.
class Watcher : public Engine::Component
{
public:
    std::function<Watched()> look;
    Watched last;
    void LateUpdate() override
    {
        // Rows of one frame come in the fixed order of these tests. Only the state at late update
        // counts: a screen switched on and off again between two looks leaves no row.
        Watched now = look();
        if (now.screen != last.screen) Note(now.screen ? "screen on" : "screen off");
        if (now.requests != last.requests) Note("requests " + std::to_string(now.requests));
        if (now.animator != last.animator) Note("animator " + now.animator);
        if (now.popup != last.popup) Note(now.popup ? "popup on" : "popup off");
        if (now.inFlight != last.inFlight) Note(now.inFlight ? "part load in flight" : "part load settled");
        last = now;
    }
};

// "Shown" until the trigger "Exit", then "Exit".
inline std::shared_ptr<Engine::AnimatorController> ExitController()
{
    auto c = std::make_shared<Engine::AnimatorController>();
    c->parameters = {{GameUI::LoadingScreen::kExitTrigger, Engine::AnimatorParameterType::Trigger, 0}};
    c->states = {{"Shown", nullptr, {}, {}}, {"Exit", nullptr, {}, {}}};
    c->transitions = {{"",
                       "Exit",
                       {{Engine::ConditionKind::Trigger, GameUI::LoadingScreen::kExitTrigger, 0, true}},
                       false,
                       1}};
    return c;
}

// Owns what a flow test needs and keeps pointers to the managers for direct use. The constructor's
// order matters: types, store and trace first, then the content, then the project, and last the
// bind hook and the hand-over object, which can be resolved only once the project's container
// exists.
class FlowWorld
{
public:
    // Acts of one chapter each: 8 parts (indices 0-7), 8 parts (8-15, part number 14 is index 13), 2 (16-17).
    explicit FlowWorld(const std::vector<std::vector<int>>& acts = {{8}, {8}, {2}})
        : data(Progression::Testing::MakeProgression(acts))
    {
        RegisterFlowTestTypes();
        Engine::LocalStore::Set(&store);
        trace = &frames;
        // The fragments are read anew for each line, so a test may add to logRows later. With the
        // defaults, a line containing "dropped" becomes a row made of "log " and its text.
        logToken = Engine::Log::Subscribe(
            [this](const Engine::LogLine& line)
            {
                for (const std::string& fragment : logRows)
                    if (line.text.find(fragment) != std::string::npos) Note("log " + line.text);
            });
        WriteContent();
        BuildProject();
        // Set before any scene load is asked for, so that the part scenes' contexts get bound.
        world.Service<Engine::SceneBindHook>().Set(&Engine::DI::BindScene);
        handOver = &Engine::DI::ProjectContainer(world).Resolve<Progression::SceneBindPersistence>();
    }
    ~FlowWorld()
    {
        // Quits while store, trace and log subscription still stand, so that whatever happens on
        // shutdown can still save and report. The two global pointers are cleared afterwards
        // because they lead to members about to be destroyed.
        world.Quit();
        Engine::Log::Unsubscribe(logToken);
        trace = nullptr;
        Engine::LocalStore::Set(nullptr);
    }

    // Into the main menu, with the rows of getting there dropped. Downloadable parts load through a
    // content service with nothing to fetch, so the scene manager's resolver decides.
    void Start()
    {
        world.Service<Engine::Content>().SetService(std::make_unique<Engine::FakeContentService>(world));
        world.Service<Engine::SceneManager>().LoadScene("SC_MainMenu");
        // Two frames let the menu load finish; only then are the rows cleared, so that a test's
        // trace begins with its own actions.
        frames.Frames(2);
        frames.rows.clear();
    }
    std::int64_t Next() const { return world.frameCount() + 1; }
    void RunTo(std::int64_t frame)
    {
        // Counts in absolute frames: a frame already reached makes this return without running
        // any.
        while (world.frameCount() < frame)
            world.Frame(kFrame);
    }
    std::string ActiveScene() const { return world.activeScene()->name(); }
    PartProbe* Probe() const { return world.FindFirstActive<PartProbe>(); }
    Progression::PartProgressionData& Part(int index) const { return progression->GetPartData(index); }
    void SetOffline(bool offline)
    {
        world.Service<Engine::Application>().SetReachability(
            offline ? Engine::NetworkReachability::NotReachable
                    : Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
    }
    // The saved record's current and unlocked part indices.
    std::pair<int, int> Saved()
    {
        // With nothing saved yet the text is "{}", and both values come out as -1.
        auto record = nlohmann::json::parse(store.GetString(PlayerAccount::kSaveKey, "{}"));
        return {record.value("currentPartIndex", -1), record.value("currentUnlockedPartIndex", -1)};
    }
    bool HandOverEmpty() const { return !handOver->partBinding && !handOver->gameplayBindings; }

    // The order of these members matters. Store and data come before the world and so outlive it;
    // content and frames are built on the world, so they follow it and are destroyed first.
    Progression::Testing::CountingStore store;
    std::unique_ptr<Progression::ProgressionData> data;
    Engine::World world;
    Engine::Testing::TestContent content{world};
    Engine::Testing::FrameTrace frames{world};
    std::vector<std::string> logRows{"dropped", "ignored"};
    std::vector<std::string> partScenes; // by part index

    // Not owned: these objects belong to the world or its container. BuildProject fills the
    // pointers, except the last, which the constructor resolves.
    PlayerAccount* account = nullptr;
    Progression::ProgressionManager* progression = nullptr;
    Backend::ContentManager* contentManager = nullptr;
    GameUI::GameSceneManager* gameScenes = nullptr;
    GameUI::LoadingScreen* loadingScreen = nullptr;
    Engine::GameObject* screenObject = nullptr;
    Engine::Animator* animator = nullptr;
    GameUI::NoInternetPopup* popup = nullptr;
    Engine::GameObject* popupObject = nullptr;
    Actions* actions = nullptr;
    Watcher* watcher = nullptr;
    Progression::SceneBindPersistence* handOver = nullptr;

private:
    void WriteContent()
    {
        nlohmann::json scenes = nlohmann::json::array();
        // Lists the scene and writes its file in one step, so that the build list and the folder
        // can't disagree.
        auto add = [&](const std::string& name, const std::string& text)
        {
            scenes.push_back({{"name", name}, {"file", "Scenes/" + name + ".scene"}});
            content.Write("Scenes/" + name + ".scene", text);
        };
        for (const char* name : {"SC_MainMenu", "SC_LevelSelection", "SC_SkinStore", "SC_Airport"})
            add(name, R"({"objects": [{"name": "Menu"}]})");
        // Runs on across acts instead of starting again in each. With acts of 8, 8 and 2 parts,
        // the second act opens with part number 9, named "SC_Act2_Part9" and stored at
        // partScenes[8].
        int partNumber = 0;
        for (std::size_t act = 0; act < data->acts.size(); ++act)
            for (const auto& chapter : data->acts[act].chapters)
                for (std::size_t i = 0; i < chapter.parts.size(); ++i)
                {
                    std::string name =
                        Backend::ContentManager::PartSceneName(static_cast<int>(act) + 1, ++partNumber);
                    partScenes.push_back(name);
                    add(name, PartSceneText());
                }
        content.Write("build.json", nlohmann::json{{"scenes", scenes}}.dump());
    }

    void BuildProject()
    {
        // Assembled detached and activated at the end, so that the fields set in here and the
        // container are ready before the project is activated.
        Engine::GameObject* root = world.BuildDetached(
            [this](Engine::World& w, Engine::GameObject*)
            {
                // Persistent, so that the managers and the watcher stay when one scene replaces
                // another.
                Engine::GameObject* project = w.CreateObject("Project", nullptr, {.persistent = true});
                auto* context = project->AddComponent<Engine::DI::ProjectContext>();
                auto* progressionInstaller = project->AddComponent<Installers::ProgressionInstaller>();
                auto* uiInstaller = project->AddComponent<Installers::UI_Installer>();
                auto* scenesInstaller = project->AddComponent<Installers::SceneManagerInstaller>();
                auto* contentInstaller = project->AddComponent<Installers::ContentInstaller>();
                auto* backendInstaller = project->AddComponent<Installers::BackendInstaller>();
                context->installers = {progressionInstaller, uiInstaller, scenesInstaller, contentInstaller,
                                       backendInstaller};

                Engine::GameObject* progressionObject = w.CreateObject("Progression", project);
                account = progressionObject->AddComponent<PlayerAccount>();
                progression = progressionObject->AddComponent<Progression::ProgressionManager>();
                progression->progressionData.Set(data.get(), "");
                progressionInstaller->progressionManager = progression;
                progressionInstaller->playerAccount = account;

                Engine::GameObject* ui = w.CreateObject("UI", project);
                loadingScreen = ui->AddComponent<GameUI::LoadingScreen>();
                screenObject = w.CreateObject("LoadingScreen", ui);
                screenObject->SetActive(false);
                animator = screenObject->AddComponent<Engine::Animator>();
                animator->SetController(ExitController());
                loadingScreen->loadingScreen = screenObject;
                loadingScreen->loadingScreenAnimator = animator;
                popupObject = w.CreateObject("NoInternetPopup", ui);
                popupObject->SetActive(false);
                popup = popupObject->AddComponent<GameUI::NoInternetPopup>();
                uiInstaller->loadingScreen = loadingScreen;
                uiInstaller->noInternetPopup = popup;

                contentManager = w.CreateObject("Content", project)->AddComponent<Backend::ContentManager>();
                contentInstaller->contentManager = contentManager;
                gameScenes = w.CreateObject("Scenes", project)->AddComponent<GameUI::GameSceneManager>();
                scenesInstaller->gameSceneManager = gameScenes;
                backendInstaller->analytics =
                    w.CreateObject("Analytics", project)->AddComponent<Backend::AnalyticsManager>();

                Engine::GameObject* test = w.CreateObject("Test", project);
                actions = test->AddComponent<Actions>();
                watcher = test->AddComponent<Watcher>();
                // Reads the live state at each look. The scene manager is held by a handle and
                // asked only while alive; once it is gone, no load counts as in flight.
                watcher->look = [this, scenes = Engine::Handle<GameUI::GameSceneManager>(gameScenes)]
                {
                    return Watched{screenObject->activeSelf(), loadingScreen->totalRequests.size(),
                                   std::string(animator->currentState()), popupObject->activeSelf(),
                                   scenes.Alive() && scenes->PartLoadInFlight()};
                };
                return project;
            },
            nullptr);
        std::string error;
        // Only records the failure with its reason: the constructor goes on, so later errors in
        // the same test may follow from this one.
        if (!Engine::DI::BuildProjectContext(world, error)) ADD_FAILURE() << error;
        world.ActivateBuilt(root);
    }

    std::uint64_t logToken = 0;
};

} // namespace FlowTest
