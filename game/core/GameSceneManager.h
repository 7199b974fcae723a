#pragma once
// Moves between the game's scenes: the four fixed scenes by name at once, and a part's scene through
// LoadPart, which makes the part current, leaves the hand-over for the part scene's installer, raises
// the loading screen and, 0.4 s later, asks the content manager for the part's scene.

#include "engine/core/Component.h"

namespace Backend
{
class AnalyticsManager;
class ContentManager;
} // namespace Backend
namespace Progression
{
class ProgressionManager;
class SceneBindPersistence;
struct PartProgressionData;
} // namespace Progression

namespace GameUI
{

class LoadingScreen;

class GameSceneManager : public Engine::Component
{
public:
    static constexpr double kLoadDelaySeconds = 0.4;

    Engine::Handle<Backend::ContentManager> contentManager;
    Engine::Handle<Progression::ProgressionManager> progressionManager;
    Progression::SceneBindPersistence* bindPersitance = nullptr;
    Engine::Handle<LoadingScreen> loadingScreen;
    Engine::Handle<Backend::AnalyticsManager> analyticsManager; // for the screens' use; no load needs it

    template <class I> void InjectFields(I& in)
    {
        in.Required("contentManager", contentManager);
        in.Required("progressionManager", progressionManager);
        in.Required("bindPersitance", bindPersitance);
        in.Required("loadingScreen", loadingScreen);
        in.Required("analyticsManager", analyticsManager);
    }

    // `part` must belong to the progression manager's list. A call made while a part load is in
    // flight (from an earlier LoadPart until the content manager's callback, or until the loading
    // routine ended without reaching it) is ignored, so a double tap loads one part.
    void LoadPart(Progression::PartProgressionData& part, int startingPuzzle);
    void LoadMainMenu();
    void LoadLevelSelection();
    void LoadSkinStore();
    void LoadAirport();

    bool PartLoadInFlight() const { return partLoadInFlight_; }

private:
    Engine::Routine LoadingRoutine(Progression::PartProgressionData* part);
    void LoadByName(const char* scene);

    bool partLoadInFlight_ = false;
};

} // namespace GameUI
