#pragma once
// Plays one part in its scene: the part's intro cinematic at its first start, the chapter title
// card when a chapter's first part begins, then the part's puzzles one after another. It records
// each attempted puzzle, sends the level analytics events and hands the end of the part to the
// level manager as a win or a loss. It also performs the revive that reloads the part at the
// failed puzzle.

#include "engine/anim/PlayableDirector.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/ui/Canvas.h"
#include "game/gameplay/ChoicePuzzle.h"

#include <cstddef>
#include <string>
#include <vector>

class PlayerAccount;
namespace Backend
{
class AnalyticsManager;
}
namespace GameUI
{
class ChapterTitle;
class GameSceneManager;
} // namespace GameUI
namespace Progression
{
class ProgressionManager;
struct PartProgressionData;
} // namespace Progression

namespace Gameplay
{

class ChoicePuzzle;
class LevelManager;

class ChoicePartManager : public Engine::Component
{
public:
    // Raised with each puzzle just before it starts.
    Engine::Event<ChoicePuzzle*> OnChoicePuzzleStarted;

    std::vector<Engine::Handle<ChoicePuzzle>> currentActPuzzles; // in play order
    Engine::Handle<Engine::PlayableDirector> introTimeline;      // the part's cinematic; may be absent
    Engine::Handle<GameUI::ChapterTitle> chapterTitle;
    Engine::Handle<Engine::Canvas> ingameCanvas_Ribbon; // off while the cinematic plays

    Engine::Handle<LevelManager> levelManager;
    Engine::Handle<Backend::AnalyticsManager> analyticsManager;
    Engine::Handle<Progression::ProgressionManager> progressionManager;
    Engine::Handle<PlayerAccount> playerAccount;
    Engine::Handle<GameUI::GameSceneManager> gameSceneManager;
    Progression::PartProgressionData* partData = nullptr; // the played part
    int startingPuzzle = 0; // handed over by the part load; 0 when nothing supplies it

    int currentPuzzleIndex = 0;

    template <class V> void Fields(V& v)
    {
        v("currentActPuzzles", currentActPuzzles);
        v("introTimeline", introTimeline);
        v("chapterTitle", chapterTitle);
        v("ingameCanvas_Ribbon", ingameCanvas_Ribbon);
    }
    template <class I> void InjectFields(I& in)
    {
        in.Required("levelManager", levelManager);
        in.Required("analyticsManager", analyticsManager);
        in.Required("progressionManager", progressionManager);
        in.Required("playerAccount", playerAccount);
        in.Required("gameSceneManager", gameSceneManager);
        in.Required("partData", partData);
        in.Optional("startingPuzzle", startingPuzzle);
    }

    void Start() override;

    // The puzzle being played, or null once the last one is done. Inline: players ask it each frame.
    ChoicePuzzle* CurrentPuzzle() const
    {
        if (currentPuzzleIndex < 0 ||
            static_cast<std::size_t>(currentPuzzleIndex) >= currentActPuzzles.size())
            return nullptr;
        return currentActPuzzles[static_cast<std::size_t>(currentPuzzleIndex)].Get();
    }
    int CurrentPuzzleIndex() const { return currentPuzzleIndex; }
    const std::vector<Engine::Handle<ChoicePuzzle>>& CurrentPartPuzzles() const { return currentActPuzzles; }

    // The revive: the level back to play, then the part's scene loads again at the failed puzzle.
    void RestartCurrentPuzzle();

    // What the lost event drops from the front of a picked option's sprite name.
    static constexpr std::size_t kSpriteNamePrefix = 8;
    // What names a picked option in the lost event: its sprite's name less the first 8 characters.
    static std::string OptionName(const std::string& spriteName);

private:
    void OnCinematicStopped(Engine::PlayableDirector* director);
    void StartThePart();
    void StartCurrentPuzzle();
    void OnPuzzleCompleted(ChoicePuzzle* puzzle, bool isCorrectAnswer);
    bool IsFirstPartOfItsChapter() const;
    int PartNumber() const; // the current part index + 1, as the events carry it
    void ReloadPartAt(int puzzleIndex);
};

} // namespace Gameplay
