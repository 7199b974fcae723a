#pragma once
// Command-line options of the game runner.

#include "app/tokis/HeadlessPlayer.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct RunnerOptions
{
    std::string dataDir;    // empty: the platform's persistent data folder
    std::string contentDir; // empty: the build's pack of the source tree's content folder
    double seconds = 60;    // simulated time to run
    double step = 1.0 / 60; // fixed frame delta
    std::uint64_t seed = 1;
    bool offline = false;
    std::string contentOrigin; // empty: the build tree's packed downloadable content (file://)
    PlayerStrategy player = PlayerStrategy::correct; // the headless player's picks
    std::optional<std::int64_t> startUtcMillis;      // simulated time 0 in UTC
    std::string scriptPath;                          // the stand-in SDKs' run script; empty: defaults
    bool help = false;
    // In a window (--window): its size, the clock it runs on, and screenshots at simulated times.
    bool window = false;
    int windowWidth = 540, windowHeight = 960;
    bool headlessClock = false; // the fixed step, not real time
    bool secondsGiven = false;  // a window run otherwise lasts until it is closed
    bool playerGiven = false;   // in a window a person plays unless --player is given
    std::vector<double> screenshotAt;
    std::string screenshotDir = ".";
};

// Throws std::invalid_argument with a message naming the bad option.
RunnerOptions ParseRunnerOptions(const std::vector<std::string>& args);
const char* RunnerUsage();
// "2026-12-25T08:30:00Z" (UTC) or whole Unix seconds.
std::int64_t ParseUtcMillis(const std::string& text);
