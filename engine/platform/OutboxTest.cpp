#include "engine/platform/Outbox.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/TestFolder.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <random>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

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

// A JSON string as the outbox wrote it a character at a time.
std::string EscapedByCharacters(std::string_view text)
{
    std::string out = "\"";
    for (unsigned char c : text)
        switch (c)
        {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20)
            {
                static constexpr char hex[] = "0123456789abcdef";
                out += "\\u00";
                out += hex[c >> 4];
                out += hex[c & 15];
            }
            else
                out += static_cast<char>(c);
        }
    return out + "\"";
}

// The shortest text that reads back the same, null for what JSON cannot hold.
template <class F> std::string ShortestOrNull(F value)
{
    if (!std::isfinite(value)) return "null";
    char buffer[64];
    return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, value).ptr);
}

TEST(Outbox, OpenedTextTakesTheCommaDueBeforeItAndNoneAfterIt)
{
    Clock clock;
    struct Case
    {
        void (*write)(OutboxLine&);
        const char* line;
    };
    const Case cases[] = {
        // First member, then a value straight after it.
        {[](OutboxLine& l) { l.Open(R"("a":)").Int(1); }, R"({"call":"c","t":0,"a":1})"},
        // First element of an array, then one after another value.
        {[](OutboxLine& l)
         {
             l.Key("v")
                 .BeginArray()
                 .Open(R"({"a":)")
                 .Null()
                 .EndObject()
                 .Open(R"({"a":)")
                 .Bool(true)
                 .EndObject()
                 .EndArray();
         },
         R"({"call":"c","t":0,"v":[{"a":null},{"a":true}]})"},
        // Fixed text around a text value, first in an array and after another element, with and
        // without fixed text after it.
        {[](OutboxLine& l)
         {
             l.Key("v")
                 .BeginArray()
                 .Quoted(R"({"a":)", "x", R"(,"b":)")
                 .Int(1)
                 .EndObject()
                 .Quoted(R"({"a":)", "y")
                 .EndObject()
                 .EndArray()
                 .Quoted(R"("e":)", "z")
                 .Member("k", "w");
         },
         R"({"call":"c","t":0,"v":[{"a":"x","b":1},{"a":"y"}],"e":"z","k":"w"})"},
        // Two in a row: the second follows a value.
        {[](OutboxLine& l) { l.Open(R"("n":)").String("x").Open(R"("m":)").Number(0.5).Member("k", "y"); },
         R"({"call":"c","t":0,"n":"x","m":0.5,"k":"y"})"},
    };
    for (const Case& c : cases)
    {
        Outbox outbox("svc", clock);
        {
            OutboxLine line = outbox.Call("c");
            c.write(line);
        }
        EXPECT_EQ(outbox.Buffered(), std::string(c.line) + "\n");
    }
}

TEST(Outbox, TextsAreEscapedAsOneCharacterAtATime)
{
    std::string everyByte;
    for (int c = 1; c < 256; ++c)
        everyByte += static_cast<char>(c);
    std::vector<std::string> cases = {
        "",
        "levelStart",
        "a\"b",
        "back\\slash",
        "line\nend\r\t",
        std::string("nul \0 inside", 12),
        "\x01\x1f\x7f",
        "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", // UTF-8 goes out as it is
        "\xff\xfe lone bytes",
        everyByte,
        std::string(59, 'p'),
        std::string(60, 'p'),
        std::string(61, 'p'),                                 // around the short copy
        std::string(300, 'q') + "\"" + std::string(300, 'r'), // long runs
    };
    // Plain texts of every length the short copy takes and past it, no two neighbours alike.
    for (std::size_t size = 0; size <= 62; ++size)
    {
        std::string text;
        for (std::size_t i = 0; i < size; ++i)
            text += "abcdefghijklmnopqrstuvwxyz0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"[i % 62];
        cases.push_back(text);
    }
    // One byte to escape at every place of texts of every length up to past two words.
    for (std::size_t size = 1; size <= 18; ++size)
        for (std::size_t at = 0; at < size; ++at)
            for (char special : {'"', '\\', '\n', '\x02'})
            {
                std::string text(size, 'k');
                text[at] = special;
                cases.push_back(text);
            }
    Clock clock;
    for (const std::string& text : cases)
    {
        SCOPED_TRACE(testing::Message() << "text '" << text << "'");
        Outbox outbox("svc", clock);
        outbox.Call(text)
            .Key(text)
            .String(text)
            .Quoted(R"("q":)", text)
            .Quoted(R"("r":)", text, R"(,"s":)")
            .Int(1)
            .Key("k")
            .BeginArray()
            .String(text)
            .String(text)
            .EndArray();
        const std::string e = EscapedByCharacters(text);
        EXPECT_EQ(outbox.Buffered(), "{\"call\":" + e + ",\"t\":0," + e + ":" + e + ",\"q\":" + e +
                                         ",\"r\":" + e + ",\"s\":1,\"k\":[" + e + "," + e + "]}\n");
    }
}

