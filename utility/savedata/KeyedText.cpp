/*
 * Turns ints and floats into text and parses int, float and bool text back, returning nullopt for
 * input it does not accept. The parsers first trim white space; the two numeric ones then strip
 * the sign with TakeSign, check the characters and require from_chars to use up the text. Number
 * conversion goes through to_chars and from_chars, so it does not depend on the C locale.
 */
#include "utility/savedata/KeyedText.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>

namespace Norvale::SaveData
{
namespace
{

// A fixed set instead of std::isspace, whose answer depends on the locale.
bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Splits off a leading sign; false for a "+" or "-" alone.
bool TakeSign(std::string_view& text, bool& negative)
{
    negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-'))
    {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    return !text.empty();
}

} // namespace

std::string IntToText(int value)
{
    // The longest int text, "-2147483648", takes 11 characters; to_chars adds no terminator, so
    // the string is built from the end pointer.
    char buffer[16];
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::string FloatToText(float value)
{
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0 ? "Infinity" : "-Infinity";
    char buffer[32];
    // to_chars never looks at the locale; "general" is printf's %g: plain from 1e-4 to below 1e7.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7).ptr;
    std::string text(buffer, end);
    // to_chars writes a lower-case e: 1e7 gives 1e+07, which becomes 1E+07.
    std::replace(text.begin(), text.end(), 'e', 'E');
    return text;
}

std::optional<int> ParseIntText(std::string_view text)
{
    text = Trim(text);
    bool negative = false;
    if (!TakeSign(text, negative)) return std::nullopt;
    // from_chars takes a minus of its own, so without this check "--5" would read as 5.
    if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    long long magnitude = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    // The sign goes on before the range check: 2147483648 is too big for an int, but -2147483648
    // is its minimum.
    long long value = negative ? -magnitude : magnitude;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<float> ParseFloatText(std::string_view text)
{
    text = Trim(text);
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    bool negative = false;
    if (!TakeSign(text, negative)) return std::nullopt;
    // Only digits, one point and an exponent: from_chars alone would take "inf", "nan" and hex.
    if (!std::all_of(text.begin(), text.end(),
                     [](char c) {
                         return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' ||
                                c == '-';
                     }))
        return std::nullopt;
    // A second sign is refused here, since from_chars would read "+-1" as -1.
    if (text.front() == '+' || text.front() == '-') return std::nullopt;
    float value = 0;
    auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Leftover text such as the ".3" in "1.2.3" is refused, and so is a value beyond float range
    // such as 1e99.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return negative ? -value : value;
}

std::optional<bool> ParseBoolText(std::string_view text)
{
    text = Trim(text);
    auto equalsIgnoringCase = [&](std::string_view word)
    {
        // Sizes are compared first because std::equal reads as many characters from word as text
        // has.
        return text.size() == word.size() &&
               std::equal(text.begin(), text.end(), word.begin(),
                          [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
    };
    if (equalsIgnoringCase("true")) return true;
    if (equalsIgnoringCase("false")) return false;
    return std::nullopt;
}

} // namespace Norvale::SaveData
