// The game runner: steps the frame loop headless with a fixed delta.

#include "app/tokis/HeadlessPlayer.h"
#include "app/tokis/RoadPlayer.h"
#include "app/tokis/RunnerOptions.h"
#include "app/tokis/WindowRun.h"
#include "engine/audio/AudioSystem.h"
#include "engine/content/CatalogContentService.h"
#include "engine/content/Content.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneManager.h"
#include "engine/di/ApplicationContext.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "engine/platform/LocalStoreError.h"
#include "engine/platform/SqliteLocalStore.h"
#include "game/progression/PlayerAccount.h"
#include "sdk/StandIns.h"
#include "sdk/max/MaxStandIn.h"
#include "sdk/script/ScriptedPlatform.h"

#include <atomic>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <optional>

namespace
{
constexpr const char* kApplicationContext = "Context/ApplicationContext.template";

// Sets the run's store and, however the run ends (an early return, an exception), quits the world
// before unsetting it: teardown may still save, and the store is destroyed before the world is.
class InstalledStore
{
public:
    InstalledStore(Engine::World& world, Engine::ILocalStore& store) : world_(world), scope_(store) {}
    // The quit's saves still reach the store; the scope then puts the global back.
    ~InstalledStore() { world_.Quit(); }
    InstalledStore(const InstalledStore&) = delete;
    InstalledStore& operator=(const InstalledStore&) = delete;

private:
    Engine::World& world_;
    Engine::LocalStore::Scope scope_;
};

// Ctrl-C or a terminate request ends the run as a closed window does, at the next frame, so the
// quit writes what the outboxes still hold back; a second one, the handler reset, stops at once.
std::atomic<Engine::Application*> gQuitOnSignal{nullptr};
volatile std::sig_atomic_t gSignal = 0;
extern "C" void QuitOnSignal(int signal)
{
    gSignal = signal;
    if (Engine::Application* app = gQuitOnSignal.load()) app->RequestQuit();
}
struct QuitOnSignals
{
    explicit QuitOnSignals(Engine::Application& app)
    {
        gQuitOnSignal.store(&app);
        struct sigaction action = {};
        action.sa_handler = QuitOnSignal;
        action.sa_flags = SA_RESETHAND;
        for (int signal : {SIGINT, SIGTERM})
            sigaction(signal, &action, nullptr);
    }
    ~QuitOnSignals() { gQuitOnSignal.store(nullptr); }
};
} // namespace

