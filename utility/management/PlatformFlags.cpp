/*
 * Gives each platform a bit and turns a mask into text. The engine's platforms go once through
 * Build, which appends them in the order given, so a platform's position is its bit number and a
 * change of order changes what a stored mask means.
 */
#include "utility/management/PlatformFlags.h"

#include "engine/core/Log.h"

#include <algorithm>

namespace Norvale::Management
{

const PlatformTable& PlatformTable::Get()
{
    static const PlatformTable table = []
    {
        std::vector<Source> platforms;
        for (Engine::RuntimePlatform p : Engine::RuntimePlatformValues())
            platforms.push_back({p, std::string(Engine::RuntimePlatformName(p)), false});
        return Build(platforms);
    }();
    return table;
}

PlatformTable PlatformTable::Build(const std::vector<Source>& platforms)
{
    PlatformTable table;
    for (const Source& source : platforms)
    {
        // Skipped before it is appended, so it uses up no bit: of 1, 2 (retired) and 3, value 3
        // gets bit 1. A repeated value keeps its first name.
        if (source.retired || table.names.contains(source.value)) continue;
        table.VALUE_ORDER.push_back(source.value);
        table.names[source.value] = source.name;
    }
    table.PLATFORM_ENTRIES =
        std::min<int>(MAXIMUM_PLATFORM_ENTRIES, static_cast<int>(table.VALUE_ORDER.size()));
    for (int i = 0; i < table.PLATFORM_ENTRIES; ++i)
    {
        // Shifted as unsigned because entry 31 reaches the sign bit of an int.
        const int bit = static_cast<int>(1u << i);
        table.MASK_LOOKUP[table.VALUE_ORDER[i]] = bit;
        table.ALL_PLATFORMS_MASK |= bit;
    }
    for (std::size_t i = MAXIMUM_PLATFORM_ENTRIES; i < table.VALUE_ORDER.size(); ++i)
        Engine::Log::Warning(
            "[{0}] is unable to include the platform {1} in the collection as it bypasses the mask "
            "size limit of {2}",
            "PlatformFlags", table.names[table.VALUE_ORDER[i]], MAXIMUM_PLATFORM_ENTRIES);
    return table;
}

int PlatformTable::GetPlatformMask(Engine::RuntimePlatform platform) const
{
    auto it = MASK_LOOKUP.find(platform);
    return it == MASK_LOOKUP.end() ? 0 : it->second;
}

std::string PlatformFlags::ToString() const
{
    const PlatformTable& table = PlatformTable::Get();
    if (mask == 0) return "Empty";
    // Bits outside the table are ignored here: with nine platforms, 511 and 511 | 4096 both give
    // this text.
    if ((mask & table.ALL_PLATFORMS_MASK) == table.ALL_PLATFORMS_MASK) return "Everything";
    std::string text;
    for (int i = 0; i < table.PLATFORM_ENTRIES; ++i)
        if (mask & static_cast<int>(1u << i))
        {
            if (!text.empty()) text += " | ";
            text += table.names.at(table.VALUE_ORDER[i]);
        }
    return text;
}

} // namespace Norvale::Management
