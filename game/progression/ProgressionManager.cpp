/*
 * Flattens the acts, chapters and parts of the progression asset into one list and moves the
 * player's place along it. The saved indices live in the player account's record, while this
 * component holds the list and pointers to the current part, chapter and act. Indexing has to come
 * first, since the lookups, the range repair and the puzzle count rely on the list.
 * `SetCurrentPart` saves the record itself; `SetPartCompleted` and the range repair leave that to
 * the caller.
 */
#include "game/progression/ProgressionManager.h"

#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"
#include "game/progression/PlayerAccount.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Progression
{
namespace
{
constexpr const char* kNoSuchPart = "The part index parameter does not exist in the list of the parts. {0}";
}

void ProgressionManager::Awake()
{
    InitializeProgressionData(progressionData.Get());
    // An account that woke first loaded its record before the list existed.
    PlayerAccount* account = playerAccount.Get();
    // The repair runs only on a loaded record, and the record is written back only if an index
    // changed.
    if (account && account->FinishedLoadingSaveData() && BringSavedIndicesIntoRange())
        account->SavePlayerData();
}

bool ProgressionManager::BringSavedIndicesIntoRange()
{
    PlayerAccount* account = playerAccount.Get();
    if (!account || partsList.empty()) return false;
    PlayerSaveData& record = account->playerSaveData;
    const int count = static_cast<int>(partsList.size());
    const int current = record.currentPartIndex;
    const int unlocked = record.currentUnlockedPartIndex;
    // Both indices in range is the normal case, which leaves the record untouched and logs
    // nothing.
    if (current >= 0 && current < count && unlocked >= 0 && unlocked < count) return false;
    // With 8 parts, current 9 and unlocked 20 become 1 and 7. Current 7 with unlocked -1 gives 7
    // and 7: the clamp yields 0, then the maximum lifts it to the current part.
    int newCurrent = current < 0 ? 0 : current % count;
    int newUnlocked = std::max(std::clamp(unlocked, 0, count - 1), newCurrent);
    Engine::Log::Error(
        "The saved part indices (current {0}, unlocked {1}) are outside the {2} parts; play goes "
        "on with current {3}, unlocked {4}",
        current, unlocked, count, newCurrent, newUnlocked);
    record.currentPartIndex = newCurrent;
    record.currentUnlockedPartIndex = newUnlocked;
    return true;
}

void ProgressionManager::InitializeProgressionData(ProgressionData* progressionDataParam)
{
    // Cleared before anything can return early, so a missing asset leaves an empty list and not
    // pointers into an earlier tree.
    partsList.clear();
    // A null argument keeps the asset already referenced, which is then indexed again.
    if (progressionDataParam) progressionData.Set(progressionDataParam, progressionDataParam->path());
    ProgressionData* data = progressionData.Get();
    if (!data)
    {
        Engine::Log::Error("ProgressionManager on '{0}' has no progression data: the game has no parts",
                           gameObject().name());
        return;
    }
    // Shares ownership of the tree so that pointers into it stay valid after a switch to another
    // asset. Each tree is added once, however often it is indexed.
    if (auto held = Engine::SharedAsset(data);
        held && std::find(heldTrees_.begin(), heldTrees_.end(), held) == heldTrees_.end())
        heldTrees_.push_back(std::move(held));
    // Grows in step with the list, so a part's `index` equals its position in `partsList`;
    // `SetCurrentPart` stores that value as the player's place.
    int counter = 0;
    for (ActProgressionData& act : data->acts)
        for (ChapterData& chapter : act.chapters)
            for (PartProgressionData& part : chapter.parts)
            {
                part.InitializePartData(counter++, &chapter, &act);
                // The list points into the chapters' own vectors, so adding or removing parts
                // afterwards would leave dangling pointers until the next indexing.
                partsList.push_back(&part);
            }
}

PlayerAccount& ProgressionManager::Account() const
{
    PlayerAccount* account = playerAccount.Get();
    // Throws so that a lost account cannot pass for a player at part 0.
    if (!account) throw std::logic_error("ProgressionManager: the player account is gone");
    return *account;
}

int ProgressionManager::CurrentPartIndex() const
{
    return Account().playerSaveData.currentPartIndex;
}

int ProgressionManager::CurrentUnlockedPartIndex() const
{
    return Account().playerSaveData.currentUnlockedPartIndex;
}

PartProgressionData& ProgressionManager::GetPartData(int partIndex)
{
    try
    {
        // Also guards the remainder below against division by zero.
        if (partsList.empty()) throw std::out_of_range("the list of parts is empty");
        // The cast keeps the arithmetic signed: -1 % 8 stays -1 and is refused below, while an
        // unsigned remainder would name a real part. Index 8 of 8 wraps to 0.
        int wrapped = partIndex % static_cast<int>(partsList.size()); // keeps the sign, as its callers expect
        if (wrapped < 0)
            throw std::out_of_range("index " + std::to_string(wrapped) + " is outside the list of " +
                                    std::to_string(partsList.size()) + " parts");
        return *partsList[static_cast<std::size_t>(wrapped)];
    }
    catch (const std::out_of_range& e)
    {
        Engine::Log::Warning(kNoSuchPart, e.what());
        throw;
    }
}

PartProgressionData& ProgressionManager::GetFirstPartData()
{
    if (partsList.empty()) throw std::out_of_range("the list of parts is empty");
    return *partsList.front();
}

int ProgressionManager::FindCorrespondingActIndex(int partIndex)
{
    ProgressionData* data = progressionData.Get();
    // Without acts the answer is -1, given before the range test that would throw.
    if (!data || data->acts.empty()) return -1;
    PartProgressionData* part = nullptr;
    try
    {
        // No wrapping here, unlike `GetPartData`: with 8 parts, index 8 throws. The sign is tested
        // first because the cast would turn a negative index into a huge one.
        if (partIndex < 0 || static_cast<std::size_t>(partIndex) >= partsList.size())
            throw std::out_of_range("index " + std::to_string(partIndex) + " is outside the list of " +
                                    std::to_string(partsList.size()) + " parts");
        part = partsList[static_cast<std::size_t>(partIndex)];
    }
    catch (const std::out_of_range& e)
    {
        Engine::Log::Warning(kNoSuchPart, e.what());
        throw;
    }
    return FindCorrespondingActIndex(*part);
}

int ProgressionManager::FindCorrespondingActIndex(const PartProgressionData& partData) const
{
    ProgressionData* data = progressionData.Get();
    if (!data) return -1;
    // Acts are matched by address, so a part of a previously indexed tree gives -1.
    for (std::size_t i = 0; i < data->acts.size(); ++i)
        if (&data->acts[i] == partData.myAct) return static_cast<int>(i);
    return -1;
}

int ProgressionManager::FindCorrespondingChapterIndex(const PartProgressionData* partData) const
{
    ProgressionData* data = progressionData.Get();
    if (!data || !partData) return -1;
    // Counts chapters over all acts, empty ones included: with chapter sizes (2, 1), (3), (0, 2),
    // part 7 is in chapter 4.
    int counter = 0;
    for (ActProgressionData& act : data->acts)
        for (ChapterData& chapter : act.chapters)
        {
            if (&chapter == partData->myChapter) return counter;
            ++counter;
        }
    return -1;
}

int ProgressionManager::FindCurrentPuzzleIndex(int puzzleIndexInPart)
{
    int current = CurrentPartIndex();
    int before = 0;
    // The bound on the list size keeps the loop inside the list even if the saved index lies past
    // its end.
    for (std::size_t i = 0; i < partsList.size() && static_cast<int>(i) < current; ++i)
        before += partsList[i]->puzzleCount;
    globalGamePuzzleIndex = before + puzzleIndexInPart + 1;
    return globalGamePuzzleIndex;
}

void ProgressionManager::SetCurrentPart(PartProgressionData& partDataParam)
{
    // Fetched first, so a missing account throws before any member has changed.
    PlayerSaveData& record = Account().playerSaveData;
    record.currentPartIndex = partDataParam.index;
    // The unlocked index only rises here; replaying part 2 with 5 unlocked leaves it at 5.
    if (partDataParam.index >= record.currentUnlockedPartIndex)
        record.currentUnlockedPartIndex = partDataParam.index;
    currentPartData = &partDataParam;
    currentChapterData = partDataParam.myChapter;
    currentActData = partDataParam.myAct;
    // Comes last so that the text written holds both new indices.
    Account().SavePlayerData();
}

void ProgressionManager::SetPartCompleted(const PartProgressionData& completedPart)
{
    PlayerSaveData& record = Account().playerSaveData;
    // Changes the record in memory only; it reaches the store with the next save.
    if (record.currentUnlockedPartIndex < completedPart.index)
        record.currentUnlockedPartIndex = completedPart.index;
}

} // namespace Progression

TOKIS_COMPONENT(Progression::ProgressionManager, "Progression.ProgressionManager", 0);