TEST(Outbox, NumbersAreTheShortestTextThatReadsBack)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    std::vector<double> doubles = {0.0,
                                   -0.0,
                                   1,
                                   -1,
                                   17,
                                   99999,
                                   -99999,
                                   99999.5,
                                   100000,
                                   -100000,
                                   100001,
                                   1e6,
                                   1e15,
                                   1e16,
                                   123456789,
                                   2147483648.0,
                                   -2147483649.0,
                                   0.1,
                                   1.0 / 3,
                                   16.666666,
                                   0.9000000000000011,
                                   1e-7,
                                   5e-324,
                                   2.2250738585072014e-308,
                                   std::numeric_limits<double>::max(),
                                   -std::numeric_limits<double>::max(),
                                   inf,
                                   -inf,
                                   std::nan("")};
    for (int i = -1000; i <= 1000; ++i)
        doubles.push_back(i), doubles.push_back(i * 100 + 0.5), doubles.push_back(i * 97);
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i)
        doubles.push_back(std::bit_cast<double>(random()));
    Clock clock;
    Outbox outbox("svc", clock);
    // Each value twice, then the one before again: a value remembered from the last line must be
    // the one asked for.
    for (std::size_t i = 0; i < doubles.size(); ++i)
    {
        const double value = doubles[i], before = doubles[i > 0 ? i - 1 : 0];
        const float single = static_cast<float>(value);
        outbox.DiscardBuffered();
        outbox.Call("n")
            .Key("v")
            .BeginArray()
            .Number(value)
            .Number(value)
            .Number(before)
            .Number(single)
            .EndArray();
        EXPECT_EQ(outbox.Buffered(), "{\"call\":\"n\",\"t\":0,\"v\":[" + ShortestOrNull(value) + "," +
                                         ShortestOrNull(value) + "," + ShortestOrNull(before) + "," +
                                         ShortestOrNull(single) + "]}\n")
            << value;
    }
    // Runs of a few values repeated, more of them than numbers are remembered, of both types in
    // turn: every text is still the one of the value asked for.
    for (std::size_t i = 0; i + 6 <= doubles.size(); i += 3)
    {
        outbox.DiscardBuffered();
        std::string expected = "{\"call\":\"n\",\"t\":0,\"v\":[";
        {
            OutboxLine line = outbox.Call("n");
            line.Key("v").BeginArray();
            for (int round = 0; round < 2; ++round)
                for (std::size_t k = i; k < i + 6; ++k)
                {
                    const float single = static_cast<float>(doubles[k]);
                    line.Number(doubles[k]).Number(single);
                    expected += ShortestOrNull(doubles[k]) + "," + ShortestOrNull(single) + ",";
                }
            line.EndArray();
        }
        expected.back() = ']';
        EXPECT_EQ(outbox.Buffered(), expected + "}\n") << doubles[i];
    }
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

TEST(Outbox, TheFileOfAnEarlierRunIsReplacedWhenTheFolderIsSet)
{
    TestFolder folder;
    Clock clock;
    std::filesystem::create_directories(folder / "old");
    std::ofstream(folder / "old" / "svc.jsonl") << "{\"call\":\"FromAnEarlierRun\",\"t\":0}\n";
    std::ofstream(folder / "old" / "quiet.jsonl") << "{\"call\":\"FromAnEarlierRun\",\"t\":0}\n";
    for (int run = 0; run < 2; ++run)
    {
        Outbox quiet("quiet", clock);
        quiet.SetFolder(folder / "old"); // receives nothing: its file holds this run alone all the same
        EXPECT_EQ(ReadFile(folder / "old" / "quiet.jsonl"), "");
        Outbox outbox("svc", clock);
        outbox.SetFolder(folder / "old");
        EXPECT_EQ(ReadFile(folder / "old" / "svc.jsonl"), "");
        outbox.Call("Once");
        outbox.Flush();
        outbox.SetFolder(folder / "old"); // the same folder again keeps the file
        outbox.Call("Twice");
        outbox.Flush();
        EXPECT_EQ(ReadFile(folder / "old" / "svc.jsonl"),
                  "{\"call\":\"Once\",\"t\":0}\n{\"call\":\"Twice\",\"t\":0}\n");
    }
    // A folder set later: the lines recorded while the first was set stay in its file, the
    // new folder (made with its parents) has a file of its own from then on.
    Outbox outbox("svc", clock);
    outbox.SetFolder(folder / "old");
    outbox.Call("First");
    outbox.SetFolder(folder / "new" / "sent");
    EXPECT_EQ(ReadFile(folder / "new" / "sent" / "svc.jsonl"), "");
    outbox.Call("Second");
    outbox.FlushAll();
    EXPECT_EQ(ReadFile(folder / "old" / "svc.jsonl"), "{\"call\":\"First\",\"t\":0}\n");
    EXPECT_EQ(ReadFile(folder / "new" / "sent" / "svc.jsonl"), "{\"call\":\"Second\",\"t\":0}\n");
}

