#pragma once
// Test support: records "frame step event" rows from a World stepped by 1/64 s, so expected rows
// can be worked out by hand.

#include "engine/core/World.h"

#include <string>
#include <vector>

namespace Engine::Testing
{

constexpr double kFrame = 1.0 / 64;

class FrameTrace
{
public:
    explicit FrameTrace(World& world) : world_(world) {}
    void Add(const std::string& event)
    {
        rows.push_back(std::to_string(world_.frameCount()) + " " + ToString(world_.step()) + " " + event);
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            world_.Frame(kFrame);
    }
    std::vector<std::string> rows;

private:
    World& world_;
};

// A component that writes each of its callbacks to a trace.
class TraceProbe : public Component
{
public:
    TraceProbe(FrameTrace& trace, std::string id) : trace(&trace), id(std::move(id)) {}
    void Awake() override { trace->Add("Awake " + id); }
    void OnEnable() override { trace->Add("OnEnable " + id); }
    void Start() override { trace->Add("Start " + id); }
    void Update() override
    {
        if (traceUpdates) trace->Add("Update " + id);
    }
    void OnDisable() override { trace->Add("OnDisable " + id); }
    void OnDestroy() override { trace->Add("OnDestroy " + id); }
    void OnApplicationQuit() override { trace->Add("OnApplicationQuit " + id); }

    FrameTrace* trace;
    std::string id;
    bool traceUpdates = true;
};

} // namespace Engine::Testing
