#include "app/tokis/RunnerOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace
{

double ParseNumber(const std::string& option, const std::string& text)
{
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        throw std::invalid_argument(option + ": '" + text + "' is not a number");
    return value;
}

} // namespace

std::int64_t ParseUtcMillis(const std::string& text)
{
    std::int64_t seconds = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    if (ec == std::errc() && end == text.data() + text.size()) return seconds * 1000;
    std::tm tm{};
    int consumed = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &consumed) != 6 ||
        consumed != static_cast<int>(text.size()))
        throw std::invalid_argument("--start-utc: '" + text +
                                    "' is neither YYYY-MM-DDTHH:MM:SSZ nor Unix seconds");
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

RunnerOptions ParseRunnerOptions(const std::vector<std::string>& args)
{
    RunnerOptions o;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        auto value = [&]() -> const std::string&
        {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--data-dir")
            o.dataDir = value();
        else if (a == "--content-dir")
            o.contentDir = value();
        else if (a == "--seconds")
        {
            o.seconds = ParseNumber(a, value());
            o.secondsGiven = true;
            if (o.seconds < 0) throw std::invalid_argument("--seconds must not be negative");
        }
        else if (a == "--step")
        {
            o.step = ParseNumber(a, value());
            if (!(o.step > 0)) throw std::invalid_argument("--step must be positive");
        }
        else if (a == "--seed")
        {
            const std::string& v = value();
            auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), o.seed);
            if (ec != std::errc() || end != v.data() + v.size())
                throw std::invalid_argument("--seed: '" + v + "' is not a whole number");
        }
        else if (a == "--offline")
            o.offline = true;
        else if (a == "--content-origin")
            o.contentOrigin = value();
        else if (a == "--player")
        {
            o.player = ParsePlayerStrategy(value());
            o.playerGiven = true;
        }
        else if (a == "--start-utc")
            o.startUtcMillis = ParseUtcMillis(value());
        else if (a == "--script")
            o.scriptPath = value();
        else if (a == "--window")
            o.window = true;
        else if (a == "--headless-clock")
            o.headlessClock = true;
        else if (a == "--size")
        {
            const std::string& v = value();
            int consumed = 0;
            if (std::sscanf(v.c_str(), "%dx%d%n", &o.windowWidth, &o.windowHeight, &consumed) != 2 ||
                consumed != static_cast<int>(v.size()) || o.windowWidth < 64 || o.windowHeight < 64 ||
                o.windowWidth > 8192 || o.windowHeight > 8192)
                throw std::invalid_argument("--size: '" + v + "' is not WxH with sides of 64 to 8192 pixels");
        }
        else if (a == "--screenshot-at")
        {
            const std::string& v = value();
            for (std::size_t from = 0; from <= v.size();)
            {
                std::size_t comma = std::min(v.find(',', from), v.size());
                double t = ParseNumber(a, v.substr(from, comma - from));
                if (t < 0) throw std::invalid_argument("--screenshot-at: times must not be negative");
                o.screenshotAt.push_back(t);
                from = comma + 1;
            }
            std::sort(o.screenshotAt.begin(), o.screenshotAt.end());
        }
        else if (a == "--screenshot-dir")
            o.screenshotDir = value();
        else if (a == "--help" || a == "-h")
            o.help = true;
        else
            throw std::invalid_argument("unknown option '" + a + "'");
    }
    return o;
}

const char* RunnerUsage()
{
    return "usage: tokis [--data-dir DIR] [--content-dir DIR] [--seconds S] [--step DT] [--seed N] "
           "[--offline]\n"
           "             [--content-origin URL] [--start-utc UTC] [--player correct|random|wrong|premium]\n"
           "             [--script FILE]\n"
           "             [--window [--size WxH] [--headless-clock] [--screenshot-at T,... --screenshot-dir "
           "DIR]]\n"
           "  --data-dir DIR     where saves live (default: $XDG_DATA_HOME/tokis)\n"
           "  --content-dir DIR  scenes, templates and assets (default: the source tree's content/)\n"
           "  --seconds S        simulated seconds to run (default 60)\n"
           "  --step DT          fixed frame delta in seconds (default 1/60)\n"
           "  --seed N           random seed (default 1)\n"
           "  --offline          report no internet reachability: every web request and content fetch fails\n"
           "  --content-origin URL  where the downloadable content's catalog.json is (a folder URL or the\n"
           "                     catalogue's own; default: the build tree's packed content, file://)\n"
           "  --start-utc UTC    UTC time of simulated time 0: YYYY-MM-DDTHH:MM:SSZ or Unix seconds\n"
           "  --player P         how the headless player picks: correct (default), random, wrong or\n"
           "                     premium (a premium option after its ad where one shows)\n"
           "  --script FILE      what the stand-in SDKs and the platform do (JSON; see "
           "sdk/script/StandInScript.h)\n"
           "  --window           play in a window (needs a display); lasts until closed unless --seconds\n"
           "  --size WxH         the window's size in pixels (default 540x960)\n"
           "  --headless-clock   in a window, step the fixed delta instead of following real time (and run\n"
           "                     --seconds, default 60)\n"
           "  --screenshot-at T[,T...]  write PNGs of the window at these simulated seconds\n"
           "  --screenshot-dir DIR      where screenshots go (default: the current folder)\n";
}
