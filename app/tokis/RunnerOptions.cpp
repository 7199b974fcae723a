/*
 * Turns the command line into a RunnerOptions value. ParseRunnerOptions walks the arguments once,
 * and each option that takes a value pulls the next argument and passes it to a helper that checks
 * its form and range. Refused input leaves as std::invalid_argument with a message for the user,
 * so a caller gets either a complete set of options or none. The limits shared by the helpers sit
 * at the top, and the one rule that joins two options is checked after the walk.
 */
#include "app/tokis/RunnerOptions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <fmt/format.h>
#include <stdexcept>

namespace
{

// The widest ranges the runner can honour: simulated time and frame counts stay exact in a double and
// an int64, and UTC times stay within the years 1 to 9999 (milliseconds fit an int64 easily).
constexpr double maxSeconds = 1e9;
constexpr double maxStep = 3600;
// Far below 2^53, about 9e15, up to which a double holds every whole number.
constexpr double maxFrames = 1e12;
constexpr std::int64_t minUtcSeconds = -62135596800; // 0001-01-01T00:00:00Z
constexpr std::int64_t maxUtcSeconds = 253402300799; // 9999-12-31T23:59:59Z

// A finite number in [min, max]; `above` excludes min itself.
double ParseNumber(const std::string& option, const std::string& text, double min, double max,
                   bool above = false)
{
    // from_chars ignores the locale and takes neither leading spaces nor a plus sign. The range
    // test comes first: `inf` and `nan` parse but are not finite, so they are reported as out of
    // range, while `1.5x` and an empty text are not numbers.
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec == std::errc::result_out_of_range ||
        (ec == std::errc() && end == text.data() + text.size() &&
         (!std::isfinite(value) || value > max || value < min || (above && value == min))))
        throw std::invalid_argument(fmt::format("{0}: '{1}' is out of range ({2} {3} to {4})", option, text,
                                                above ? "above" : "from", min, max));
    if (ec != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument(option + ": '" + text + "' is not a number");
    return value;
}

// A whole number in [min, max].
template <class T> T ParseWhole(const std::string& option, const std::string& text, T min, T max)
{
    // The parse must reach the end of the text: `1.5` stops at the point and is refused as not
    // whole. For an unsigned T a minus sign is not part of a number, so `-1` gets the same message
    // and does not wrap to a huge value.
    T value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    const bool whole = end == text.data() + text.size();
    if ((ec == std::errc::result_out_of_range && whole) ||
        (ec == std::errc() && whole && (value < min || value > max)))
        throw std::invalid_argument(
            fmt::format("{0}: '{1}' is out of range ({2} to {3})", option, text, min, max));
    if (ec != std::errc() || !whole)
        throw std::invalid_argument(option + ": '" + text + "' is not a whole number");
    return value;
}

// Hands back the reference it was given, so it can wrap value() inside an assignment.
const std::string& NonEmpty(const std::string& option, const std::string& text)
{
    if (text.empty()) throw std::invalid_argument(option + " must not be empty");
    return text;
}

} // namespace

std::int64_t ParseUtcMillis(const std::string& text)
{
    // The dash is let through for times before 1970, so `-1` gives -1000. A bare date such as
    // `2024-01-01` also takes this way and is refused as not a whole number.
    const bool digits = !text.empty() && text.find_first_not_of("-0123456789") == std::string::npos;
    if (digits) return ParseWhole<std::int64_t>("--start-utc", text, minUtcSeconds, maxUtcSeconds) * 1000;
    std::tm tm{};
    int consumed = 0;
    // sscanf already answers 6 when the seconds are read, with or without the Z. Only %n shows
    // that the Z matched, since consumed stays 0 otherwise, and comparing it with the length
    // refuses trailing text.
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ%n", &tm.tm_year, &tm.tm_mon, &tm.tm_mday,
                    &tm.tm_hour, &tm.tm_min, &tm.tm_sec, &consumed) != 6 ||
        consumed != static_cast<int>(text.size()))
        throw std::invalid_argument("--start-utc: '" + text +
                                    "' is neither YYYY-MM-DDTHH:MM:SSZ nor Unix seconds");
    // timegm would quietly carry a 13th month or a 61st minute into the next field.
    if (tm.tm_year < 1 || tm.tm_mon < 1 || tm.tm_mon > 12 || tm.tm_mday < 1 || tm.tm_mday > 31 ||
        tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 60)
        throw std::invalid_argument("--start-utc: '" + text + "' is not a valid date and time");
    // tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2. timegm reads
    // the fields as UTC whatever the local time zone, and carries a second of 60 into the next
    // minute.
    tm.tm_year -= 1900;
    tm.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

