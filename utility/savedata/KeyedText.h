#pragma once
// The text forms of keyed profile values: invariant (no locale is consulted), and what the readers
// accept. Floats print with 7 significant digits ("0.5", "1234567", "1E+07", "1.234568E+07") and the
// non-finite values as "NaN", "Infinity" and "-Infinity", which read back.

#include <optional>
#include <string>
#include <string_view>

namespace Norvale::SaveData
{

std::string IntToText(int value);
std::string FloatToText(float value);
inline std::string BoolToText(bool value)
{
    return value ? "True" : "False";
}

// Surrounding white space and a leading sign are allowed; nothing else.
std::optional<int> ParseIntText(std::string_view text);
// Also a decimal point and an exponent; no group separators.
std::optional<float> ParseFloatText(std::string_view text);
// "True" or "False" in any case, surrounding white space allowed.
std::optional<bool> ParseBoolText(std::string_view text);

} // namespace Norvale::SaveData
