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

// Whoever listens (captures, subscribers, nested or one after another) gets every line written while
// it listens and none after; a line with no listener left goes to the console only, and the next
// listener is not missed.
TEST(LogListeners, EachGetsTheLinesWrittenWhileItListens)
{
    std::vector<std::string> subscribed;
    std::vector<std::string> outerTexts, innerTexts;
    {
        LogCapture outer;
        Log::Info("a {0}", 1);
        {
            LogCapture inner;
            Log::Warning("b");
            const std::uint64_t token =
                Log::Subscribe([&](const LogLine& line) { subscribed.push_back(line.text); });
            Log::Error("c {0} {1}", "x", 2.5);
            Log::Unsubscribe(token);
            Log::Info("d");
            for (const LogLine& l : inner.Lines())
                innerTexts.push_back(l.text);
        }
        Log::Assertion("e");
        for (const LogLine& l : outer.Lines())
            outerTexts.push_back(l.text);
        EXPECT_EQ(outer.Count(LogKind::Warning), 1);
        EXPECT_EQ(outer.Count(LogKind::Assertion), 1);
    }
    Log::SetConsole(false);
    Log::Info("nobody listens");
    Log::SetConsole(true);
    LogCapture later;
    Log::Info("f");
    EXPECT_EQ(outerTexts, (std::vector<std::string>{"a 1", "b", "c x 2.5", "d", "e"}));
    EXPECT_EQ(innerTexts, (std::vector<std::string>{"b", "c x 2.5", "d"}));
    EXPECT_EQ(subscribed, std::vector<std::string>{"c x 2.5"});
    EXPECT_EQ(later.Texts(LogKind::Info), std::vector<std::string>{"f"});
}

// The text a line ends up with, however it was handed over: written texts are never formatted, a
// bad format keeps its raw text with a note, a long line is not cut.
TEST(LogListeners, LinesKeepTheirTextsWhateverTheWayIn)
{
    const std::string longText(2000, 'x');
    struct Case
    {
        const char* name;
        void (*write)(const std::string&);
        std::string expected;
    };
    const Case cases[] = {
        {"a kept text, braces and all",
         [](const std::string&) { Log::Write(LogKind::Info, std::string_view("braces {0} stay {")); },
         "braces {0} stay {"},
        {"a handed-over string",
         [](const std::string&) { Log::Write(LogKind::Info, std::string("moved {}")); }, "moved {}"},
        {"a literal", [](const std::string&) { Log::Write(LogKind::Info, "literal {1}"); }, "literal {1}"},
        {"no arguments: the format as it is", [](const std::string&) { Log::Info("plain {0}"); },
         "plain {0}"},
        {"longer than the stack buffer", [](const std::string& t) { Log::Info("{0}", t); }, longText},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        LogCapture capture;
        c.write(longText);
        EXPECT_EQ(capture.Texts(LogKind::Info), std::vector<std::string>{c.expected});
    }
    LogCapture capture;
    Log::Info("{0} and {1}", 1);
    const std::vector<std::string> texts = capture.Texts(LogKind::Info);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].rfind("{0} and {1} [format error: ", 0), 0u) << texts[0];
}

} // namespace
