#pragma once
// A seedable random source whose sequence for a seed is the same on every platform and compiler:
// xoshiro256** seeded through SplitMix64, with every range derived here from the raw 64-bit output
// (the standard distributions are implementation-defined).
//
// Not thread-safe: each instance, the shared one included, belongs to one thread (the main thread for
// the shared one).

#include <cstdint>

namespace Engine
{

class Random
{
public:
    explicit Random(std::uint64_t seed);

    // Uniform in [minInclusive, maxExclusive); minInclusive when maxExclusive <= minInclusive.
    int Range(int minInclusive, int maxExclusive);
    // Uniform between the two ends, both included (either order); minInclusive when they are equal.
    float Range(float minInclusive, float maxInclusive);
    // Uniform in [0, 1], both ends included.
    float Value();

    // The engine's process-wide instance. It starts from a fixed seed so an unseeded run is still
    // repeatable; the runner seeds it at start.
    static Random& Shared();
    static void SeedShared(std::uint64_t seed);

private:
    std::uint64_t Next();
    // 24 uniform bits: a float's whole mantissa, so every step between 0 and 1 is representable.
    std::uint32_t Next24() { return static_cast<std::uint32_t>(Next() >> 40); }

    std::uint64_t state_[4];
};

} // namespace Engine
