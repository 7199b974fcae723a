#pragma once
// The library's clock and its one date-time text form, "dd/MM/yyyy HH:mm:ss" (invariant: ASCII
// digits, "/" and ":"). Now follows the engine clock (its UTC reading, which tracks the loop's
// simulated time), so headless runs repeat; with no frame loop running it reads the system clock.
// A DateTime is a clock reading to the millisecond; NowLocal reads the local wall clock in the same
// type, and formatting never converts between the two.

#include <chrono>
#include <string>
#include <string_view>

namespace Norvale::Utility
{

using DateTime = std::chrono::sys_time<std::chrono::milliseconds>;

class TimeUtils
{
public:
    static constexpr const char* DATE_TIME_FORMAT = "dd/MM/yyyy HH:mm:ss";
    // The answer of a failed parse; 1 January of year 1, 00:00:00 at start. Writable.
    static DateTime Default;

    static DateTime Now();
    static DateTime NowLocal();
    static std::string SerialiseDateTime(DateTime dateTime);
    static std::string SerialisedNow() { return SerialiseDateTime(Now()); }
    static std::string SerialisedNowLocal() { return SerialiseDateTime(NowLocal()); }
    // Exactly the format: no blanks around it, two-digit fields, a real date. Never throws.
    static DateTime ParseDateTime(std::string_view text);
    static bool TryParseDateTime(std::string_view text, DateTime& value);

    static constexpr DateTime MinValue()
    {
        return DateTime(std::chrono::sys_days(std::chrono::year(1) / 1 / 1).time_since_epoch());
    }
};

} // namespace Norvale::Utility