int main(int argc, char** argv)
{
    RunnerOptions options;
    try
    {
        options = ParseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc));
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "tokis: %s\n%s", e.what(), RunnerUsage());
        return 2;
    }
    if (options.help)
    {
        std::fputs(RunnerUsage(), stdout);
        return 0;
    }
    // Read whole before anything starts: a run never goes on half a script.
    Sdk::StandInScript script;
    try
    {
        if (!options.scriptPath.empty()) script = Sdk::ReadStandInScript(options.scriptPath);
    }
    catch (const Sdk::ScriptError& e)
    {
        std::fprintf(stderr, "tokis: %s\n", e.what());
        return 2;
    }

    try
    {
        Engine::World world;
        // The game reads the platform through the world's service; the runner configures that one.
        Engine::Application& app = world.Service<Engine::Application>();
        if (!options.dataDir.empty()) app.SetPersistentDataPath(options.dataDir);
        if (options.offline) app.SetReachability(Engine::NetworkReachability::NotReachable);
        Engine::Random::SeedShared(options.seed);

        if (options.startUtcMillis) world.clock().SetUtcEpochMillis(*options.startUtcMillis);
        std::filesystem::path dataPath;
        try
        {
            dataPath = app.PersistentDataPath();
        }
        catch (const std::filesystem::filesystem_error&)
        {
            return 1; // the application has said which folder it could not make
        }
        Engine::SqliteLocalStore store(dataPath / "prefs.db");
        InstalledStore installedStore(world, store);
        QuitOnSignals quitOnSignals(app);
        Sdk::StandIns& sdks = Sdk::StandIns::Install(world, script);
        Sdk::ScriptedPlatform scriptedPlatform(script.network, script.app);
        // The installed content comes packed in one file, read whole here; --content-dir reads a
        // folder's files as they are (for content authors).
        Engine::Resources& resources = world.Service<Engine::Resources>();
        resources.SetContentRoot(options.contentDir.empty() ? TOKIS_CONTENT_DIR : options.contentDir);
        if (options.contentDir.empty())
        {
            std::string packError;
            if (!resources.OpenContentPack(TOKIS_CONTENT_PACK, packError))
                Engine::Log::Error("tokis: {0}; the content is read from the folder {1}", packError,
                                   TOKIS_CONTENT_DIR);
        }

        std::string catalog = options.contentOrigin.empty()
                                  ? std::string("file://") + TOKIS_REMOTE_CONTENT_DIR
                                  : options.contentOrigin;
        if (!catalog.ends_with(".json")) catalog += catalog.ends_with("/") ? "catalog.json" : "/catalog.json";
        world.Service<Engine::Content>().catalogService()->SetCatalogUrl(catalog);

        // The window (--window) opens before anything starts, so a run without a display stops here.
        std::optional<WindowRun> window;
        if (options.window)
        {
            std::string error;
            window.emplace(world, options, resources.contentRoot());
            if (!window->Open(error))
            {
                std::fprintf(stderr, "tokis: --window needs a display: %s\n", error.c_str());
                return 1;
            }
        }
        Engine::Log::Info("tokis: data in {0}, {1} s at {2} s a frame, seed {3}{4}",
                          app.PersistentDataPath().string(), options.seconds, options.step, options.seed,
                          options.offline ? ", offline" : "");
        std::string error;
        if (!Engine::DI::StartApplicationContext(world, kApplicationContext, error))
        {
            Engine::Log::Error("tokis: the application-wide context did not start: {0}", error);
            return 1;
        }
        // The start scene's routine decides what opens next: the first part or the main menu.
        world.OnActiveSceneChanged([](const std::string&, Engine::Scene& scene)
                                   { Engine::Log::Info("tokis: scene {0} is active", scene.name()); });
        world.Service<Engine::SceneManager>().LoadStartScene();
        HeadlessPlayer player(options.player);
        RoadPlayer road;

        auto frames = static_cast<std::int64_t>(std::ceil(options.seconds / options.step - 1e-9));
        // On real time a window runs until it is closed, or for --seconds of it (checked below).
        if (window && !options.headlessClock) frames = INT64_MAX;
        for (std::int64_t i = 0; i < frames && !world.quitting(); ++i)
        {
            scriptedPlatform.BeforeFrame(world.clock().unscaledTime() + options.step, app);
            const double step = window ? window->BeginFrame() : options.step;
            for (const auto& n : app.TakePending())
                n.kind == Engine::AppNotification::Kind::Focus ? world.QueueFocus(n.value)
                                                               : world.QueuePause(n.value);
            if (app.QuitRequested()) break;
            if (window && options.secondsGiven && world.clock().unscaledTime() >= options.seconds) break;
            world.Frame(step);
            // A full-screen ad holds the game's input while it shows.
            if ((!window || options.playerGiven) && !sdks.max().FullscreenAdShowing())
            {
                player.Tick(world);
                road.Tick(world);
            }
            if (window) window->EndFrame();
            // Nothing is heard headless: say what would be.
            Engine::AudioSystem& audio = Engine::AudioSystem::For(world);
            for (const Engine::AudioPlayRecord& play : audio.played())
                Engine::Log::Info("tokis: plays '{0}' on '{1}'{2}", play.clip, play.object,
                                  play.oneShot ? " once" : "");
            audio.ClearPlayed();
        }
        if (auto* account = world.FindFirstActive<PlayerAccount>())
        {
            // Only what the store took counts as saved.
            const std::optional<int> saved = account->SavedPartIndex();
            if (saved && *saved == account->CurrentPartIndex())
                Engine::Log::Info("saved current part: {0}", *saved);
            else if (saved)
                Engine::Log::Error("tokis: current part {0} is not saved; the store holds part {1}",
                                   account->CurrentPartIndex(), *saved);
            else
                Engine::Log::Error("tokis: current part {0} is not saved; nothing was saved in this run",
                                   account->CurrentPartIndex());
        }
        world.Quit();
        Engine::Log::Info("tokis: stopped after {0} frames, {1:.3f} s simulated", world.frameCount(),
                          world.clock().unscaledTime());
        if (gSignal) return 128 + gSignal;
    }
    catch (const Engine::LocalStoreError&)
    {
        return 1; // the store has logged what failed, and a stack trace would add nothing
    }
    catch (const std::filesystem::filesystem_error& e)
    {
        Engine::Log::Error("tokis: {0}", e.what());
        return 1;
    }
    catch (const std::exception& e)
    {
        Engine::Log::Exception(e, "tokis");
        return 1;
    }
    return 0;
}
