/*
 * Checks the flat part list, the moves of the saved indices and the lookups in the progression
 * tree, mostly in a small world with a real account and a store that counts writes. Unless a test
 * gives its own tree, there are eight parts, with chapter sizes (2, 1), (3) and (0, 2). Parts 0 to
 * 2 are therefore in the first act, 3 to 5 in the second, and 6 and 7 in the last, behind an empty
 * chapter.
 */
#include "game/progression/ProgressionManager.h"

#include "engine/core/Log.h"
#include "game/progression/ProgressionFixture.h"

#include <gtest/gtest.h>

using namespace Progression;
using Progression::Testing::MakeProgression;
using Progression::Testing::ProgressionWorld;

namespace
{

TEST(ProgressionManager, IndexesEveryPartInPlayOrderOverAllActs)
{
    ProgressionWorld w; // chapter sizes (2, 1), (3), (0, 2)
    ASSERT_EQ(w.manager->PartsList().size(), 8u);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(w.manager->PartsList()[i]->index, i);
    PartProgressionData& part3 = w.manager->GetPartData(3);
    EXPECT_EQ(part3.myAct, &w.data->acts[1]);
    EXPECT_EQ(part3.myChapter, &w.data->acts[1].chapters[0]);
    // The first act holds chapters 0 and 1, so the second act's only chapter is number 2.
    EXPECT_EQ(w.manager->FindCorrespondingChapterIndex(&part3), 2);
    EXPECT_EQ(w.manager->FindCorrespondingActIndex(7), 2);
    // The empty chapter takes number 3 although no part belongs to it.
    EXPECT_EQ(w.manager->FindCorrespondingChapterIndex(&w.manager->GetPartData(7)), 4);
}

TEST(ProgressionManager, PartLookupsWrapAndTheCountIsTheLastIndex)
{
    ProgressionWorld w;
    // 8 % 8 is 0, and 17 % 8 is 1.
    EXPECT_EQ(w.manager->GetPartData(8).index, 0);
    EXPECT_EQ(w.manager->GetPartData(17).index, 1);
    EXPECT_EQ(w.manager->GetPartsCount(), 7);
    EXPECT_EQ(&w.manager->GetFirstPartData(), w.manager->PartsList()[0]);
}

TEST(ProgressionManager, IndicesOutsideTheListWarnAndThrow)
{
    ProgressionWorld w;
    Engine::LogCapture log;
    EXPECT_THROW(w.manager->GetPartData(-1), std::out_of_range);
    // One past the end is refused here, while `GetPartData(8)` would wrap to the first part.
    EXPECT_THROW(w.manager->FindCorrespondingActIndex(8), std::out_of_range);
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 2);
    // Only the fixed part of the message is matched; the reason that follows it differs between
    // the two calls.
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning,
                             "The part index parameter does not exist in the list of the parts. "));

    // The argument is spelled out because leaving it off would build the default tree of eight
    // parts.
    ProgressionWorld empty(std::vector<std::vector<int>>{});
    EXPECT_THROW(empty.manager->GetPartData(0), std::out_of_range);
    EXPECT_THROW(empty.manager->GetFirstPartData(), std::out_of_range);
    EXPECT_EQ(empty.manager->FindCorrespondingActIndex(0), -1); // no acts: no lookup at all
}

TEST(ProgressionManager, SettingTheCurrentPartRaisesTheUnlockedIndexOnlyUpwardAndSaves)
{
    ProgressionWorld w;
    w.account->SetCurrentUnlockedPart(5);
    // Taken after the setup call, so that only writes made by `SetCurrentPart` are counted.
    int writes = w.store.writes;
    // Going back to part 2 must not lock parts 3 to 5 again.
    w.manager->SetCurrentPart(w.manager->GetPartData(2));
    EXPECT_EQ(w.manager->CurrentPartIndex(), 2);
    EXPECT_EQ(w.manager->CurrentUnlockedPartIndex(), 5);
    w.manager->SetCurrentPart(w.manager->GetPartData(6));
    EXPECT_EQ(w.manager->CurrentUnlockedPartIndex(), 6);
    // One write for each `SetCurrentPart`, including the one that left the unlocked index alone.
    EXPECT_EQ(w.store.writes - writes, 2);
    EXPECT_EQ(w.manager->CurrentPartData(), &w.manager->GetPartData(6));
    EXPECT_EQ(w.manager->CurrentChapterIndex(), 4);
    EXPECT_EQ(w.manager->CurrentActIndex(), 2);
}

TEST(ProgressionManager, CompletingAPartRaisesTheUnlockedIndexWithoutWriting)
{
    ProgressionWorld w;
    w.account->SetCurrentUnlockedPart(3);
    int writes = w.store.writes;
    w.manager->SetPartCompleted(w.manager->GetPartData(4));
    EXPECT_EQ(w.manager->CurrentUnlockedPartIndex(), 4);
    // Completing an earlier part again must not lower the index from 4.
    w.manager->SetPartCompleted(w.manager->GetPartData(1));
    EXPECT_EQ(w.manager->CurrentUnlockedPartIndex(), 4);
    // A win therefore needs a later save, such as the one in `SetCurrentPart`, to be kept.
    EXPECT_EQ(w.store.writes, writes);
    EXPECT_TRUE(w.manager->IsPartUnlocked(w.manager->GetPartData(4)));
    EXPECT_FALSE(w.manager->IsPartUnlocked(w.manager->GetPartData(5)));
    // One past the unlocked index: 4 + 1.
    EXPECT_EQ(w.manager->GetFirstUncompletedPart(), 5);
}

