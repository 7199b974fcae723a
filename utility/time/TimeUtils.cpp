/*
 * Reads the current time in milliseconds and turns times into fixed-width text and back. Now
 * prefers the engine's clock, so local time, which is built on it, follows that clock too. The
 * text holds whole seconds, so a round trip loses the milliseconds. Parsing is strict, and text it
 * refuses gives Default.
 */
#include "utility/time/TimeUtils.h"

#include "engine/core/Clock.h"

#include <ctime>
#include <fmt/format.h>

namespace Norvale::Utility
{

using namespace std::chrono;

DateTime TimeUtils::Default = TimeUtils::MinValue();

DateTime TimeUtils::Now()
{
    if (const Engine::Clock* clock = Engine::Clock::Current())
        return time_point_cast<milliseconds>(clock->UtcNow());
    return time_point_cast<milliseconds>(system_clock::now());
}

DateTime TimeUtils::NowLocal()
{
    // The zone offset is looked up for this very instant, so summer time counts. At an offset of
    // 7200 seconds, 10:00 becomes 12:00: the result is a wall-clock reading, no longer a UTC
    // instant.
    const DateTime utc = Now();
    const std::time_t seconds =
        system_clock::to_time_t(time_point_cast<system_clock::duration>(floor<std::chrono::seconds>(utc)));
    std::tm local{};
    localtime_r(&seconds, &local);
    return utc + std::chrono::seconds(local.tm_gmtoff);
}

std::string TimeUtils::SerialiseDateTime(DateTime dateTime)
{
    const auto day = floor<days>(dateTime);
    const year_month_day ymd(day);
    // Rounds down, so 09:05:07.900 is written as 09:05:07.
    const hh_mm_ss clock(floor<std::chrono::seconds>(dateTime - day));
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", static_cast<unsigned>(ymd.day()),
                       static_cast<unsigned>(ymd.month()), static_cast<int>(ymd.year()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

namespace
{

// The caller must have checked the length. Signs and spaces are refused; "17" runs 1, then 1 * 10
// + 7 = 17.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value)
{
    value = 0;
    for (std::size_t i = at; i < at + count; ++i)
    {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

} // namespace

bool TimeUtils::TryParseDateTime(std::string_view text, DateTime& value)
{
    // Set before any check, so each early return leaves Default in place.
    value = Default;
    // dd/MM/yyyy HH:mm:ss
    if (text.size() != 19 || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return false;
    int d, mo, y, h, mi, s;
    if (!Digits(text, 0, 2, d) || !Digits(text, 3, 2, mo) || !Digits(text, 6, 4, y) ||
        !Digits(text, 11, 2, h) || !Digits(text, 14, 2, mi) || !Digits(text, 17, 2, s))
        return false;
    const year_month_day ymd{year(y), month(static_cast<unsigned>(mo)), day(static_cast<unsigned>(d))};
    // Refuses year 0, days the month lacks such as 31/04, and times such as 24:00:00 or a second
    // of 60.
    if (y < 1 || !ymd.ok() || h > 23 || mi > 59 || s > 59) return false;
    value = DateTime(sys_days(ymd).time_since_epoch()) + hours(h) + minutes(mi) + std::chrono::seconds(s);
    return true;
}

DateTime TimeUtils::ParseDateTime(std::string_view text)
{
    DateTime value;
    // The result is ignored on purpose: refused text gives Default, which the caller can't tell
    // from text that spells the same time.
    TryParseDateTime(text, value);
    return value;
}

} // namespace Norvale::Utility
