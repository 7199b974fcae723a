/*
 * Checks a built part scene against the rules its play relies on and reports breaches as problems,
 * without changing the scene. The file check first gathers installers, managers and puzzles in one
 * walk and leaves when neither an installer nor a manager turns up. It then looks at the puzzles,
 * the puzzle count in the progression asset and the scene name, in that order, which is also the
 * order of the problems. The built objects carry no file ids, so a second walk pairs them with the
 * prepared file to give messages the labels an author can find.
 */
#include "game/gameplay/PartSceneContentCheck.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Scene.h"
#include "engine/data/Resources.h"
#include "engine/data/SceneReader.h"
#include "game/core/installers/LevelInstaller.h"
#include "game/gameplay/ChoicePartManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/progression/ProgressionData.h"

#include <fmt/format.h>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace Gameplay
{
namespace
{

constexpr std::size_t kSpriteNamePrefix = ChoicePartManager::kSpriteNamePrefix;

// The built scene's objects and components labelled as the file names them: the built tree is
// walked in the prepared file's order (depth first, parents first, components in authored order).
class SceneLabels
{
public:
    // Pairs the two trees by position alone: the third object visited gets index 2 and takes its
    // label from prepared.objects()[2]. A change to the order of either walk would attach labels
    // to the wrong objects.
    SceneLabels(const Engine::PreparedScene& prepared, const Engine::Scene& built) : prepared_(prepared)
    {
        std::size_t index = 0;
        built.ForEachObject(
            [&](Engine::GameObject* object)
            {
                // Objects beyond the prepared list stay out of the map, and Object() then falls
                // back to their plain name.
                if (index >= prepared.objects().size()) return;
                objects_[object] = index;
                // Stops at the shorter of the two component lists, so a component on one side only
                // cannot cause a read past the end.
                for (std::size_t c = 0;
                     c < object->componentCount() && c < prepared.objects()[index].components.size(); ++c)
                    components_[object->component(c)] = {index, c};
                ++index;
            });
    }

    // Works for an object outside the map too: it is shown by its name in quotes, without an id.
    std::string Object(const Engine::GameObject& object) const
    {
        auto it = objects_.find(&object);
        return it != objects_.end() ? prepared_.ObjectLabel(it->second) : "'" + object.name() + "'";
    }
    std::string Component(const Engine::Component& component) const
    {
        auto it = components_.find(&component);
        return it != components_.end() ? prepared_.ComponentLabel(it->second.first, it->second.second)
                                       : component.typeInfo().name;
    }

private:
    // Held by reference, so the prepared scene must outlive the labels.
    const Engine::PreparedScene& prepared_;
    // The keys are plain addresses, good only while the built scene keeps its objects.
    std::unordered_map<const Engine::GameObject*, std::size_t> objects_;
    std::unordered_map<const Engine::Component*, std::pair<std::size_t, std::size_t>> components_;
};

// The components the rules are about, collected in a single pass and kept in walk order. The
// pointers are borrowed from the scene.
struct PartScene
{
    std::vector<Installers::LevelInstaller*> installers;
    std::vector<ChoicePartManager*> managers;
    std::vector<ChoicePuzzle*> puzzles;

    explicit PartScene(const Engine::Scene& scene)
    {
        scene.ForEachObject(
            [&](Engine::GameObject* object)
            {
                for (std::size_t c = 0; c < object->componentCount(); ++c)
                {
                    Engine::Component* component = object->component(c);
                    // The casts also accept derived types, and the three tests are independent of
                    // each other.
                    if (auto* i = dynamic_cast<Installers::LevelInstaller*>(component))
                        installers.push_back(i);
                    if (auto* m = dynamic_cast<ChoicePartManager*>(component)) managers.push_back(m);
                    if (auto* p = dynamic_cast<ChoicePuzzle*>(component)) puzzles.push_back(p);
                }
            });
    }
    // Puzzles on their own do not count: a scene with puzzles but no installer or manager is
    // passed over.
    bool IsPartScene() const { return !installers.empty() || !managers.empty(); }
};

const char* WrapModeName(Engine::WrapMode mode)
{
    switch (mode)
    {
    case Engine::WrapMode::None:
        return "none";
    case Engine::WrapMode::Hold:
        return "hold";
    case Engine::WrapMode::Loop:
        return "loop";
    }
    // For a number in the file that matches no enumerator; the message prints the number beside
    // this word.
    return "unknown";
}

// The puzzle only leaves its intro, and a correct outcome, on the director's stopped event.
void CheckEndsByItself(const Engine::Handle<Engine::PlayableDirector>& director, const char* stage,
                       const ChoicePuzzle& puzzle, const std::string& field, const Engine::CheckedFile& file,
                       const SceneLabels& labels, Engine::ContentProblems& problems)
{
    // Problems are filed under the puzzle and the field that refers to the director, as that is
    // where the link is authored. The director itself is named in the text.
    auto add = [&](const std::string& message) {
        problems.Add(
            {file.path, labels.Object(puzzle.gameObject()), labels.Component(puzzle), field, message});
    };
    // Empty both when the field was left unset and when it no longer refers to a living director.
    const Engine::PlayableDirector* d = director.Get();
    if (!d)
    {
        add(fmt::format("no director is set: the puzzle's {} would never end", stage));
        return;
    }
    std::string label = fmt::format("{} on {}", labels.Component(*d), labels.Object(d->gameObject()));
    // At most one problem per director: one that lacks an asset and also loops is reported for the
    // asset alone, and the wrap mode shows up once that is mended.
    if (!d->asset())
        add(fmt::format("the director {} has no timeline asset: the puzzle's {} would never end", label,
                        stage));
    else if (d->wrapMode != Engine::WrapMode::None)
        add(fmt::format("the director {} has wrap mode {} ({}): it never raises its stopped event, so the "
                        "puzzle's {} would never end; set it to 0 (none)",
                        label, static_cast<int>(d->wrapMode), WrapModeName(d->wrapMode), stage));
}

void CheckPuzzle(const ChoicePuzzle& puzzle, const Engine::CheckedFile& file, const SceneLabels& labels,
                 Engine::ContentProblems& problems)
{
    CheckEndsByItself(puzzle.intro, "intro", puzzle, "intro", file, labels, problems);
    // The index goes into the field path, so the second option is reported as options[1].
    for (std::size_t i = 0; i < puzzle.options.size(); ++i)
    {
        const ChoiceOption& option = puzzle.options[i];
        std::string field = fmt::format("options[{}]", i);
        // Wrong outcomes are skipped, since the puzzle does not wait for those to stop.
        if (option.isCorrect)
            CheckEndsByItself(option.outcomePlayable, "outcome", puzzle, field + ".outcomePlayable", file,
                              labels, problems);
        // A name of exactly the prefix length passes, as cutting off the prefix is then still
        // possible. With a prefix of 8, "BTN_Wait" is accepted and "BTN_Wai" is reported with 7.
        if (option.optionButtonSprite.size() < kSpriteNamePrefix)
            problems.Add(
                {file.path, labels.Object(puzzle.gameObject()), labels.Component(puzzle),
                 field + ".optionButtonSprite",
                 fmt::format("the sprite name '{}' has {} characters: the lost-puzzle event names the "
                             "option by the name less its first {}, so it needs at least {}",
                             option.optionButtonSprite, option.optionButtonSprite.size(), kSpriteNamePrefix,
                             kSpriteNamePrefix)});
    }
}

// Compares what the scene holds with what the progression asset promises for it. The two are
// authored separately and are joined only by the scene name.
void CheckPuzzleCount(Engine::World& world, const std::string& sceneName, const PartScene& scene,
                      const Engine::CheckedFile& file, const SceneLabels& labels,
                      Engine::ContentProblems& problems)
{
    std::string error;
    Engine::Asset* asset = world.Service<Engine::Resources>().LoadFile(kInstalledProgressionAsset, &error);
    // Casting a null pointer gives null, so a failed load and an asset of another type both land
    // in the branch below, where asset tells them apart.
    auto* data = dynamic_cast<Progression::ProgressionData*>(asset);
    if (!data)
    {
        problems.Add({file.path, "", "", "",
                      asset ? fmt::format("the progression asset '{}' is not a Progression.ProgressionData",
                                          kInstalledProgressionAsset)
                            : fmt::format("the progression asset '{}' cannot be read: {}",
                                          kInstalledProgressionAsset, error)});
        // Without the data no part can be looked up, so the count and the missing name are not
        // reported on top.
        return;
    }
    bool named = false;
    // Goes on after a match: if two parts name this scene, both are compared and the path in the
    // message says which one differs.
    for (std::size_t a = 0; a < data->acts.size(); ++a)
        for (std::size_t c = 0; c < data->acts[a].chapters.size(); ++c)
            for (std::size_t p = 0; p < data->acts[a].chapters[c].parts.size(); ++p)
            {
                const Progression::PartProgressionData& part = data->acts[a].chapters[c].parts[p];
                if (part.sceneName != sceneName) continue;
                named = true;
                std::string where = fmt::format("'{}' (acts[{}].chapters[{}].parts[{}].puzzleCount)",
                                                kInstalledProgressionAsset, a, c, p);
                // A part that counts zero puzzles needs no manager, so nothing is reported for it.
                if (scene.managers.empty() && part.puzzleCount != 0)
                    problems.Add(
                        {file.path, "", "", "",
                         fmt::format("no Gameplay.ChoicePartManager plays the {} puzzles that {} counts",
                                     part.puzzleCount, where)});
                // Every manager is held to the full count by itself; the lists of two managers are
                // not added together.
                for (const ChoicePartManager* manager : scene.managers)
                    if (manager->currentActPuzzles.size() != static_cast<std::size_t>(part.puzzleCount))
                        problems.Add(
                            {file.path, labels.Object(manager->gameObject()), labels.Component(*manager),
                             "currentActPuzzles",
                             fmt::format("{} puzzles, but the part of this scene in {} counts {}",
                                         manager->currentActPuzzles.size(), where, part.puzzleCount)});
            }
    // A renamed scene ends up here, because the names are compared exactly, including upper and
    // lower case.
    if (!named)
        problems.Add(
            {file.path, "", "", "",
             fmt::format("no part of '{}' has the sceneName '{}'", kInstalledProgressionAsset, sceneName)});
}

// Uses the installer's own parser, so the check accepts what the installer accepts. Only
// std::invalid_argument counts as unreadable; other exceptions go on to the caller.
bool ReadsPartNumber(std::string_view piece)
{
    try
    {
        Installers::LevelInstaller::ReadPartNumber(piece);
        return true;
    }
    catch (const std::invalid_argument&)
    {
        return false;
    }
}

// Asks the installer to split the name, then tells three cases apart: no piece, several pieces, or
// one piece without a readable number. "SC_Act1_Part1" gives the single piece "Part1" and passes.
// The number is taken after four characters whatever they are, so "MyPart1" leaves "rt1" and
// fails. A piece contains "Part", hence it is at least four long and the cut for the message stays
// in range.
void CheckSceneName(const std::string& sceneName, const Engine::CheckedFile& file,
                    Engine::ContentProblems& problems)
{
    const std::vector<std::string_view> partPieces = Installers::LevelInstaller::PartPieces(sceneName);
    const char* fallback = "opened without a part hand-over, the level installer";
    if (partPieces.empty())
        problems.Add(
            {file.path, "", "", "",
             fmt::format("the scene name '{}' has no piece (split at '_') containing \"Part\": {} binds "
                         "no played part",
                         sceneName, fallback)});
    else if (partPieces.size() > 1)
    {
        std::string pieces;
        // Builds a quoted list such as 'Part1', 'Part2', with the comma left out before the first
        // entry.
        for (std::string_view piece : partPieces)
            pieces += (pieces.empty() ? "'" : ", '") + std::string(piece) + "'";
        problems.Add({file.path, "", "", "",
                      fmt::format("the scene name '{}' has {} pieces containing \"Part\" ({}): {} binds the "
                                  "played part {} times",
                                  sceneName, partPieces.size(), pieces, fallback, partPieces.size())});
    }
    else if (!ReadsPartNumber(partPieces[0]))
        problems.Add(
            {file.path, "", "", "",
             fmt::format("the piece '{}' of the scene name '{}' does not read as a decimal number after "
                         "its first 4 characters ('{}'): {} binds an empty part",
                         partPieces[0], sceneName, partPieces[0].substr(4), fallback)});
}

} // namespace

void AddPartSceneChecks(Engine::ContentChecker& checker)
{
    checker.AddFileCheck(
        "part scenes",
        [](Engine::World& world, const Engine::CheckedFile& file, Engine::ContentProblems& problems)
        {
            // Other kinds of file pass silently, and so does a scene that was not built or has no
            // prepared form, as the rules need both.
            if (file.kind != Engine::CheckedFile::Kind::Scene || !file.builtScene || !file.scene) return;
            PartScene scene(*file.builtScene);
            if (!scene.IsPartScene()) return;
            // Built only for part scenes, which spares the others the second walk. The name and
            // the labels refer to data of the checked file, so they are used up within this call.
            SceneLabels labels(*file.scene, *file.builtScene);
            const std::string& name = file.builtScene->name();
            for (const ChoicePuzzle* puzzle : scene.puzzles)
                CheckPuzzle(*puzzle, file, labels, problems);
            CheckPuzzleCount(world, name, scene, file, labels, problems);
            CheckSceneName(name, file, problems);
        });
}

} // namespace Gameplay
