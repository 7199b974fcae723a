#pragma once
// A hash of a short text (an asset path, a localisation id) taken a word at a time: these are
// tens of bytes, and every asset load and every table row asks.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Engine
{

inline std::size_t TextHash(std::string_view text)
{
    constexpr std::uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
    const char* p = text.data();
    std::size_t n = text.size();
    std::uint64_t h = n * kMultiplier;
    auto mix = [&h](std::uint64_t word)
    {
        h = (h ^ word) * kMultiplier;
        h ^= h >> 29;
    };
    std::uint64_t word = 0;
    if (n >= 8)
    {
        for (; n > 8; p += 8, n -= 8)
        {
            std::memcpy(&word, p, 8);
            mix(word);
        }
        std::memcpy(&word, p + n - 8, 8); // the last eight bytes, overlapping the word before
    }
    else
        for (std::size_t i = 0; i < n; ++i)
            word |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    mix(word);
    return static_cast<std::size_t>(h ^ (h >> 32));
}

} // namespace Engine
