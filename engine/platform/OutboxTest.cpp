#include "engine/platform/Outbox.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/TestFolder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <sys/stat.h>

namespace Engine
{
namespace
{

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Outbox, WritesOneLinePerCallWithItsMembersInOrder)
{
    Clock clock;
    clock.BeginFrame(0.25);
    Outbox outbox("svc", clock);
    outbox.Call("Plain");
    outbox.Call("Event")
        .Member("event", "levelStart")
        .Key("params")
        .BeginArray()
        .BeginObject()
        .Member("name", "a\"b")
        .Key("value")
        .Int(-3)
        .EndObject()
        .Number(0.1f)
        .Number(0.1)
        .Number(std::nan(""))
        .Null()
        .Bool(true)
        .UInt(18446744073709551615ull)
        .EndArray()
        .Key("args")
        .BeginArray()
        .String("line\nend\x01")
        .EndArray();
    EXPECT_EQ(outbox.Buffered(),
              "{\"call\":\"Plain\",\"t\":0.25}\n"
              "{\"call\":\"Event\",\"t\":0.25,\"event\":\"levelStart\",\"params\":[{\"name\":\"a\\\"b\","
              "\"value\":-3},"
              "0.1,0.1,null,null,true,18446744073709551615],\"args\":[\"line\\nend\\u0001\"]}\n");
}

TEST(Outbox, CollapsedLinesKeepTheFirstTimeAndTheRepeatCount)
{
    TestFolder folder;
    Clock clock;
    {
        Outbox outbox("svc", clock);
        outbox.SetFolder(folder / "sent");
        auto ask = [&](bool answer) { outbox.Query("IsReady").Member("answer", answer); };
        clock.BeginFrame(0.5);
        ask(false);
        outbox.Flush(); // a query being counted stays out of the file
        EXPECT_EQ(ReadFile(folder / "sent" / "svc.jsonl"), "");
        clock.BeginFrame(0.5);
        ask(false);
        clock.BeginFrame(0.5);
        ask(false);
        ask(true);
        outbox.Call("Show");
        ask(true);
        outbox.FlushAll();
    }
    EXPECT_EQ(ReadFile(folder / "sent" / "svc.jsonl"),
              "{\"call\":\"IsReady\",\"t\":0.5,\"answer\":false,\"repeat\":3}\n"
              "{\"call\":\"IsReady\",\"t\":1.5,\"answer\":true}\n"
              "{\"call\":\"Show\",\"t\":1.5}\n"
              "{\"call\":\"IsReady\",\"t\":1.5,\"answer\":true}\n");
}

TEST(Outbox, AFirstWriteReplacesTheFileOfAnEarlierRun)
{
    TestFolder folder;
    Clock clock;
    for (int run = 0; run < 2; ++run)
    {
        Outbox outbox("svc", clock);
        outbox.SetFolder(folder.Path());
        outbox.Call("Once");
        outbox.Flush();
        outbox.Call("Twice");
        outbox.Flush();
    }
    EXPECT_EQ(ReadFile(folder / "svc.jsonl"), "{\"call\":\"Once\",\"t\":0}\n{\"call\":\"Twice\",\"t\":0}\n");
}

TEST(Outbox, AFolderThatCannotBeMadeLogsOneErrorAndTheCallsAreDropped)
{
    TestFolder folder;
    std::ofstream(folder / "file") << "not a folder";
    Clock clock;
    LogCapture log;
    Outbox outbox("svc", clock);
    outbox.SetFolder(folder / "file" / "sent");
    for (int i = 0; i < 3; ++i)
    {
        outbox.Call("Lost");
        outbox.Flush();
    }
    EXPECT_EQ(log.Count(LogKind::Error), 1);
    EXPECT_TRUE(log.Contains(LogKind::Error, "Outbox: cannot write"));
    EXPECT_EQ(outbox.Buffered(), "");
}

TEST(Outboxes, FlushAtEachFrameEndAndAtQuit)
{
    TestFolder folder;
    World world;
    Outboxes& outboxes = Outboxes::For(world);
    outboxes.SetFolder(folder / "sent");
    Outbox& outbox = outboxes.Get("haptics");
    EXPECT_EQ(&outbox, &outboxes.Get("haptics"));
    outbox.Call("PlayTransient");
    outbox.Query("Busy").Member("answer", false);
    EXPECT_FALSE(std::filesystem::exists(folder / "sent" / "haptics.jsonl"));
    world.Frame(1.0 / 64);
    EXPECT_EQ(ReadFile(folder / "sent" / "haptics.jsonl"), "{\"call\":\"PlayTransient\",\"t\":0}\n");
    world.Quit();
    EXPECT_EQ(ReadFile(folder / "sent" / "haptics.jsonl"),
              "{\"call\":\"PlayTransient\",\"t\":0}\n{\"call\":\"Busy\",\"t\":0,\"answer\":false}\n");
}

} // namespace
} // namespace Engine