TEST(Outbox, AFolderThatCannotBeMadeLogsOneErrorAndTheCallsAreDropped)
{
    TestFolder folder;
    std::ofstream(folder / "file") << "not a folder";
    Clock clock;
    LogCapture log;
    Outbox outbox("svc", clock);
    outbox.SetFolder(folder / "file" / "sent");
    EXPECT_EQ(log.Count(LogKind::Error), 1) << "said when the folder is set";
    for (int i = 0; i < 3; ++i)
    {
        outbox.Call("Lost");
        outbox.Flush();
    }
    outbox.Call("Lost");
    outbox.FlushPaced(Outbox::SteadyTime{}, {});
    EXPECT_EQ(log.Count(LogKind::Error), 1);
    EXPECT_TRUE(log.Contains(LogKind::Error, "Outbox: cannot write " +
                                                 (folder / "file" / "sent" / "svc.jsonl").string() +
                                                 ": Not a directory; calls to svc are no longer recorded"));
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
    EXPECT_EQ(ReadFile(folder / "sent" / "haptics.jsonl"), "") << "made with the outbox";
    outbox.Call("PlayTransient");
    outbox.Query("Busy").Member("answer", false);
    EXPECT_EQ(ReadFile(folder / "sent" / "haptics.jsonl"), "");
    world.Frame(1.0 / 64);
    EXPECT_EQ(ReadFile(folder / "sent" / "haptics.jsonl"), "{\"call\":\"PlayTransient\",\"t\":0}\n");
    world.Quit();
    EXPECT_EQ(ReadFile(folder / "sent" / "haptics.jsonl"),
              "{\"call\":\"PlayTransient\",\"t\":0}\n{\"call\":\"Busy\",\"t\":0,\"answer\":false}\n");
}

// The frame end looks at one signal; lines another thread records after a frame end go out at the
// next one, whichever outbox holds them.
TEST(Outboxes, LinesRecordedBetweenFrameEndsGoOutAtTheNext)
{
    TestFolder folder;
    World world;
    Outboxes& outboxes = Outboxes::For(world);
    outboxes.SetFolder(folder.Path());
    outboxes.SetWriteInterval({});
    Outbox& first = outboxes.Get("first");
    Outbox& second = outboxes.Get("second");
    world.Frame(1.0 / 64);
    EXPECT_EQ(ReadFile(folder / "first.jsonl"), "");
    std::thread([&] { second.Call("FromWorker"); }).join();
    world.Frame(1.0 / 64);
    EXPECT_EQ(ReadFile(folder / "second.jsonl"), "{\"call\":\"FromWorker\",\"t\":0.015625}\n");
    first.Call("One");
    world.Frame(1.0 / 64);
    first.Call("Two");
    world.Frame(1.0 / 64);
    EXPECT_EQ(ReadFile(folder / "first.jsonl"),
              "{\"call\":\"One\",\"t\":0.03125}\n{\"call\":\"Two\",\"t\":0.046875}\n");
    second.Query("Ready").Member("answer", true); // counted, not written yet
    world.Frame(1.0 / 64);
    second.Query("Ready").Member("answer", false); // ends the first query's counting: nothing else recorded
    world.Frame(1.0 / 64);
    EXPECT_EQ(ReadFile(folder / "second.jsonl"), "{\"call\":\"FromWorker\",\"t\":0.015625}\n"
                                                 "{\"call\":\"Ready\",\"t\":0.0625,\"answer\":true}\n");
}

TEST(Outboxes, LinesKeptWithoutAFolderGoOutAtTheFrameEndAfterItIsSet)
{
    TestFolder folder;
    World world;
    Outboxes& outboxes = Outboxes::For(world);
    outboxes.SetFolder({});
    Outbox& outbox = outboxes.Get("svc");
    outbox.Call("Early");
    world.Frame(1.0 / 64);
    world.Frame(1.0 / 64);
    outboxes.SetFolder(folder.Path());
    world.Frame(1.0 / 64);
    EXPECT_EQ(ReadFile(folder / "svc.jsonl"), "{\"call\":\"Early\",\"t\":0}\n");
}

