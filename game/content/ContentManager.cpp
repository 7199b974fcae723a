/*
 * Runs the start-up, the scene loads and the act downloads as routines that wait on
 * content-service operations, and keeps the record of fetched acts. Awake() reads the stored
 * record before Start() brings up the service, takes over the downloaded progression data and fits
 * the record to the data in use. An act request passes two checks, then builds a process that runs
 * on this component's routines and calls back when it ends; the callback marks the act if all went
 * well, saves, and frees the slot. That slot, currentActDownloadProcess, is what keeps act
 * downloads from overlapping.
 */
#include "game/content/ContentManager.h"

#include "engine/content/Content.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/data/Json.h"
#include "engine/data/SceneManager.h"
#include "engine/di/DiContainer.h"
#include "engine/di/SceneBinding.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "engine/platform/LocalStore.h"
#include "game/content/ContentActDownloadProcess.h"
#include "game/core/CompiledLog.h"
#include "game/core/ExitAction.h"
#include "game/progression/ProgressionData.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/NoInternetPopup.h"
#include "game/services/AnalyticsManager.h"

#include <fmt/compile.h>
#include <fmt/format.h>
#include <stdexcept>

namespace Backend
{

std::string ContentManager::PartSceneName(int actNumber, int partNumber)
{
    return fmt::format("SC_Act{0}_Part{1}", actNumber, partNumber);
}

// Built on PartSceneName(), so that name and address cannot drift apart: act 2, part 9 gives
// "Assets/_Scenes/Act2/SC_Act2_Part9.scene".
std::string ContentManager::PartSceneAddress(int actNumber, int partNumber)
{
    return fmt::format("Assets/_Scenes/Act{0}/{1}{2}", actNumber, PartSceneName(actNumber, partNumber),
                       kSceneFileExtension);
}

// Mind the mixed bases: the act is an index from 0, the part a number from 1, so part 14 is index
// 13 of the progression list.
bool ContentManager::IsInstalledPart(int actIndex, int partNumber)
{
    return actIndex == 0 || partNumber == kInstalledPartNumber;
}

namespace
{
const char* ReachabilityName(Engine::NetworkReachability reachability)
{
    switch (reachability)
    {
    case Engine::NetworkReachability::NotReachable:
        return "NotReachable";
    case Engine::NetworkReachability::ReachableViaCarrierDataNetwork:
        return "ReachableViaCarrierDataNetwork";
    case Engine::NetworkReachability::ReachableViaLocalAreaNetwork:
        return "ReachableViaLocalAreaNetwork";
    }
    // Reached only for a value outside the enumerators, which then reads as no connection.
    return "NotReachable";
}

// One chapter with a part is enough; no acts, or acts with only empty chapters, give false.
bool HasParts(const Progression::ProgressionData& data)
{
    for (const auto& act : data.acts)
        for (const auto& chapter : act.chapters)
            if (!chapter.parts.empty()) return true;
    return false;
}
} // namespace

void ContentManager::Awake()
{
    std::string text = Engine::LocalStore::Get().GetString(ContentSaveData::kSaveKey, "");
    // Nothing stored yet: the record starts empty and gets its entries at the end of
    // LoadProgressionData().
    if (text.empty())
    {
        saveData = ContentSaveData();
        return;
    }
    try
    {
        saveData = Engine::Json::Parse<ContentSaveData>(text);
    }
    catch (const Engine::Json::JsonError& e)
    {
        // Marks are only a cache of what was fetched: starting anew downloads again, loses nothing.
        Engine::Log::Error("The stored act statuses cannot be read ({0}); they start anew", e.what());
        saveData = ContentSaveData();
    }
}

void ContentManager::Start()
{
    StartRoutine(StartUp());
}

Engine::Routine ContentManager::StartUp()
{
    Engine::NetworkReachability reachability = world().Service<Engine::Application>().InternetReachability();
    Engine::Log::Info("Internet Connection: {0}", ReachabilityName(reachability));
    // Leaving here also skips fitting the record to the installed data, so after a first run
    // offline it has no entries at all.
    if (reachability == Engine::NetworkReachability::NotReachable)
    {
        ShowOfflinePopup();
        co_return;
    }
    Engine::Log::Info("Initializing the content service");
    std::shared_ptr<Engine::AsyncOperation> init =
        world().Service<Engine::Content>().service().InitializeAsync();
    // The shared pointer stays in the routine's frame across the wait and keeps the operation
    // alive for the raw pointer the condition polls.
    Engine::AsyncOperation* pending = init.get();
    co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
    // A failed initialisation is logged but does not end the start-up; whether the data is taken
    // depends on the asset's own outcome.
    Engine::Log::Info("Content service initialization status: {0}{1}",
                      ContentActDownloadProcess::StatusName(init->Status()),
                      init->Error().empty() ? std::string() : " (" + init->Error() + ")");
    co_await LoadProgressionData();
}

Progression::ProgressionData* ContentManager::ProgressionDataInUse() const
{
    Progression::ProgressionManager* progression = progressionManager.Get();
    return progression ? progression->progressionData.Get() : nullptr;
}

Engine::Routine ContentManager::LoadProgressionData()
{
    Engine::Log::Info("Loading Progression Data");
    // Held in a member, so the operation outlives this routine while the progression manager goes
    // on using the object it loaded.
    progressionOperation_ = world().Service<Engine::Content>().service().LoadAssetAsync("ProgressionData");
    Engine::ContentAssetOperation* pending = progressionOperation_.get();
    co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
    std::vector<std::string> dependencies = pending->Dependencies();
    Engine::Log::Info("Progression Data dependencies count: {0}", dependencies.size());
    for (std::size_t i = 0; i < dependencies.size(); ++i)
        Engine::Log::Info("Progression Data dependencie [{0}]: {1}", i, dependencies[i]);
    Engine::Log::Info("Progression Data dependencies size: {0}",
                      pending->GetDownloadStatus().downloadedBytes);

    auto* loaded = pending->ResultAs<Progression::ProgressionData>();
    Progression::ProgressionManager* progression = progressionManager.Get();
    if (!progression) throw std::logic_error("ContentManager: the progression manager is gone");
    // A succeeded status alone is not enough: the result must also be there as progression data.
    bool usable = pending->Status() == Engine::OperationStatus::Succeeded && loaded;
    if (usable && !HasParts(*loaded))
    {
        // A data set without parts would leave every part lookup failing.
        Engine::Log::Warning("The downloaded progression data holds no part; the installed one stays in use");
        usable = false;
    }
    if (usable)
    {
        // From here ProgressionDataInUse() returns the new set, which the record is fitted to
        // below.
        progression->progressionData.Set(loaded, "ProgressionData");
        progression->InitializeProgressionData(loaded);
        Engine::Log::Info("Progression data updated from the downloaded content: {0}",
                          ContentActDownloadProcess::StatusName(pending->Status()));
    }
    else
        Engine::Log::Info("Warning: the progression data was not updated from the downloaded content: {0}",
                          pending->Error().empty() ? ContentActDownloadProcess::StatusName(pending->Status())
                                                   : pending->Error());
    // Runs whether or not the download was taken, so the installed data gives the record its
    // entries too. Marks already in it are kept: three acts with act 2 marked become four with act
    // 2 still marked.
    if (Progression::ProgressionData* inUse = ProgressionDataInUse()) saveData.UpdateProgressionData(*inUse);
}

void ContentManager::ForceActDataDownload(int actId)
{
    // The running download is checked first, so during one even a marked act gets this warning.
    // Requests are dropped, not queued; the caller has to ask again.
    if (currentActDownloadProcess)
    {
        Utility::LogCompiled(Engine::LogKind::Warning,
                             FMT_COMPILE("Tried to download Act{0} while Act{1} was still in progress"),
                             actId, currentActDownloadProcess->ActId());
        return;
    }
    if (saveData.GetActStatus(actId).scenesDownloaded)
    {
        Utility::LogCompiled(Engine::LogKind::Warning,
                             FMT_COMPILE("Tried to download Act{0} but it was already downloaded"), actId);
        return;
    }
    // The callback holds a handle and not a plain pointer, since the process may end when the
    // manager is already gone.
    auto process = std::make_shared<ContentActDownloadProcess>(
        actId,
        [self = Engine::Handle<ContentManager>(this)](ContentActDownloadProcess& done)
        {
            if (ContentManager* manager = self.Get()) manager->OnDownloadProcessCompleted(done);
        });
    // Set before the start, because a refused routine finishes the process inside StartDownload().
    // Were the slot filled afterwards, it would keep a finished process and block every later
    // request.
    currentActDownloadProcess = process;
    try
    {
        Engine::DI::ProjectContainer(world()).Inject(*process);
    }
    catch (const std::exception& e)
    {
        currentActDownloadProcess.reset(); // never left current: a later request may run
        Engine::Log::Error("Act{0} cannot be downloaded: {1}", actId, e.what());
        return;
    }
    // The local pointer keeps the process alive through this call even if its callback has emptied
    // the slot meanwhile.
    process->StartDownload(*this);
}

void ContentManager::OnDownloadProcessCompleted(ContentActDownloadProcess& process)
{
    if (process.Succeeded())
        saveData.SetActScenesDownloaded(process.ActId());
    else
        Engine::Log::Warning("Act{0} was not wholly downloaded; it can be asked for again", process.ActId());
    // Saved after a failure as well, so the store always ends up with the record held in memory.
    SaveContentSaveData();
    // Only the process that fills the slot may empty it. This comes last because the reset may
    // release the final hold on the process, after which the reference must not be used.
    if (currentActDownloadProcess.get() == &process) currentActDownloadProcess.reset();
}

void ContentManager::SaveContentSaveData()
{
    try
    {
        // An empty text means nothing has been saved yet, so even a record without acts is
        // serialised the first time.
        if (savedText_.empty() || savedActs_ != saveData.actsSaveData)
        {
            // Built in a local first: if serialising throws, the cached statuses and their text
            // still match each other.
            std::string text = Engine::Json::ToText(saveData);
            savedActs_ = saveData.actsSaveData;
            savedText_ = std::move(text);
        }
        // Runs for an unchanged record too; what the cache spares is the serialising, so a stored
        // text altered elsewhere is put right again.
        Engine::LocalStore::Get().SetString(ContentSaveData::kSaveKey, savedText_);
    }
    catch (const std::exception& e)
    {
        Engine::Log::Error("The act statuses were not saved: {0}", e.what());
    }
}

// On the first update the input is not known yet, so the test below is passed over and
// FollowKeys() finds it; sleeping starts with a later update.
void ContentManager::Update()
{
    // Without either key down there is nothing to do until the input changes.
    if (Engine::Input* input = input_;
        input && !input->GetKeyDown(Engine::Key::Alpha2) && !input->GetKeyDown(Engine::Key::Alpha1))
    {
        // Without this registration the sleeping component would miss the next key press.
        input->WakeOnInput(*this);
        SleepUpdates();
        return;
    }
    FollowKeys();
}

// The keys are tested separately, so both pressed in one frame start both actions.
void ContentManager::FollowKeys()
{
    if (!input_) input_ = &Engine::Input::For(world());
    const Engine::Input& input = *input_;
    if (input.GetKeyDown(Engine::Key::Alpha2)) ForceActDataDownload(2);
    if (input.GetKeyDown(Engine::Key::Alpha1)) StartRoutine(Test());
}

// Asks the service directly, without a process: it neither takes the slot nor marks the act, and
// can run beside an act download.
Engine::Routine ContentManager::Test()
{
    Engine::Log::Info("Downloading UI");
    double start = world().clock().time();
    std::shared_ptr<Engine::ContentOperation> operation =
        world().Service<Engine::Content>().service().DownloadDependenciesAsync("Act2_UI");
    Engine::ContentOperation* pending = operation.get();
    co_await Engine::WaitUntil([pending] { return pending->IsDone(); });
    Engine::Log::Info("UI DOWNLOAD TIME: {0}", world().clock().time() - start);
}

bool ContentManager::Offline()
{
    return world().Service<Engine::Application>().InternetReachability() ==
           Engine::NetworkReachability::NotReachable;
}

// A missing pop-up is logged and not thrown, since the callers still have work to do afterwards,
// such as running the completion callback.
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
    // If the first act has 8 parts, index 8 lies in act index 1 and gives act 2, part 9: the part
    // number runs on over the acts and does not restart.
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

// Both parameters are taken by value, because the routine lives on after LoadScene() has returned
// and its locals are gone.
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
        // Run here and not left to the destruction of the settle, so that the callback comes after
        // the pop-up and before the error leaves the routine.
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
    // Reached only after a successful load. If the routine is stopped during the wait, the
    // destruction of its frame makes the call instead.
    settle.Run();
}

} // namespace Backend

TOKIS_COMPONENT(Backend::ContentManager, "Backend.ContentManager", 0);
