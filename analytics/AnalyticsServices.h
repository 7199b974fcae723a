#pragma once
// The analytics services one event goes to, as flags. `All` is every bit but the sign bit.

#include <cstdint>

namespace Norvale::Analytics
{

enum class AnalyticsServices : std::int32_t
{
    None = 0,
    EngineAnalytics = 1, // no sender here
    DeltaDNA = 2,
    GameAnalytics = 4, // no sender here
    Firebase = 8,
    Facebook = 16,
    All = 2147483647
};

constexpr AnalyticsServices operator|(AnalyticsServices a, AnalyticsServices b)
{
    return static_cast<AnalyticsServices>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr bool HasService(AnalyticsServices mask, AnalyticsServices service)
{
    return (static_cast<std::int32_t>(mask) & static_cast<std::int32_t>(service)) != 0;
}

} // namespace Norvale::Analytics
