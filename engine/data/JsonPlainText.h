#pragma once
// How much of a text goes into a JSON string as it is, looked at eight bytes a step: the writers
// of records and outbox lines copy such runs at once instead of testing byte after byte.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Engine::Json
{

namespace Detail
{

template <class T> T LoadBytes(const char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Some byte of `w` must be escaped. A byte may be flagged wrongly only above one that truly is,
// so the answer is exact for the word as a whole.
inline bool NeedsEscape(std::uint64_t w, bool asciiOnly)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t high = 0x8080808080808080ull;
    auto zero = [](std::uint64_t v) { return v - ones; };
    const std::uint64_t control = w - ones * 0x20;
    const std::uint64_t quote = zero(w ^ (ones * '"')) & ~(w ^ (ones * '"'));
    const std::uint64_t backslash = zero(w ^ (ones * '\\')) & ~(w ^ (ones * '\\'));
    std::uint64_t hit = ((control & ~w) | quote | backslash) & high;
    if (asciiOnly) hit |= w & high;
    return hit != 0;
}

} // namespace Detail

// The length of the front of `text` holding no byte a JSON string must escape: control characters
// (below 0x20), '"' and '\\'; with `asciiOnly`, no byte from 0x80 either.
inline std::size_t PlainPrefix(std::string_view text, bool asciiOnly)
{
    using Detail::LoadBytes;
    const char* p = text.data();
    const std::size_t size = text.size();
    std::size_t from = 0; // the bytes before it are plain
    if (size >= 8)
    {
        for (; from + 8 <= size; from += 8)
            if (Detail::NeedsEscape(LoadBytes<std::uint64_t>(p + from), asciiOnly)) break;
        // The last word may overlap the one before: bytes looked at twice change nothing.
        if (from + 8 > size && !Detail::NeedsEscape(LoadBytes<std::uint64_t>(p + size - 8), asciiOnly))
            return size;
    }
    else if (size > 0)
    {
        // A short text fills a word with copies of its own bytes, read in at most two loads.
        std::uint64_t w;
        if (size >= 4)
            w = LoadBytes<std::uint32_t>(p) | std::uint64_t{LoadBytes<std::uint32_t>(p + size - 4)} << 32;
        else
        {
            const std::uint64_t x = size == 1 ? static_cast<unsigned char>(p[0]) * 0x01010101ull
                                              : (LoadBytes<std::uint16_t>(p) |
                                                 std::uint64_t{LoadBytes<std::uint16_t>(p + size - 2)} << 16);
            w = x | x << 32;
        }
        if (!Detail::NeedsEscape(w, asciiOnly)) return size;
    }
    for (; from < size; ++from)
    {
        const unsigned char c = static_cast<unsigned char>(p[from]);
        if (c < 0x20 || c == '"' || c == '\\' || (asciiOnly && c >= 0x80)) break;
    }
    return from;
}

} // namespace Engine::Json
