/*
 * Checks that WriteParams, which puts prewritten text around the values, yields the same
 * characters as building every element through the outbox's general calls. Both forms are written
 * to two outboxes sharing one clock, and the buffers are compared.
 */
#include "sdk/common/Value.h"

#include "engine/core/Clock.h"
#include "engine/platform/Outbox.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace Sdk
{
namespace
{

// The element written member by member through the outbox's general calls.
void WriteParamByMembers(Engine::OutboxLine& line, const std::string& name, const Value& value)
{
    // TypeName supplies the type text here, so the prewritten texts in Value.cpp are held against
    // that table.
    line.BeginObject().Member("name", name).Member("type", TypeName(value)).Key("value");
    WriteValue(line, value);
    line.EndObject();
}

TEST(Value, ParamsAreWrittenAsTheirMembersOneByOneWouldBe)
{
    // Every type of value, names and texts that need escapes, and lists of none, one and many.
    const Params all = {
        {"none", Null{}},
        {"flag", true},
        {"off", false},
        {"s8", std::int8_t{-128}},
        {"u8", std::uint8_t{255}},
        {"s16", std::int16_t{-32768}},
        {"u16", std::uint16_t{65535}},
        {"scene", std::int32_t{3}},
        {"u32", std::uint32_t{4294967295u}},
        {"s64", std::numeric_limits<std::int64_t>::min()},
        {"u64", std::numeric_limits<std::uint64_t>::max()},
        {"ratio", 0.1f},
        {"ms", 1234.5},
        {"nan", std::numeric_limits<double>::quiet_NaN()},
        {"option", std::string("Act1Streaming_Started")},
        {"quote\"d\\", std::string("line\nend\x01\"")},
        {"", std::string()},
        {std::string(90, 'n'), std::int32_t{1}}, // a name too long to go in with its type at once
        {"caf\xc3\xa9", std::int32_t{2}},
    };
    // Besides none, one (the int32 "scene") and all 19, every value is written twice in a list of
    // its own, which puts it both before and after a separating comma: 22 lists in total.
    std::vector<Params> lists = {{}, {all[7]}, all};
    for (const auto& [name, value] : all)
        lists.push_back({{"x", value}, {"y", value}});
    Engine::Clock clock;
    for (const Params& params : lists)
    {
        Engine::Outbox written("written", clock), reference("reference", clock);
        {
            // The scope ends the line object before the buffer is read.
            Engine::OutboxLine line = written.Call("RecordEvent");
            line.Member("event", "e");
            WriteParams(line, params);
            // A member after the array shows that the line is left in the right state to go on,
            // comma included.
            line.Member("after", "x");
        }
        {
            Engine::OutboxLine line = reference.Call("RecordEvent");
            line.Member("event", "e").Key("params").BeginArray();
            for (const auto& [name, value] : params)
                WriteParamByMembers(line, name, value);
            line.EndArray().Member("after", "x");
        }
        EXPECT_EQ(written.Buffered(), reference.Buffered()) << params.size() << " parameters";
    }
}

} // namespace
} // namespace Sdk
