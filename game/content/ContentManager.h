#pragma once
// Loads a part's scene: the first act's parts and the part numbered 14 from the installed scenes, by
// name; every other part by its content address, after the no-internet pop-up when offline.
//
// The address of a part's scene is "Assets/_Scenes/Act{0}/SC_Act{1}_Part{2}" plus the scene-file
// extension, with {0} and {1} the act number and {2} the part number over all acts, both from 1.
// An installed scene's name is the address's file name without its extension.

#include "engine/core/Component.h"

#include <functional>
#include <string>

namespace GameUI
{
class NoInternetPopup;
}
namespace Progression
{
class ProgressionManager;
}
namespace Utility
{
class ExitAction;
}

namespace Backend
{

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

    static std::string PartSceneAddress(int actNumber, int partNumber);
    static std::string PartSceneName(int actNumber, int partNumber);
    // Act index 0 (every part of the first act) or part number 14 exactly.
    static bool IsInstalledPart(int actIndex, int partNumber);

    // Starts loading the scene of the part at `partIndex` of the progression list and returns.
    // `onCompleted` runs once: at once when the scene is installed (its load has been requested);
    // otherwise once the scene has loaded, or after a failure, the routine's stop included. Throws
    // std::out_of_range (nothing requested, `onCompleted` not run) when the index has no act.
    void LoadScene(int partIndex, std::function<void()> onCompleted);

private:
    Engine::Routine LoadByAddress(std::string address, Utility::ExitAction settle);
    void ShowOfflinePopup();
    bool Offline();
};

} // namespace Backend
