#pragma once
// The platform events of a run script: reachability changes and focus, pause and quit, handed to
// the application at the frame of their time. The runner calls BeforeFrame before each frame with
// the time that frame will have; entries due by then go out in script order, so the frame loop
// delivers focus and pause at that frame's begin.

#include "sdk/script/StandInScript.h"

#include <cstddef>

namespace Engine
{
class Application;
}

namespace Sdk
{

class ScriptedPlatform
{
public:
    ScriptedPlatform(const NetworkScript& network, const AppScript& app);

    void BeforeFrame(double frameTime, Engine::Application& application);

private:
    NetworkScript network_;
    AppScript app_;
    std::vector<bool> networkDone_, appDone_;
};

} // namespace Sdk
