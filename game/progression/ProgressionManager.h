#pragma once
// Turns the progression tree into one flat, ordered list of parts and keeps the player's place in
// it. The part index (position in the list, from 0 over all acts) is a part's identity everywhere.

#include "engine/core/Component.h"
#include "engine/data/AssetRef.h"
#include "game/progression/ProgressionData.h"

#include <memory>
#include <vector>

class PlayerAccount;

namespace Progression
{

class ProgressionManager : public Engine::Component
{
public:
    Engine::AssetRef<ProgressionData> progressionData;
    Engine::Handle<PlayerAccount> playerAccount;
    int globalGamePuzzleIndex = 0;
    PartProgressionData* currentPartData = nullptr; // into the asset in use when it was set
    ChapterData* currentChapterData = nullptr;
    ActProgressionData* currentActData = nullptr;
    std::vector<PartProgressionData*> partsList;

    template <class V> void Fields(V& v) { v("progressionData", progressionData); }
    template <class I> void InjectFields(I& in) { in.Required("playerAccount", playerAccount); }

    void Awake() override;

    void InitializeProgressionData(ProgressionData* progressionDataParam);
    // Stored indices outside the list would lock the player out: a negative current index becomes 0,
    // one past the end wraps as GetPartData does, the unlocked index is clamped to the list (and
    // kept at or above the current one). Logs an error and answers true when it changed either;
    // the caller saves. Does nothing while the list is empty.
    bool BringSavedIndicesIntoRange();

    int CurrentPartIndex() const;
    int CurrentUnlockedPartIndex() const;
    PartProgressionData* CurrentPartData() const { return currentPartData; }
    std::vector<PartProgressionData*>& PartsList() { return partsList; }
    // The part at `partIndex` modulo the number of parts; a negative index or an empty list logs
    // a warning and throws std::out_of_range.
    PartProgressionData& GetPartData(int partIndex);
    // Throws std::out_of_range on an empty list.
    PartProgressionData& GetFirstPartData();
    // The index of the last part (the number of parts minus one), as its callers expect.
    int GetPartsCount() const { return static_cast<int>(partsList.size()) - 1; }
    bool IsPartUnlocked(const PartProgressionData& part) const
    {
        return CurrentUnlockedPartIndex() >= part.index;
    }
    int GetFirstUncompletedPart() const { return CurrentUnlockedPartIndex() + 1; }
    int FindCorrespondingActIndex(int partIndex);
    int FindCorrespondingActIndex(const PartProgressionData& partData) const;
    int CurrentActIndex() { return FindCorrespondingActIndex(CurrentPartIndex()); }
    int FindCorrespondingChapterIndex(const PartProgressionData* partData) const;
    int CurrentChapterIndex() const { return FindCorrespondingChapterIndex(currentPartData); }
    // The puzzle's number over the whole game, from 1: the puzzles of every part before the
    // current one, plus the puzzle's index within its part, plus 1.
    int FindCurrentPuzzleIndex(int puzzleIndexInPart);
    int CurrentPuzzleIndex() const { return globalGamePuzzleIndex; }

    void SetCurrentPart(PartProgressionData& partDataParam);
    void SetPartCompleted(const PartProgressionData& completedPart);
    void SetCurrentChapter(ChapterData* chapter) { currentChapterData = chapter; }
    void SetCurrentActData(ActProgressionData* act) { currentActData = act; }

private:
    PlayerAccount& Account() const;

    // The trees the list and the current part point into, kept for the run so no part a caller
    // still holds (the current part, a hand-over) outlives its asset.
    std::vector<std::shared_ptr<ProgressionData>> heldTrees_;
};

} // namespace Progression
