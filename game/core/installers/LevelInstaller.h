#pragma once
// A part scene's installer: binds the scene's level managers and turns the part hand-over left by
// GameSceneManager.LoadPart into the bindings of the played part and the puzzle to start at. A part
// scene opened without a hand-over gets its part from the active scene's name ("SC_Act1_Part3" plays
// the part at index 2) and starts at puzzle 0.

#include "engine/di/MonoInstaller.h"
#include "game/progression/PartProgressionData.h"

#include <deque>
#include <string_view>
#include <vector>

namespace Gameplay
{
class ChoicePartManager;
class LevelManager;
} // namespace Gameplay
namespace Progression
{
class ProgressionManager;
class SceneBindPersistence;
} // namespace Progression

namespace Installers
{

class LevelInstaller : public Engine::DI::MonoInstaller
{
public:
    static constexpr const char* kNonStandardName = "GameplayScene has non standard name";

    Engine::Handle<Gameplay::LevelManager> levelManager;
    Engine::Handle<Gameplay::ChoicePartManager> choiceActManager;
    Engine::Handle<Progression::ProgressionManager> progressionManager;
    Progression::SceneBindPersistence* bindPersistence = nullptr;
    Progression::PartProgressionData* playedPart = &emptyPart_;

    template <class V> void Fields(V& v)
    {
        v("levelManager", levelManager);
        v("choiceActManager", choiceActManager);
    }
    template <class I> void InjectFields(I& in)
    {
        in.Required("progressionManager", progressionManager);
        in.Required("bindPersistence", bindPersistence);
        in.Optional("playedPart", playedPart);
    }

    // The pieces of a scene name, split at "_", that name a part: those containing "Part".
    static std::vector<std::string_view> PartPieces(std::string_view sceneName);
    // The part number of such a piece: the whole text after its first 4 characters, a decimal
    // integer with an optional sign; anything else throws std::invalid_argument.
    static int ReadPartNumber(std::string_view piece);

    void InstallBindings(Engine::DI::DiContainer& container) override;
    // Installing needs the hand-over and the active scene, so the content check gets the list by hand.
    void DeclareBindings(Engine::DI::BindingList& list) override;

private:
    void BindPartFromSceneName(Engine::DI::DiContainer& container);

    Progression::PartProgressionData emptyPart_;
    std::deque<Progression::PartProgressionData> fallbackParts_; // bound by reference: addresses must hold
};

} // namespace Installers
