/*
 * Supplies a part scene with its level managers, its part and, after a part load, the start
 * puzzle. The authored references are bound first, then the hand-over record is emptied. If it
 * carried no part, the active scene's name is split into pieces and the number in each part piece
 * is looked up in the progression manager.
 */
#include "game/core/installers/LevelInstaller.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/di/DiContainer.h"
#include "game/core/SceneBindPersistence.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/LevelManager.h"
#include "game/progression/ProgressionManager.h"

#include <algorithm>
#include <charconv>
#include <fmt/format.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Installers
{

std::vector<std::string_view> LevelInstaller::PartPieces(std::string_view sceneName)
{
    // The views point into sceneName, so its text must outlive them. "SC_Act1_Part3" gives only
    // "Part3".
    std::vector<std::string_view> pieces;
    for (std::size_t from = 0;;)
    {
        std::size_t at = sceneName.find('_', from);
        std::string_view piece =
            sceneName.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
        if (piece.find("Part") != std::string_view::npos) pieces.push_back(piece);
        if (at == std::string_view::npos) return pieces;
        from = at + 1;
    }
}

int LevelInstaller::ReadPartNumber(std::string_view piece)
{
    // The clamp keeps substr from throwing out_of_range on a short piece. "xPart3" leaves "t3",
    // which is refused below.
    std::string_view digits = piece.substr(std::min<std::size_t>(4, piece.size()));
    // from_chars takes a minus but not a plus, so "Part+3" reads as 3 only once the plus is
    // dropped.
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // The end check refuses trailing text, as in "Part3x"; a number too large for int is caught
    // through error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
        throw std::invalid_argument(
            fmt::format("'{0}' has no decimal integer after its first 4 characters", piece));
    return value;
}

void LevelInstaller::InstallBindings(Engine::DI::DiContainer& container)
{
    container.BindInstance<Gameplay::LevelManager>(levelManager);
    container.BindInstance<Gameplay::ChoicePartManager>(choiceActManager);
    if (!bindPersistence) throw std::logic_error("LevelInstaller: no part hand-over record");
    // Taken out of the record before it runs, so a later scene cannot start at this puzzle.
    if (Engine::DI::InstallAction gameplayBindings = bindPersistence->PopGameplayBindings())
        gameplayBindings(container);
    if (Progression::PartProgressionData* part = bindPersistence->PopPartProgressionData())
    {
        playedPart = part;
        container.BindInstance<Progression::PartProgressionData>(*part);
        // The name must not be read as well: a second part binding would make the part ambiguous.
        return;
    }
    BindPartFromSceneName(container);
}

void LevelInstaller::BindPartFromSceneName(Engine::DI::DiContainer& container)
{
    Engine::Scene* scene = world().activeScene();
    std::string name = scene ? scene->name() : std::string();
    for (std::string_view piece : PartPieces(name))
    {
        try
        {
            int number = ReadPartNumber(piece);
            Progression::ProgressionManager* progression = progressionManager.Get();
            if (!progression) throw std::logic_error("the progression manager is gone");
            // Part scenes carry the part's number from 1: the scene's own part is at index n - 1.
            container.BindInstance<Progression::PartProgressionData>(progression->GetPartData(number - 1));
        }
        catch (...)
        {
            // A bad number, a missing manager and a failed lookup all end here.
            Engine::Log::Warning(kNonStandardName);
            container.BindInstance<Progression::PartProgressionData>(fallbackParts_.emplace_back());
        }
    }
}

void LevelInstaller::DeclareBindings(Engine::DI::BindingList& list)
{
    // The played part is always bound, from the hand-over or from the scene's name. The start puzzle
    // only comes with a hand-over, and its consumer takes it as optional, so it is not declared.
    list.Instance(levelManager);
    list.Instance(choiceActManager);
    list.Instance<Progression::PartProgressionData>();
}

} // namespace Installers

TOKIS_COMPONENT(Installers::LevelInstaller, "Installers.LevelInstaller", 0);