TEST(ProgressionManager, WinningTheLastPartWrapsToTheFirstWhileTheUnlockedIndexStays)
{
    ProgressionWorld w;
    PartProgressionData& last = w.manager->GetPartData(7);
    w.manager->SetCurrentPart(last);
    w.manager->SetPartCompleted(last);
    // Index 8 wraps to part 0, which becomes the current part; as 0 is below 7, the unlocked index
    // does not move.
    w.manager->SetCurrentPart(w.manager->GetPartData(last.index + 1));
    EXPECT_EQ(w.manager->CurrentPartIndex(), 0);
    EXPECT_EQ(w.manager->CurrentUnlockedPartIndex(), 7);
}

TEST(ProgressionManager, AReindexUsesTheNewAssetWhileTheCurrentPartStaysOnTheOld)
{
    ProgressionWorld w;
    w.manager->SetCurrentPart(w.manager->GetPartData(1));
    PartProgressionData* old = w.manager->CurrentPartData();
    // One act with one chapter of four parts, at other addresses than the fixture's tree.
    auto replacement = MakeProgression({{4}});
    w.manager->InitializeProgressionData(replacement.get());
    EXPECT_EQ(&w.manager->GetPartData(0), &replacement->acts[0].chapters[0].parts[0]);
    // Indexing rebuilds the list but leaves the current pointers alone. The old part is still
    // valid because the fixture owns its tree.
    EXPECT_EQ(w.manager->CurrentPartData(), old);
    // The old part's chapter is not in the new tree, and chapters are compared by address.
    EXPECT_EQ(w.manager->CurrentChapterIndex(), -1);
    EXPECT_EQ(w.manager->GetPartsCount(), 3);
}

TEST(ProgressionManager, PuzzleNumberCountsEveryEarlierPartsPuzzles)
{
    ProgressionWorld w; // three puzzles a part
    w.manager->SetCurrentPart(w.manager->GetPartData(2));
    // Parts 0 and 1 hold 3 puzzles each, which makes 6 before the current part; index 1 within it
    // is the second puzzle, number 8 in the game.
    EXPECT_EQ(w.manager->FindCurrentPuzzleIndex(1), 2 * 3 + 1 + 1);
    EXPECT_EQ(w.manager->CurrentPuzzleIndex(), 8);
}

TEST(ProgressionData, ChapterAndActLookups)
{
    Engine::LogCapture log;
    auto data = MakeProgression({{2, 1}});
    ActProgressionData& act = data->acts[0];
    ChapterData& first = act.chapters[0];
    // An id that exists in the act but not in its first chapter, so the lookups there must fail.
    std::string otherId = act.chapters[1].parts[0].PartId();
    EXPECT_NE(first.parts[0].PartId(), first.parts[1].PartId());
    // Comparing addresses shows that the lookup returns the stored part and not a copy.
    EXPECT_EQ(&first.GetPart(first.parts[1].PartId()), &first.parts[1]);
    EXPECT_THROW(first.GetPart(otherId), std::out_of_range);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "The part is not in the chapter: "));
    // On success the answer is the chapter's name, not a bool.
    EXPECT_EQ(act.chapters[1].ContainsPart(otherId), "Chapter 2");
    EXPECT_THROW(first.ContainsPart(otherId), std::out_of_range);
    EXPECT_EQ(&act.GetChapter("Chapter 2"), &act.chapters[1]);
    EXPECT_THROW(act.GetChapter("Nope"), std::out_of_range);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "The chapter is not in the act: "));
    EXPECT_TRUE(act.ContainsChapter("Chapter 1"));
    EXPECT_THROW(act.ContainsChapter("Nope"), std::out_of_range);
    // Four lookups throw but only two warn: `GetPart` and `GetChapter` log, while `ContainsPart`
    // and `ContainsChapter` throw silently.
    EXPECT_EQ(log.Count(Engine::LogKind::Warning), 2);
}

TEST(Guid128, TextIs32LowercaseHexDigits)
{
    EXPECT_EQ(Guid128{}.ToString(), std::string(32, '0'));
    // The first half supplies the first 16 digits, and its leading zero must be printed.
    Guid128 id{0x0123456789abcdefULL, 0xfedcba9876543210ULL};
    EXPECT_EQ(id.ToString(), "0123456789abcdeffedcba9876543210");
    // Upper case is accepted on reading, although writing gives lower case.
    EXPECT_EQ(Guid128::Parse("0123456789ABCDEFfedcba9876543210"), id);
    EXPECT_THROW(Guid128::Parse("123"), std::invalid_argument);
    // The right length with one character that is not a hex digit, so the length check alone would
    // let it through.
    EXPECT_THROW(Guid128::Parse(std::string(31, '0') + "g"), std::invalid_argument);
}

} // namespace
