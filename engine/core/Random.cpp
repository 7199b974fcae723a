#include "engine/core/Random.h"

#include <algorithm>

namespace Engine
{
namespace
{

constexpr std::uint64_t sharedDefaultSeed = 0x70c15u;
constexpr double max24 = 16777215.0; // 2^24 - 1

std::uint64_t SplitMix64(std::uint64_t& x)
{
    std::uint64_t z = (x += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
}

constexpr std::uint64_t Rotl(std::uint64_t x, int k)
{
    return (x << k) | (x >> (64 - k));
}

} // namespace

Random::Random(std::uint64_t seed)
{
    // SplitMix64 never yields an all-zero state, which xoshiro could not leave.
    for (std::uint64_t& word : state_)
        word = SplitMix64(seed);
}

std::uint64_t Random::Next()
{
    const std::uint64_t result = Rotl(state_[1] * 5, 7) * 9;
    const std::uint64_t t = state_[1] << 17;
    state_[2] ^= state_[0];
    state_[3] ^= state_[1];
    state_[1] ^= state_[2];
    state_[0] ^= state_[3];
    state_[2] ^= t;
    state_[3] = Rotl(state_[3], 45);
    return result;
}

int Random::Range(int minInclusive, int maxExclusive)
{
    if (maxExclusive <= minInclusive) return minInclusive;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - minInclusive);
    // Draws below 2^64 mod span are rejected so every value gets the same share.
    const std::uint64_t threshold = (0 - span) % span;
    std::uint64_t r = Next();
    while (r < threshold)
        r = Next();
    return static_cast<int>(static_cast<std::int64_t>(minInclusive) + static_cast<std::int64_t>(r % span));
}

float Random::Range(float minInclusive, float maxInclusive)
{
    const double k = Next24();
    // Written as add(min, div(mul, c)): no multiply-add a compiler could fuse, so no platform rounds
    // it differently.
    const double span = static_cast<double>(maxInclusive) - static_cast<double>(minInclusive);
    const auto value = static_cast<float>(static_cast<double>(minInclusive) + span * k / max24);
    return std::clamp(value, std::min(minInclusive, maxInclusive), std::max(minInclusive, maxInclusive));
}

float Random::Value()
{
    return static_cast<float>(Next24() / max24);
}

Random& Random::Shared()
{
    static Random shared(sharedDefaultSeed);
    return shared;
}

void Random::SeedShared(std::uint64_t seed)
{
    Shared() = Random(seed);
}

} // namespace Engine
