#pragma once
// One part: one level scene that plays an ordered run of puzzles. The run-time members (index and
// the links to its chapter and act) are filled by the progression manager's indexing, never stored.

#include "game/progression/Guid128.h"

#include <string>

namespace Progression
{

struct ChapterData;
struct ActProgressionData;

struct PartProgressionData
{
    std::string partTitle;
    std::string sceneName;
    bool isInvisible = false;
    int puzzleCount = 0;
    Guid128 _partId;

    bool _isPartCompleted = false;
    int index = 0;
    ChapterData* myChapter = nullptr; // the asset owns the tree; links point into it
    ActProgressionData* myAct = nullptr;

    std::string PartId() const { return _partId.ToString(); }
    const std::string& PartTitle() const { return partTitle; }
    const std::string& SceneName() const { return sceneName; }
    bool IsInvisible() const { return isInvisible; }
    bool IsPartCompleted() const { return _isPartCompleted; }
    int PuzzleCount() const { return puzzleCount; }
    int PartIndex() const { return index; }
    ChapterData* MyChapter() const { return myChapter; }
    ActProgressionData* MyAct() const { return myAct; }

    void InitializePartData(int partIndex, ChapterData* chapter, ActProgressionData* act)
    {
        index = partIndex;
        myChapter = chapter;
        myAct = act;
    }
    void PartProgress() { _isPartCompleted = true; }

    template <class V> void Fields(V& v)
    {
        v("partTitle", partTitle);
        v("sceneName", sceneName);
        v("isInvisible", isInvisible);
        v("puzzleCount", puzzleCount);
        v("_partId", _partId);
    }
};

} // namespace Progression