// Frame ends write by real time: a run's first lines at once, then at most once a write interval,
// or as soon as 64 KB wait; whatever is held back goes out when asked, at quit, or when the world
// goes. The real clock is a fake here, moved 10 ms a frame.
class PacedOutboxes : public testing::Test
{
protected:
    PacedOutboxes()
    {
        outboxes.SetFolder(folder.Path());
        outboxes.SetRealClock([this] { return now; });
        EXPECT_EQ(outboxes.writeInterval(), std::chrono::milliseconds(250)) << "the default";
    }
    void Frame()
    {
        now += std::chrono::milliseconds(10);
        world->Frame(1.0 / 64);
    }
    std::size_t Lines(const char* service) const
    {
        const std::string text = ReadFile(folder / (std::string(service) + ".jsonl"));
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    TestFolder folder;
    Outbox::SteadyTime now{std::chrono::hours(1)};
    std::optional<World> world{std::in_place};
    Outboxes& outboxes = Outboxes::For(*world);
    Outbox& first = outboxes.Get("first");
    Outbox& second = outboxes.Get("second");
};

TEST_F(PacedOutboxes, LinesGoOutAtTheFirstFrameEndThenOnceAnInterval)
{
    first.Call("A");
    Frame(); // at 10 ms: an outbox's first lines go out at once
    EXPECT_EQ(Lines("first"), 1u);
    int frame = 1, writtenAt = 0;
    for (; frame < 100 && writtenAt == 0; ++frame)
    {
        first.Call("B");
        if (frame == 5) second.Call("C"); // its own first lines: not held for the other's interval
        Frame();
        if (frame == 5)
        {
            EXPECT_EQ(Lines("second"), 1u);
        }
        if (Lines("first") > 1) writtenAt = frame + 1;
    }
    // 250 ms after the write at 10 ms: the frame ending at 260 ms.
    EXPECT_EQ(writtenAt, 26);
    EXPECT_EQ(Lines("first"), 26u);
    // With nothing recorded since, lines held back still go out when due: the frame ends count down
    // to the next look at the clock.
    first.Call("D");
    for (frame = 26; frame < 100 && Lines("first") == 26; ++frame)
        Frame();
    EXPECT_EQ(frame, 51);
    first.Call("E");
    second.Call("F");
    Frame();
    EXPECT_EQ(Lines("first"), 27u);
    outboxes.FlushAll();
    EXPECT_EQ(Lines("first"), 28u);
    EXPECT_EQ(Lines("second"), 2u);
}

TEST_F(PacedOutboxes, SixtyFourKilobytesWaitingGoOutAtOnce)
{
    first.Call("A");
    Frame();
    const std::string text(1000, 'x');
    std::size_t lines = 1, written = 1;
    std::vector<int> writes;
    for (int frame = 0; frame < 20; ++frame) // 200 ms: within the interval
    {
        for (int i = 0; i < 10; ++i)
            first.Call("Big").Member("text", text), ++lines;
        Frame();
        if (Lines("first") == written) continue;
        written = Lines("first");
        EXPECT_EQ(written, lines) << "all that waited";
        writes.push_back(frame);
    }
    // Ten lines of a little over 1 KB a frame: the seventh frame's end finds more than 64 KB.
    EXPECT_EQ(writes, (std::vector<int>{6, 13}));
}

TEST_F(PacedOutboxes, LinesHeldBackGoOutAtQuitAndWhenTheWorldGoes)
{
    first.Call("A");
    Frame();
    first.Call("B");
    second.Query("Ready").Member("answer", true);
    Frame();
    EXPECT_EQ(Lines("first"), 1u);
    world->Quit();
    EXPECT_EQ(Lines("first"), 2u);
    EXPECT_EQ(Lines("second"), 1u);
    first.Call("C"); // teardown after quit
    world.reset();
    EXPECT_EQ(Lines("first"), 3u);
}

TEST_F(PacedOutboxes, AnotherThreadRecordingWhileLinesAreHeldBackLosesNothing)
{
    first.Call("A");
    Frame();
    constexpr int kLines = 20000;
    std::thread worker(
        [&]
        {
            for (int i = 0; i < kLines; ++i)
                first.Call("FromWorker").Key("i").Int(i);
        });
    for (int frame = 0; frame < 200; ++frame)
    {
        first.Call("FromMain");
        Frame();
    }
    worker.join();
    outboxes.FlushAll();
    std::ifstream in(folder / "first.jsonl");
    int fromWorker = 0, fromMain = 0;
    for (std::string line; std::getline(in, line);)
    {
        if (line.find("\"FromWorker\",\"t\":") != std::string::npos &&
            line.ends_with(",\"i\":" + std::to_string(fromWorker) + "}"))
            ++fromWorker;
        fromMain += line.find("\"FromMain\"") != std::string::npos;
    }
    EXPECT_EQ(fromWorker, kLines) << "in order, none lost";
    EXPECT_EQ(fromMain, 200);
}

} // namespace
} // namespace Engine
