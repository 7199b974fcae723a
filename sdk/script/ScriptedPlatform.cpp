/*
 * Hands scripted network and app events to the application once their time has come, each exactly
 * once. BeforeFrame scans both lists in full on every call and marks what it has delivered, so the
 * lists need not be sorted by time.
 */
#include "sdk/script/ScriptedPlatform.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"

namespace Sdk
{
namespace
{
// Any name other than the two reachable ones means no connection.
Engine::NetworkReachability ReachabilityFromName(const std::string& name)
{
    if (name == "ReachableViaCarrierDataNetwork")
        return Engine::NetworkReachability::ReachableViaCarrierDataNetwork;
    if (name == "ReachableViaLocalAreaNetwork")
        return Engine::NetworkReachability::ReachableViaLocalAreaNetwork;
    return Engine::NetworkReachability::NotReachable;
}
} // namespace

// Keeps copies of both scripts, with one delivered flag per entry, all false at first.
ScriptedPlatform::ScriptedPlatform(const NetworkScript& network, const AppScript& app)
    : network_(network), app_(app), networkDone_(network.changes.size()), appDone_(app.events.size())
{
}

void ScriptedPlatform::BeforeFrame(double frameTime, Engine::Application& application)
{
    // A small tolerance: frame times are sums of a fixed step.
    const double due = frameTime + 1e-9;
    for (std::size_t i = 0; i < network_.changes.size(); ++i)
    {
        const NetworkChange& c = network_.changes[i];
        // With the tolerance, an entry at 2 s still goes out in a frame whose time was summed to
        // 1.9999999995.
        if (networkDone_[i] || c.at > due) continue;
        networkDone_[i] = true;
        Engine::Log::Info("script: network {0} at {1} s", c.reachability, c.at);
        application.SetReachability(ReachabilityFromName(c.reachability));
    }
    // Runs after the network loop, so a handler of an app event due in the same frame already
    // finds the new reachability.
    for (std::size_t i = 0; i < app_.events.size(); ++i)
    {
        const AppEvent& e = app_.events[i];
        if (appDone_[i] || e.at > due) continue;
        appDone_[i] = true;
        Engine::Log::Info("script: app {0} at {1} s", e.event, e.at);
        // Each pair of names shares one notification that takes a flag; an event outside the two
        // pairs asks to quit.
        if (e.event == "focusLost" || e.event == "focusGained")
            application.NotifyFocus(e.event == "focusGained");
        else if (e.event == "pause" || e.event == "resume")
            application.NotifyPause(e.event == "pause");
        else
            application.RequestQuit();
    }
}

} // namespace Sdk