// A repeated option overwrites its earlier value, except --screenshot-at, which adds to the list.
// Asking for help does not end the walk, so a bad argument after it still throws.
RunnerOptions ParseRunnerOptions(const std::vector<std::string>& args)
{
    RunnerOptions o;
    for (std::size_t i = 0; i < args.size(); ++i)
    {
        const std::string& a = args[i];
        // Moves i on, so the loop does not read the value as an option, while `a` still names the
        // option for messages. The next argument is taken whatever it looks like, which lets
        // `--start-utc -1` work.
        auto value = [&]() -> const std::string&
        {
            if (i + 1 >= args.size()) throw std::invalid_argument(a + " needs a value");
            return args[++i];
        };
        if (a == "--data-dir")
            o.dataDir = NonEmpty(a, value());
        else if (a == "--content-dir")
            o.contentDir = NonEmpty(a, value());
        else if (a == "--seconds")
        {
            o.seconds = ParseNumber(a, value(), 0, maxSeconds);
            // Kept apart from the number, so that giving the default length explicitly can be told
            // from giving none.
            o.secondsGiven = true;
        }
        else if (a == "--step")
            o.step = ParseNumber(a, value(), 0, maxStep, true);
        else if (a == "--seed")
            o.seed = ParseWhole<std::uint64_t>(a, value(), 0, UINT64_MAX);
        else if (a == "--offline")
            o.offline = true;
        else if (a == "--content-origin")
            o.contentOrigin = NonEmpty(a, value());
        else if (a == "--player")
        {
            o.player = ParsePlayerStrategy(value());
            o.playerGiven = true;
        }
        else if (a == "--start-utc")
            o.startUtcMillis = ParseUtcMillis(value());
        else if (a == "--script")
            o.scriptPath = NonEmpty(a, value());
        else if (a == "--window")
            o.window = true;
        else if (a == "--headless-clock")
            o.headlessClock = true;
        else if (a == "--size")
        {
            const std::string& v = value();
            int consumed = 0;
            // The sides are written before they are checked, which does no harm because a throw
            // discards the options. Comparing consumed with the length refuses `540x960p`, where 7
            // of 8 characters match.
            if (std::sscanf(v.c_str(), "%dx%d%n", &o.windowWidth, &o.windowHeight, &consumed) != 2 ||
                consumed != static_cast<int>(v.size()) || o.windowWidth < 64 || o.windowHeight < 64 ||
                o.windowWidth > 8192 || o.windowHeight > 8192)
                throw std::invalid_argument("--size: '" + v + "' is not WxH with sides of 64 to 8192 pixels");
        }
        else if (a == "--screenshot-at")
        {
            const std::string& v = value();
            // The bound includes the length so that an empty last piece is still parsed: `1,`
            // yields `1` and then an empty text, which ParseNumber refuses. For `1,2` the second
            // search finds no comma, the piece ends at 3, and from becomes 4, which ends the loop.
            for (std::size_t from = 0; from <= v.size();)
            {
                std::size_t comma = std::min(v.find(',', from), v.size());
                o.screenshotAt.push_back(ParseNumber(a, v.substr(from, comma - from), 0, maxSeconds));
                from = comma + 1;
            }
            // Times may be given in any order but are stored ascending; equal ones are all kept.
            std::sort(o.screenshotAt.begin(), o.screenshotAt.end());
        }
        else if (a == "--screenshot-dir")
            o.screenshotDir = NonEmpty(a, value());
        else if (a == "--help" || a == "-h")
            o.help = true;
        else
            throw std::invalid_argument("unknown option '" + a + "'");
    }
    // Checked after the walk because the two options may come in either order. 60 seconds at a
    // step of 1/60 make 3600 frames, while 1e9 seconds at 0.0001 make 1e13 and are refused.
    // ParseNumber has already refused a given step of 0, so the division has a positive divisor.
    if (o.seconds / o.step > maxFrames)
        throw std::invalid_argument(
            fmt::format("--seconds / --step: {0} frames is more than {1}", o.seconds / o.step, maxFrames));
    return o;
}

const char* RunnerUsage()
{
    // The defaults and choices are typed into this text, not read from RunnerOptions or the
    // parser, so a change there has to be made here too.
    return "usage: tokis [--data-dir DIR] [--content-dir DIR] [--seconds S] [--step DT] [--seed N] "
           "[--offline]\n"
           "             [--content-origin URL] [--start-utc UTC] [--player correct|random|wrong|premium]\n"
           "             [--script FILE]\n"
           "             [--window [--size WxH] [--headless-clock] [--screenshot-at T,... --screenshot-dir "
           "DIR]]\n"
           "  --data-dir DIR     where saves live (default: $XDG_DATA_HOME/tokis)\n"
           "  --content-dir DIR  scenes, templates and assets from DIR (default: the build's content.pack)\n"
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
