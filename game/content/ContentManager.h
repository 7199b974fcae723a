#pragma once
// The game's door to downloadable content. At start it initialises the content service and takes
// the downloaded progression data in place of the installed one (offline: the pop-up, and the
// installed data stays). It loads a part's scene: the first act's parts and the part numbered 14
// from the installed scenes, by name; every other part by its content address, after the
// no-internet pop-up when offline. It downloads one act's labels at a time and remembers the acts
// downloaded under "ASD". Debug keys: 2 downloads act 2, 1 times a download of "Act2_UI".
//
// The address of a part's scene is "Assets/_Scenes/Act{0}/SC_Act{1}_Part{2}" plus the scene-file
// extension, with {0} and {1} the act number and {2} the part number over all acts, both from 1.
// An installed scene's name is the address's file name without its extension.

#include "engine/core/Component.h"
#include "game/content/ContentSaveData.h"

#include <functional>
#include <memory>
#include <string>

namespace GameUI
{
class NoInternetPopup;
}
namespace Engine
{
class ContentAssetOperation;
class Input;
} // namespace Engine
namespace Progression
{
class ProgressionData;
class ProgressionManager;
} // namespace Progression
namespace Utility
{
class ExitAction;
}

namespace Backend
{

class ContentActDownloadProcess;

class ContentManager : public Engine::Component
{
public:
    static constexpr const char* kSceneFileExtension = ".scene";
    static constexpr int kInstalledPartNumber = 14;

    Engine::Handle<GameUI::NoInternetPopup> internetConnectionScreen;
    Engine::Handle<Progression::ProgressionManager> progressionManager;

    template <class I> void InjectFields(I& in)
    {
        in.Required("internetConnectionScreen", internetConnectionScreen);
        in.Required("progressionManager", progressionManager);
    }

    ContentSaveData saveData;
    std::shared_ptr<ContentActDownloadProcess> currentActDownloadProcess; // null when none runs

    void Awake() override;
    void Start() override;
    void Update() override;

    static std::string PartSceneAddress(int actNumber, int partNumber);
    static std::string PartSceneName(int actNumber, int partNumber);
    // Act index 0 (every part of the first act) or part number 14 exactly.
    static bool IsInstalledPart(int actIndex, int partNumber);

    // Starts loading the scene of the part at `partIndex` of the progression list and returns.
    // `onCompleted` runs once: at once when the scene is installed (its load has been requested);
    // otherwise once the scene has loaded, or after a failure, the routine's stop included. Throws
    // std::out_of_range (nothing requested, `onCompleted` not run) when the index has no act.
    void LoadScene(int partIndex, std::function<void()> onCompleted);

    // Downloads act `actId` (from 1) unless a download runs or the act is marked downloaded.
    void ForceActDataDownload(int actId);
    bool GetIsActReady(int actID) const { return saveData.GetActStatus(actID).scenesDownloaded; }
    // Writes the statuses under "ASD".
    void SaveContentSaveData();

    // The start-up routine's part once the service is ready; its result is the data in use.
    Engine::Routine LoadProgressionData();
    Progression::ProgressionData* ProgressionDataInUse() const;

private:
    Engine::Routine StartUp();
    Engine::Routine Test();
    [[gnu::noinline]] void FollowKeys();
    void OnDownloadProcessCompleted(ContentActDownloadProcess& process);

    Engine::Routine LoadByAddress(std::string address, Utility::ExitAction settle);
    void ShowOfflinePopup();
    bool Offline();

    std::shared_ptr<Engine::ContentAssetOperation> progressionOperation_;
    // The statuses of the last save and their text: an unchanged record is not written out again.
    std::vector<ContentActStatus> savedActs_;
    std::string savedText_;
    Engine::Input* input_ = nullptr; // the world's, found at the first update
};

} // namespace Backend
