#include "game/core/LoadingScreen.h"

#include "game/core/FlowFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

using namespace FlowTest;

namespace
{

class LoadingScreenTest : public ::testing::Test
{
protected:
    LoadingScreenTest() { w.Start(); }

    // A request whose predicate answers the returned flag.
    std::shared_ptr<bool> Post(std::int64_t frame)
    {
        auto done = std::make_shared<bool>(false);
        w.actions->At(
            frame, [this, done]
            { w.loadingScreen->RequestLoadingScreen(LoadingScreenRequest([done] { return *done; })); });
        return done;
    }
    void CompleteAt(std::int64_t frame, const std::shared_ptr<bool>& done)
    {
        w.actions->At(frame, [done] { *done = true; });
    }

    Engine::LogCapture log;
    FlowWorld w;
};

// Requests go in posting order: a later one that completes first waits behind the first, then both
// are dropped in one update. (The screen's update runs before the test's actions in a frame.)
TEST_F(LoadingScreenTest, ALaterRequestThatCompletesFirstWaitsBehindTheFirst)
{
    auto first = Post(3);
    auto second = Post(3);
    CompleteAt(20, second);
    CompleteAt(30, first);
    w.RunTo(80);
    EXPECT_EQ(w.frames.rows, (Rows{"3 late screen on", "3 late requests 2", "3 late animator Shown",
                                   "31 late requests 0", "31 late animator Exit", "70 late screen off"}));
}

// Posted at frame 3 and completed at once, a request still holds the screen 0.2 s: the first
// frame 0.2 s after the activation is 3 + 13.
TEST_F(LoadingScreenTest, TheScreenStaysUpForTheMinimumTime)
{
    CompleteAt(4, Post(3));
    w.RunTo(60);
    EXPECT_EQ(w.frames.rows, (Rows{"3 late screen on", "3 late requests 1", "3 late animator Shown",
                                   "16 late requests 0", "16 late animator Exit", "55 late screen off"}));
}

struct TimelineCase
{
    const char* name;
    std::vector<std::pair<std::int64_t, std::int64_t>> requests; // (posted, completed) frames
    Rows rows;
};

// The minimum time counts from the first showing, not from a later post; a request posted during
// the exit neither stops it nor renews the showing. Once it completes, the exit starts again: over
// a running exit that one is cut short and the 0.6 s count anew, over a hidden screen it changes
// nothing visible.
TEST_F(LoadingScreenTest, TheShowingIsNeitherRenewedNorStoppedByLaterRequests)
{
    const Rows firstShown{"3 late screen on", "3 late requests 1", "3 late animator Shown"};
    const TimelineCase cases[] = {
        {"posted while shown",
         {{3, 4}, {10, 11}},
         {"10 late requests 2", "16 late requests 0", "16 late animator Exit", "55 late screen off"}},
        {"posted in the exit, completed after it",
         {{3, 4}, {30, 60}},
         {"16 late requests 0", "16 late animator Exit", "30 late requests 1", "55 late screen off",
          "61 late requests 0"}},
        {"posted in the exit, completed in it",
         {{3, 4}, {30, 40}},
         {"16 late requests 0", "16 late animator Exit", "30 late requests 1", "41 late requests 0",
          "80 late screen off"}},
    };
    for (const TimelineCase& test : cases)
    {
        SCOPED_TRACE(test.name);
        FlowWorld f;
        f.Start();
        for (auto [posted, completed] : test.requests)
        {
            auto done = std::make_shared<bool>(false);
            f.actions->At(
                posted, [&f, done]
                { f.loadingScreen->RequestLoadingScreen(LoadingScreenRequest([done] { return *done; })); });
            f.actions->At(completed, [done] { *done = true; });
        }
        f.RunTo(110);
        Rows expected = firstShown;
        expected.insert(expected.end(), test.rows.begin(), test.rows.end());
        EXPECT_EQ(f.frames.rows, expected);
        EXPECT_FALSE(f.screenObject->activeSelf());
    }
}

TEST_F(LoadingScreenTest, ARequestThatAlreadyHoldsIsNotPosted)
{
    w.loadingScreen->RequestLoadingScreen(LoadingScreenRequest());
    w.loadingScreen->RequestLoadingScreen(LoadingScreenRequest([] { return true; }));
    w.RunTo(10);
    EXPECT_EQ(w.frames.rows, Rows{});
}

// Posting asks the predicate directly, so its error reaches the poster; once posted, a predicate
// that throws counts as completed, with the error logged.
TEST_F(LoadingScreenTest, APredicateThatThrowsFailsThePostButCompletesAPostedRequest)
{
    auto broken = []() -> bool { throw std::runtime_error("no predicate"); };
    EXPECT_THROW(w.loadingScreen->RequestLoadingScreen(LoadingScreenRequest(broken)), std::runtime_error);
    EXPECT_FALSE(w.screenObject->activeSelf());
    EXPECT_TRUE(LoadingScreenRequest(broken).RequestCompleted());

    auto throws = std::make_shared<bool>(false);
    w.actions->At(3,
                  [this, throws]
                  {
                      w.loadingScreen->RequestLoadingScreen(LoadingScreenRequest(
                          [throws]
                          {
                              if (*throws) throw std::runtime_error("predicate broke");
                              return false;
                          }));
                  });
    w.actions->At(20, [throws] { *throws = true; });
    log.Clear();
    w.RunTo(25);
    EXPECT_EQ(w.frames.rows, (Rows{"3 late screen on", "3 late requests 1", "3 late animator Shown",
                                   "21 late requests 0", "21 late animator Exit"}));
    EXPECT_TRUE(log.Contains(Engine::LogKind::Exception, "predicate broke"));
}

} // namespace
