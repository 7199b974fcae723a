/*
 * Carries a part from its start to a win or a loss. Start goes to StartThePart either directly or
 * when the intro cinematic stops, and from there StartCurrentPuzzle and OnPuzzleCompleted take
 * turns until a wrong answer or the end of the list. The state they share is currentPuzzleIndex:
 * it ends one past the last puzzle after a win, and stays on the failed puzzle after a loss, where
 * RestartCurrentPuzzle reads it for the reload.
 */
#include "game/gameplay/ChoicePartManager.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/core/GameSceneManager.h"
#include "game/gameplay/ChoicePuzzle.h"
#include "game/gameplay/LevelManager.h"
#include "game/progression/ChapterData.h"
#include "game/progression/PlayerAccount.h"
#include "game/progression/ProgressionManager.h"
#include "game/screens/ChapterTitle.h"
#include "game/services/AnalyticsManager.h"

namespace Gameplay
{

void ChoicePartManager::Start()
{
    currentPuzzleIndex = startingPuzzle;
    PlayerAccount* account = playerAccount.Get();
    // Later methods use these four without checking again, so the part must not start if one is
    // missing. The analytics manager is not among them because it is tested at each use, and a
    // part plays without it.
    if (!partData || !account || !progressionManager.Alive() || !levelManager.Alive())
    {
        Engine::Log::Error("The part play flow on '{0}' lacks its part, account, progression or level "
                           "manager; the part does not start",
                           gameObject().name());
        return;
    }
    const std::string playedKey = "part" + partData->PartId();
    Engine::PlayableDirector* cinematic = introTimeline.Get();
    // A part without a cinematic, or one already marked as played, begins at once.
    if (!cinematic || account->GetHasPlayerPlayedPart(playedKey))
        StartThePart();
    else
    {
        if (Engine::Canvas* ribbon = ingameCanvas_Ribbon.Get()) ribbon->SetEnabled(false);
        // Subscribed before Play, so that no stop of the timeline can come too early to be heard.
        cinematic->OnStopped.Add(this, &ChoicePartManager::OnCinematicStopped);
        cinematic->Play();
    }
    // Set at the first start, whatever it is, so the cinematic never plays again for this part.
    account->SetHasPlayerPlayedPart(playedKey);
}

void ChoicePartManager::OnCinematicStopped(Engine::PlayableDirector* director)
{
    // Once: a later stop of the same timeline must not start the part again.
    director->OnStopped.Remove(this, &ChoicePartManager::OnCinematicStopped);
    if (Engine::Canvas* ribbon = ingameCanvas_Ribbon.Get()) ribbon->SetEnabled(true);
    StartThePart();
}

void ChoicePartManager::StartThePart()
{
    // Comes before the title card, because the puzzle has to be started before it can be paused.
    StartCurrentPuzzle();
    if (currentPuzzleIndex != 0) return; // resumed at a later puzzle: no start event, no title card
    if (Backend::AnalyticsManager* analytics = analyticsManager.Get())
        analytics->SendEventLevelStart(PartNumber());
    if (!IsFirstPartOfItsChapter()) return;

    // The first puzzle holds its intro's first frame while the card is up.
    if (ChoicePuzzle* puzzle = CurrentPuzzle()) puzzle->PauseChoicePuzzle();
    // The card may call back after this component is gone. A handle then yields null, where a
    // captured pointer would dangle.
    Engine::Handle<ChoicePartManager> self = GetHandle<ChoicePartManager>();
    auto resume = [self]
    {
        if (ChoicePartManager* manager = self.Get())
            if (ChoicePuzzle* puzzle = manager->CurrentPuzzle()) puzzle->ResumeChoicePuzzle();
    };
    if (GameUI::ChapterTitle* card = chapterTitle.Get())
        card->PlayTitleSequence(resume);
    else
    {
        Engine::Log::Error("The part play flow on '{0}' has no chapter title card", gameObject().name());
        // The puzzle was paused above, so without a card it must be resumed here or it would stay
        // on its first frame.
        resume();
    }
}

void ChoicePartManager::StartCurrentPuzzle()
{
    ChoicePuzzle* puzzle = CurrentPuzzle();
    // Null covers both an index outside the list and a puzzle that no longer exists. With three
    // puzzles, a start index of 3 ends here.
    if (!puzzle)
    {
        Engine::Log::Error("The part play flow on '{0}' has no puzzle at index {1} ({2} authored)",
                           gameObject().name(), currentPuzzleIndex, currentActPuzzles.size());
        return;
    }
    OnChoicePuzzleStarted.Raise(puzzle);
    puzzle->StartChoicePuzzle();
    puzzle->OnPuzzleCompleted.Add(this, &ChoicePartManager::OnPuzzleCompleted);
}

void ChoicePartManager::OnPuzzleCompleted(ChoicePuzzle* puzzle, bool isCorrectAnswer)
{
    // Must precede the index change below, while CurrentPuzzle still returns the puzzle that has
    // just ended.
    if (ChoicePuzzle* current = CurrentPuzzle())
        current->OnPuzzleCompleted.Remove(this, &ChoicePartManager::OnPuzzleCompleted);
    // Recorded for right and wrong answers alike.
    playerAccount->SetHasPlayerAttemptedPuzzle(partData->index, currentPuzzleIndex);
    Backend::AnalyticsManager* analytics = analyticsManager.Get();
    // Taken before the index moves, so the event reports the puzzle that was answered.
    const int stage = progressionManager->FindCurrentPuzzleIndex(currentPuzzleIndex);

    if (isCorrectAnswer)
    {
        if (analytics) analytics->SendEventLevelChoice(PartNumber(), stage, puzzle->selectedChoiceIndex);
        ++currentPuzzleIndex;
        // With three puzzles, finishing the last one moves the index from 2 to 3, which is no
        // longer below the size, and the part is won.
        if (static_cast<std::size_t>(currentPuzzleIndex) < currentActPuzzles.size())
        {
            Engine::Log::Info("LoadNextPuzzle");
            StartCurrentPuzzle();
            return;
        }
        Engine::Log::Info("PlayerWon");
        // Sent before the level ends, so listeners to the level's state change find the event
        // already recorded.
        if (analytics) analytics->SendEventLevelWin(PartNumber());
        levelManager->DoEndgame(true);
        return;
    }

    Engine::Log::Info("PlayerLost");
    // The index has not moved on this path, so this is the failed puzzle. Without a picked option
    // the event carries an empty name.
    const ChoicePuzzle* failed = CurrentPuzzle();
    const Gameplay::ChoiceOption* picked = failed ? failed->ChoiceOption() : nullptr;
    const std::string optionName = picked ? OptionName(picked->optionButtonSprite) : std::string();
    if (analytics)
        analytics->SendEventLevelFailed(PartNumber(), stage, puzzle->selectedChoiceIndex, optionName);
    levelManager->DoEndgame(false); // the index stays on the failed puzzle, for the revive
}

std::string ChoicePartManager::OptionName(const std::string& spriteName)
{
    // A name of exactly 8 characters passes and gives an empty result, as substr accepts a
    // position equal to the size. "Btn_Opt_Kite" gives "Kite".
    if (spriteName.size() < kSpriteNamePrefix)
    {
        // Dropping the prefix would fail and the loss would never reach the level manager.
        Engine::Log::Warning("The option sprite name '{0}' is shorter than {1} characters; the whole name "
                             "names the option",
                             spriteName, kSpriteNamePrefix);
        return spriteName;
    }
    return spriteName.substr(kSpriteNamePrefix);
}

// Compares addresses, so partData must point at the element in the chapter's own list; a copy with
// equal contents would not count as first.
bool ChoicePartManager::IsFirstPartOfItsChapter() const
{
    const Progression::ChapterData* chapter = partData->myChapter;
    return chapter && !chapter->parts.empty() && &chapter->parts.front() == partData;
}

int ChoicePartManager::PartNumber() const
{
    return progressionManager->CurrentPartIndex() + 1;
}

void ChoicePartManager::RestartCurrentPuzzle()
{
    // The reload below goes ahead even when the level manager is gone.
    if (LevelManager* level = levelManager.Get()) level->Revive();
    ReloadPartAt(currentPuzzleIndex);
}

void ChoicePartManager::ReloadPartAt(int puzzleIndex)
{
    GameUI::GameSceneManager* scenes = gameSceneManager.Get();
    if (!scenes || !partData)
    {
        Engine::Log::Error("The part play flow on '{0}' cannot reload its part: no scene manager or part",
                           gameObject().name());
        return;
    }
    scenes->LoadPart(*partData, puzzleIndex);
}

} // namespace Gameplay

// After the countdowns and the fast-forward hiders, which attach to the puzzles in their starts.
TOKIS_COMPONENT(Gameplay::ChoicePartManager, "Gameplay.ChoicePartManager", 100);
