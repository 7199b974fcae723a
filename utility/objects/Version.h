#pragma once
// A comparable three-part version value, "major.minor.patch".

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace Norvale::Objects
{

struct Version
{
    std::uint16_t major = 0;
    std::uint16_t minor = 0;
    std::uint16_t patch = 0;

    static const Version Zero;
    static const Version Invalid; // 65535.65535.65535, above every other version

    // Up to three "."-separated unsigned 16-bit numbers (blanks around each and a sign allowed;
    // later pieces ignored); anything else answers Invalid. Never throws.
    static Version FromString(std::string_view text);

    std::string ToString() const;
    bool Equals(const Version& other) const { return *this == other; }
    int GetHashCode() const;
    // -1, 0 or 1.
    int CompareTo(const Version& other) const;

    friend bool operator==(const Version&, const Version&) = default;
    friend std::strong_ordering operator<=>(const Version& a, const Version& b)
    {
        return a.CompareTo(b) <=> 0;
    }

    template <class V> void Fields(V& v)
    {
        v("major", major);
        v("minor", minor);
        v("patch", patch);
    }
};

} // namespace Norvale::Objects
