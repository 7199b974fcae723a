#include "engine/data/JsonTraits.h"

#include "engine/core/Log.h"

#include <charconv>
#include <cmath>
#include <fmt/format.h>

namespace Engine::Json::Detail
{

using nlohmann::ordered_json;

const char* TypeName(const ordered_json& value)
{
    switch (value.type())
    {
    case ordered_json::value_t::null:
        return "null";
    case ordered_json::value_t::boolean:
        return "boolean";
    case ordered_json::value_t::number_integer:
    case ordered_json::value_t::number_unsigned:
        return "integer";
    case ordered_json::value_t::number_float:
        return "number";
    case ordered_json::value_t::string:
        return "string";
    case ordered_json::value_t::array:
        return "array";
    case ordered_json::value_t::object:
        return "object";
    case ordered_json::value_t::binary:
        return "binary";
    case ordered_json::value_t::discarded:
        break;
    }
    return "discarded";
}

void RequireKind(const ordered_json& in, const JsonPath& path, ordered_json::value_t kind,
                 const char* expected)
{
    if (in.type() != kind) path.Fail(fmt::format("expected {}, got {}", expected, TypeName(in)));
}

namespace
{

// An integral JSON double within [min, upperExclusive), as the double; fails otherwise.
double IntegralNumber(const ordered_json& in, const JsonPath& path, double min, double upperExclusive,
                      const std::string& range)
{
    double value = in.get<double>();
    if (!std::isfinite(value) || value != std::trunc(value))
        path.Fail(fmt::format("expected integer, got {}", value));
    if (value < min || value >= upperExclusive)
        path.Fail(fmt::format("expected integer in {}, got {}", range, value));
    return value;
}

[[noreturn]] void FailNotInteger(const ordered_json& in, const JsonPath& path)
{
    path.Fail(fmt::format("expected integer, got {}", TypeName(in)));
}

} // namespace

std::int64_t ReadSigned(const ordered_json& in, const JsonPath& path, std::int64_t min, std::int64_t max)
{
    auto range = [&] { return fmt::format("[{}, {}]", min, max); };
    if (in.is_number_unsigned())
    {
        auto value = in.get<std::uint64_t>();
        if (value > static_cast<std::uint64_t>(max) || (min > 0 && value < static_cast<std::uint64_t>(min)))
            path.Fail(fmt::format("expected integer in {}, got {}", range(), value));
        return static_cast<std::int64_t>(value);
    }
    if (in.is_number_integer())
    {
        auto value = in.get<std::int64_t>();
        if (value < min || value > max)
            path.Fail(fmt::format("expected integer in {}, got {}", range(), value));
        return value;
    }
    if (in.is_number_float())
    {
        // The bounds are read as doubles; max + 1 stays exact for max = 2^k - 1, the widest being 2^63.
        const double lower = static_cast<double>(min);
        const double upper = static_cast<double>(max) + 1.0;
        return static_cast<std::int64_t>(IntegralNumber(in, path, lower, upper, range()));
    }
    FailNotInteger(in, path);
}

std::uint64_t ReadUnsigned(const ordered_json& in, const JsonPath& path, std::uint64_t max)
{
    auto range = [&] { return fmt::format("[0, {}]", max); };
    if (in.is_number_unsigned())
    {
        auto value = in.get<std::uint64_t>();
        if (value > max) path.Fail(fmt::format("expected integer in {}, got {}", range(), value));
        return value;
    }
    if (in.is_number_integer()) // only negative values are stored as signed
        path.Fail(fmt::format("expected integer in {}, got {}", range(), in.get<std::int64_t>()));
    if (in.is_number_float())
    {
        // max is 2^k-1; (max/2+1)*2 is 2^k, exact as a double even for 64 bits.
        double upper = static_cast<double>(max / 2 + 1) * 2.0;
        return static_cast<std::uint64_t>(IntegralNumber(in, path, 0.0, upper, range()));
    }
    FailNotInteger(in, path);
}

double WrittenFloat(float value, const JsonPath& path)
{
    if (!std::isfinite(value))
    {
        Log::Error("JSON write: {0} is not finite ({1}); written as 0", path.Describe(), value);
        return 0.0;
    }
    // JSON numbers are doubles here: store the double nearest the float's shortest decimal, which the
    // double printer then gives back as that decimal.
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    double shortest = 0;
    std::from_chars(text, written.ptr, shortest);
    return shortest;
}

double WrittenDouble(double value, const JsonPath& path)
{
    if (!std::isfinite(value))
    {
        Log::Error("JSON write: {0} is not finite ({1}); written as 0", path.Describe(), value);
        return 0.0;
    }
    return value; // the printer already gives the shortest round-trip text of a double
}

void WriteFloat(float value, ordered_json& out, const JsonPath& path)
{
    out = WrittenFloat(value, path);
}

void WriteDouble(double value, ordered_json& out, const JsonPath& path)
{
    out = WrittenDouble(value, path);
}

namespace
{

double Number(const ordered_json& in, const JsonPath& path)
{
    if (in.is_number_float())
    {
        double value = in.get<double>();
        // Parsed text cannot hold these, but a document built in code can.
        if (!std::isfinite(value)) path.Fail(fmt::format("expected finite number, got {}", value));
        return value;
    }
    if (in.is_number_unsigned()) return static_cast<double>(in.get<std::uint64_t>());
    if (in.is_number_integer()) return static_cast<double>(in.get<std::int64_t>());
    path.Fail(fmt::format("expected number, got {}", TypeName(in)));
}

} // namespace

bool FloatFromDouble(double value, float& out)
{
    // Halfway between the largest float and the next power of two: anything below rounds to a finite
    // float, so the shortest text of FLT_MAX (a little above it) still reads back.
    constexpr double limit = 0x1.ffffffp127;
    if (std::fabs(value) >= limit) return false;
    // Round the decimal to a float directly: going through the double can land on a float midpoint and
    // round the wrong way (7.038531e-26 would read back one step off).
    char text[32];
    auto written = std::to_chars(text, text + sizeof text, value);
    out = 0;
    auto read = std::from_chars(text, written.ptr, out);
    if (read.ec != std::errc())
        out = static_cast<float>(value); // underflow: the cast gives the nearest subnormal or zero
    return true;
}

float ReadFloat(const ordered_json& in, const JsonPath& path)
{
    if (in.is_number_unsigned()) return static_cast<float>(in.get<std::uint64_t>());
    if (in.is_number_integer()) return static_cast<float>(in.get<std::int64_t>());
    double value = Number(in, path);
    float result = 0;
    if (!FloatFromDouble(value, result))
        path.Fail(fmt::format("expected number in float range, got {}", value));
    return result;
}

double ReadDouble(const ordered_json& in, const JsonPath& path)
{
    return Number(in, path);
}

} // namespace Engine::Json::Detail
