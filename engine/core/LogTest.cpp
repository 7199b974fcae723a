#include "engine/core/Log.h"

#include "engine/core/World.h"

#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

using namespace Engine;

namespace
{

constexpr double kFrame = 1.0 / 64;

// Stream subscribers run on the main thread only: a line logged elsewhere waits for the next
// frame's main-thread work step, however many frames went by without one.
TEST(LogDelivery, LinesLoggedOffTheMainThreadReachSubscribersInTheNextWorkStep)
{
    World world;
    LogCapture quiet;
    std::vector<std::string> seen;
    std::vector<bool> onMain;
    const std::uint64_t token = Log::Subscribe(
        [&](const LogLine& line)
        {
            seen.push_back(line.text);
            onMain.push_back(Log::OnMainThread());
        });
    struct Case
    {
        const char* name;
        int offThreadLines;
    };
    for (const Case& c : {Case{"none waiting", 0}, Case{"one", 1}, Case{"several, in order", 3}})
    {
        SCOPED_TRACE(c.name);
        seen.clear();
        onMain.clear();
        std::vector<std::string> expected;
        std::thread(
            [&]
            {
                for (int i = 0; i < c.offThreadLines; ++i)
                    Log::Info("worker line {0}", i);
            })
            .join();
        for (int i = 0; i < c.offThreadLines; ++i)
            expected.push_back("worker line " + std::to_string(i));
        EXPECT_TRUE(seen.empty()) << "delivered on the thread that logged them";
        world.Frame(kFrame);
        EXPECT_EQ(seen, expected);
        EXPECT_EQ(onMain, std::vector<bool>(expected.size(), true));
        world.Frame(kFrame);
        EXPECT_EQ(seen, expected) << "delivered again by a later frame";
    }
    Log::Info("main line");
    EXPECT_EQ(seen.back(), "main line") << "a main-thread line waits for nothing";
    Log::Unsubscribe(token);
}

} // namespace
