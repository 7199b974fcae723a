/*
 * Tests the chapter title card: the name it shows, the timing of its banner and its callback when
 * it cannot run. A traced banner records each lifecycle step with its frame number and phase, so
 * the sequence is checked to the exact frame.
 */
#include "game/screens/ChapterTitle.h"

#include "engine/core/Log.h"
#include "engine/testing/FrameTrace.h"
#include "engine/ui/Text.h"
#include "game/progression/ProgressionFixture.h"
#include "game/screens/ChapterTitleTesting.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Engine::Testing::FrameTrace;
using Engine::Testing::kFrame;
using Progression::Testing::ProgressionWorld;
using Rows = std::vector<std::string>;

namespace
{

// A title card with its banner (traced) and text, reading chapter names from a progression of
// two chapters of two parts.
class ChapterTitleTest : public ::testing::Test
{
protected:
    ChapterTitleTest() : w({{2, 2}})
    {
        card = GameUI::Testing::BuildChapterTitle(w.world, trace, w.manager);
        w.manager->SetCurrentPart(w.manager->GetPartData(0));
    }
    ~ChapterTitleTest() override { w.world.Quit(); }

    ProgressionWorld w;
    FrameTrace trace{w.world};
    GameUI::ChapterTitle* card = nullptr;
};

TEST_F(ChapterTitleTest, NamesTheCurrentPartsChapterWhenItStarts)
{
    // Parts count from 0 across chapters: 0 and 1 belong to the first, 2 and 3 to the second. It
    // is set before the first frame because Start reads it only once.
    w.manager->SetCurrentPart(w.manager->GetPartData(3));
    w.world.Frame(kFrame);
    EXPECT_EQ(card->titleText->text(), "- Chapter 2 -");
}

struct SequenceCase
{
    float delay;
    float timeScale;
    int hiddenAfter; // frames after the call
};

TEST_F(ChapterTitleTest, TheBannerStaysUpForTheDelayInScaledTimeThenTheCallbackRuns)
{
    // At 64 frames a second, 3 s is 192 frames; time scale 2 halves that to 96, as does a delay of
    // 1.5 s.
    const SequenceCase cases[] = {{3, 1, 192}, {3, 2, 96}, {1.5f, 1, 96}};
    for (const SequenceCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.delay << " s at time scale " << c.timeScale);
        card->titleFadeDelay = c.delay;
        w.world.clock().SetTimeScale(c.timeScale);
        w.world.Frame(kFrame);
        trace.rows.clear();
        const std::int64_t called = w.world.frameCount();
        card->PlayTitleSequence([&] { trace.Add("completed"); });
        // The five extra frames would expose a late or repeated row.
        trace.Frames(c.hiddenAfter + 5);
        // The banner wakes and starts only on its first showing, so those rows are dropped to make
        // the three cases compare alike.
        std::erase_if(trace.rows, [](const std::string& row)
                      { return row.ends_with("Awake banner") || row.ends_with("Start banner"); });
        const std::string hidden = std::to_string(called + c.hiddenAfter) + " routines ";
        EXPECT_EQ(trace.rows, (Rows{std::to_string(called) + " idle OnEnable banner",
                                    hidden + "OnDisable banner", hidden + "completed"}));
    }
}

TEST_F(ChapterTitleTest, ACardThatCannotRunItsSequenceCallsBackAtOnce)
{
    w.world.Frame(kFrame);
    // An inactive card cannot start a routine, which forces the fallback path.
    card->gameObject().SetActive(false);
    Engine::LogCapture log;
    int completed = 0;
    card->PlayTitleSequence([&] { ++completed; });
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(log.Contains(Engine::LogKind::Warning, "is not shown; play goes on"));
}

} // namespace
