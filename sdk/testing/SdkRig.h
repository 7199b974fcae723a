#pragma once
// For tests: a world with the SDK stand-ins installed from a script, its outboxes in a fresh
// folder, stepped 1/64 s a frame (frame k ends at k/64 s).

#include "engine/core/World.h"
#include "engine/platform/Outboxes.h"
#include "engine/platform/TestFolder.h"
#include "sdk/StandIns.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace Sdk::Testing
{

class SdkRig
{
public:
    static constexpr double kDelta = 1.0 / 64;

    explicit SdkRig(StandInScript script = {})
    {
        Engine::Outboxes::For(world).SetFolder(folder / "sent");
        sdks = &StandIns::Install(world, std::move(script));
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world.Frame(kDelta);
    }
    // Frames until the clock has reached `seconds` (a multiple of 1/64 gives that many frames).
    void RunUntil(double seconds)
    {
        while (world.clock().unscaledTime() + 1e-9 < seconds)
            world.Frame(kDelta);
    }
    // Steps frames until `done` holds (at most `limit`); answers the frame count it held at.
    template <class F> std::int64_t FrameWhen(F done, int limit = 2000)
    {
        for (int i = 0; i < limit && !done(); ++i)
            world.Frame(kDelta);
        return world.frameCount();
    }

    // The lines of sent/<service>.jsonl, after writing out everything, counted queries included.
    std::vector<nlohmann::ordered_json> Lines(const std::string& service)
    {
        Engine::Outboxes::For(world).FlushAll(true);
        std::vector<nlohmann::ordered_json> lines;
        std::ifstream in(folder / "sent" / (service + ".jsonl"));
        for (std::string line; std::getline(in, line);)
            lines.push_back(nlohmann::ordered_json::parse(line));
        return lines;
    }
    // The `call` members of those lines.
    std::vector<std::string> Calls(const std::string& service)
    {
        std::vector<std::string> calls;
        for (const auto& line : Lines(service))
            calls.push_back(line.at("call").get<std::string>());
        return calls;
    }

    Engine::TestFolder folder;
    Engine::World world;
    StandIns* sdks = nullptr;
};

} // namespace Sdk::Testing
