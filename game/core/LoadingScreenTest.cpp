#include "game/core/LoadingScreen.h"

#include "game/core/FlowFixture.h"

#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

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
