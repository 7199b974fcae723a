#include "game/content/ContentManager.h"

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/SceneManager.h"
#include "engine/platform/Application.h"
#include "game/core/ExitAction.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/NoInternetPopup.h"

#include <fmt/format.h>
#include <stdexcept>

namespace Backend
{

std::string ContentManager::PartSceneName(int actNumber, int partNumber)
{
    return fmt::format("SC_Act{0}_Part{1}", actNumber, partNumber);
}

std::string ContentManager::PartSceneAddress(int actNumber, int partNumber)
{
    return fmt::format("Assets/_Scenes/Act{0}/{1}{2}", actNumber, PartSceneName(actNumber, partNumber),
                       kSceneFileExtension);
}

bool ContentManager::IsInstalledPart(int actIndex, int partNumber)
{
    return actIndex == 0 || partNumber == kInstalledPartNumber;
}

bool ContentManager::Offline()
{
    return world().Service<Engine::Application>().InternetReachability() ==
           Engine::NetworkReachability::NotReachable;
}

void ContentManager::ShowOfflinePopup()
{
    if (GameUI::NoInternetPopup* popup = internetConnectionScreen.Get())
        popup->Show();
    else
        Engine::Log::Error("ContentManager on '{0}': the no-internet pop-up is gone", gameObject().name());
}

void ContentManager::LoadScene(int partIndex, std::function<void()> onCompleted)
{
    Progression::ProgressionManager* progression = progressionManager.Get();
    if (!progression) throw std::logic_error("ContentManager.LoadScene: the progression manager is gone");
    int actIndex = progression->FindCorrespondingActIndex(partIndex); // throws for an index off the list
    if (actIndex < 0)
        throw std::out_of_range(
            fmt::format("ContentManager.LoadScene: part {0} belongs to no act", partIndex));
    int actNumber = actIndex + 1;
    int partNumber = partIndex + 1;

    if (IsInstalledPart(actIndex, partNumber))
    {
        // Both are single-scene loads of one frame, so only the part's, the later one, is carried out.
        Engine::SceneManager& scenes = world().Service<Engine::SceneManager>();
        scenes.LoadScene("SC_MainMenu");
        scenes.LoadScene(PartSceneName(actNumber, partNumber));
        if (onCompleted) onCompleted();
        return;
    }

    if (Offline()) ShowOfflinePopup(); // and try all the same
    // A refused start destroys the routine unstarted, and with it the settle, which then calls back.
    StartRoutine(
        LoadByAddress(PartSceneAddress(actNumber, partNumber), Utility::ExitAction(std::move(onCompleted))));
}

Engine::Routine ContentManager::LoadByAddress(std::string address, Utility::ExitAction settle)
{
    std::shared_ptr<Engine::AsyncOperation> operation;
    try
    {
        operation = world().Service<Engine::Content>().service().LoadSceneAsync(
            address, Engine::LoadSceneMode::Single, true, 100);
    }
    catch (...)
    {
        ShowOfflinePopup();
        settle.Run();
        throw;
    }
    // Only trivially copyable captures in an awaited temporary: GCC 12 destroys a captured
    // shared_ptr there twice.
    Engine::AsyncOperation* pending = operation.get();
    co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
    if (operation->Status() != Engine::OperationStatus::Succeeded)
    {
        ShowOfflinePopup();
        settle.Run();
        throw std::runtime_error(
            fmt::format("The part scene at '{0}' was not loaded: {1}", address, operation->Error()));
    }
    settle.Run();
}

} // namespace Backend

TOKIS_COMPONENT(Backend::ContentManager, "Backend.ContentManager", 0);
