/*
 * Parses, prints, hashes and orders three-part versions. FromString cuts the text at the dots and
 * passes each piece to ParsePart; the first piece refused turns the whole result into Invalid.
 * CompareTo holds the ordering, and the relational operators in the header go through it.
 */
#include "utility/objects/Version.h"

#include <fmt/format.h>
#include <optional>

namespace Norvale::Objects
{

const Version Version::Zero{0, 0, 0};
const Version Version::Invalid{65535, 65535, 65535};

namespace
{

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::optional<std::uint16_t> ParsePart(std::string_view piece)
{
    while (!piece.empty() && IsBlank(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && IsBlank(piece.back()))
        piece.remove_suffix(1);
    bool negative = false;
    if (!piece.empty() && (piece.front() == '+' || piece.front() == '-'))
    {
        negative = piece.front() == '-';
        piece.remove_prefix(1);
    }
    if (piece.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : piece)
    {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
        // Tested after each digit, so value never exceeds 655359 and cannot wrap, however long the
        // piece is.
        if (value > 65535) return std::nullopt;
    }
    // "-0" passes as 0, while "-1" is refused.
    if (negative && value != 0) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

} // namespace

Version Version::FromString(std::string_view text)
{
    // Parts that are not given stay 0, so "2.5" gives 2.5.0. An empty piece is an error: "1." and
    // "" both give Invalid.
    Version out;
    std::uint16_t* parts[] = {&out.major, &out.minor, &out.patch};
    std::size_t start = 0;
    for (int i = 0; i < 3; ++i)
    {
        const std::size_t dot = text.find('.', start);
        const std::optional<std::uint16_t> part = ParsePart(
            text.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start));
        if (!part) return Invalid;
        *parts[i] = *part;
        if (dot == std::string_view::npos) break;
        start = dot + 1;
    }
    return out;
}

std::string Version::ToString() const
{
    return fmt::format("{}.{}.{}", major, minor, patch);
}

int Version::GetHashCode() const
{
    // Unsigned, so overflow wraps instead of being undefined. For 1.0.0 the steps are 17, 528,
    // 16368, 507408.
    std::uint32_t hash = 17;
    for (std::uint16_t part : {major, minor, patch})
        hash = hash * 31u + part;
    return static_cast<int>(hash);
}

int Version::CompareTo(const Version& other) const
{
    auto sign = [](int d) { return (d > 0) - (d < 0); };
    if (int d = sign(int(major) - int(other.major))) return d;
    if (int d = sign(int(minor) - int(other.minor))) return d;
    return sign(int(patch) - int(other.patch));
}

} // namespace Norvale::Objects
