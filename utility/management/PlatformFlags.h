#pragma once
// A set of run-time platforms as a 32-bit mask: bit i is the i-th platform of the platform table
// (every platform value in ascending order, retired names left out; at most 32 get a bit). Authored
// as {"mask": n}.

#include "engine/platform/Application.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace Norvale::Management
{

class PlatformTable final
{
public:
    struct Source
    {
        Engine::RuntimePlatform value;
        std::string name;
        bool retired = false;
    };

    static constexpr int MAXIMUM_PLATFORM_ENTRIES = 32;
    std::vector<Engine::RuntimePlatform> VALUE_ORDER;
    int PLATFORM_ENTRIES = 0;
    std::map<Engine::RuntimePlatform, int> MASK_LOOKUP;
    int ALL_PLATFORMS_MASK = 0;
    std::map<Engine::RuntimePlatform, std::string> names;

    // The table of the engine's platforms, built once.
    static const PlatformTable& Get();
    // A table of the given platforms (ascending values): duplicates and retired names are skipped;
    // platforms past the 32nd get no bit and a warning each.
    static PlatformTable Build(const std::vector<Source>& platforms);

    int GetPlatformMask(Engine::RuntimePlatform platform) const;
};

class PlatformFlags final
{
public:
    PlatformFlags() = default;
    PlatformFlags(Engine::RuntimePlatform platform) : mask(GetPlatformMask(platform)) {}
    PlatformFlags(int value) : mask(value) {}
    PlatformFlags(std::initializer_list<Engine::RuntimePlatform> platforms) { AssignPlatforms(platforms); }
    template <class Range> explicit PlatformFlags(const Range& platforms) { AssignPlatforms(platforms); }

    template <class Range> void AssignPlatforms(const Range& platforms)
    {
        mask = 0;
        for (Engine::RuntimePlatform p : platforms)
            mask |= GetPlatformMask(p);
    }
    void AssignPlatforms(std::initializer_list<Engine::RuntimePlatform> platforms)
    {
        AssignPlatforms<std::initializer_list<Engine::RuntimePlatform>>(platforms);
    }

    bool HasFlag(Engine::RuntimePlatform platform) const
    {
        const int bit = GetPlatformMask(platform);
        return bit != 0 && (mask & bit) == bit;
    }
    bool Equals(const PlatformFlags& other) const { return mask == other.mask; }
    int GetHashCode() const { return mask; }
    // "Empty", "Everything", or the names of the set platforms in bit order joined by " | ".
    std::string ToString() const;

    operator int() const { return mask; }
    friend bool operator==(const PlatformFlags& a, const PlatformFlags& b) { return a.mask == b.mask; }
    friend bool operator==(const PlatformFlags& a, int b) { return a.mask == b; }
    friend PlatformFlags operator|(PlatformFlags a, PlatformFlags b)
    {
        return PlatformFlags(a.mask | b.mask);
    }
    friend PlatformFlags operator&(PlatformFlags a, PlatformFlags b)
    {
        return PlatformFlags(a.mask & b.mask);
    }
    friend PlatformFlags operator^(PlatformFlags a, PlatformFlags b)
    {
        return PlatformFlags(a.mask ^ b.mask);
    }

    static int GetPlatformMask(Engine::RuntimePlatform platform)
    {
        return PlatformTable::Get().GetPlatformMask(platform);
    }

    template <class V> void Fields(V& v) { v("mask", mask); }

private:
    std::int32_t mask = 0;
};

} // namespace Norvale::Management
