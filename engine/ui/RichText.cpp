/*
 * Turns marked-up text into plain text and a list of style runs in one pass. A Style holds what is
 * open at the current place: tags change it, and each stretch of characters appended takes a
 * snapshot of it. Runs are byte ranges of the plain text that follow one another without gaps.
 * Anything that is not an accepted tag stays in the text as written.
 */
#include "engine/ui/RichText.h"

#include <charconv>
#include <optional>

namespace Engine
{
namespace
{

// Each kind of tag is counted or stacked on its own, so tags of different kinds may close in any
// order, as in <b><i>x</b></i>.
struct Style
{
    int bold = 0;
    int italic = 0;
    std::vector<Color> colors;
    std::vector<float> sizes;
};

std::optional<int> HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::string_view Unquote(std::string_view v)
{
    if (v.size() >= 2 && v.front() == '"' && v.back() == '"') return v.substr(1, v.size() - 2);
    return v;
}

std::optional<Color> ParseColor(std::string_view v)
{
    v = Unquote(v);
    if (v.empty() || v[0] != '#' || (v.size() != 7 && v.size() != 9)) return std::nullopt;
    // Alpha stays at 1 when only six digits are given: #FF8000 gives 1, 128 / 255, 0 and 1.
    float channels[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i + 1 < v.size(); i += 2)
    {
        auto hi = HexDigit(v[i + 1]), lo = HexDigit(v[i + 2]);
        if (!hi || !lo) return std::nullopt;
        channels[i / 2] = static_cast<float>(*hi * 16 + *lo) / 255.0f;
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

std::optional<float> ParseSize(std::string_view v)
{
    v = Unquote(v);
    float size = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), size);
    // The whole value must be a number, so 12px is refused. Writing !(size > 0) turns away NaN
    // along with zero and negatives.
    if (ec != std::errc() || end != v.data() + v.size() || !(size > 0)) return std::nullopt;
    return size;
}

// Applies the tag `tag` (the text between < and >) to the style; false when it is no tag of ours.
bool ApplyTag(std::string_view tag, Style& s)
{
    if (tag == "b" || tag == "i")
    {
        ++(tag == "b" ? s.bold : s.italic);
        return true;
    }
    if (tag == "/b" || tag == "/i")
    {
        int& depth = tag == "/b" ? s.bold : s.italic;
        // A closing tag with nothing open is refused and so appears as text.
        if (depth == 0) return false;
        --depth;
        return true;
    }
    if (tag == "/color" || tag == "/size")
    {
        bool color = tag == "/color";
        if (color ? s.colors.empty() : s.sizes.empty()) return false;
        color ? s.colors.pop_back() : s.sizes.pop_back();
        return true;
    }
    if (tag.starts_with("color="))
    {
        auto c = ParseColor(tag.substr(6));
        if (c) s.colors.push_back(*c);
        return c.has_value();
    }
    if (tag.starts_with("size="))
    {
        auto size = ParseSize(tag.substr(5));
        if (size) s.sizes.push_back(*size);
        return size.has_value();
    }
    return false;
}

TextRun RunOf(const Style& s, std::size_t start)
{
    TextRun r;
    r.start = start;
    r.bold = s.bold > 0;
    r.italic = s.italic > 0;
    r.hasColor = !s.colors.empty();
    if (r.hasColor) r.color = s.colors.back();
    // 0 stands for no size set, which cannot clash with a real one because ParseSize() refuses 0.
    r.size = s.sizes.empty() ? 0 : s.sizes.back();
    return r;
}

bool SameStyle(const TextRun& a, const TextRun& b)
{
    return a.bold == b.bold && a.italic == b.italic && a.hasColor == b.hasColor &&
           (!a.hasColor || a.color == b.color) && a.size == b.size;
}

} // namespace

RichText RichText::Parse(std::string_view text)
{
    RichText out;
    Style style;
    auto append = [&](std::string_view chars)
    {
        if (chars.empty()) return;
        TextRun run = RunOf(style, out.plain.size());
        // A run starts only when the style really differs from the last one, so a<b></b>c is a
        // single run of two characters.
        if (out.runs.empty() || !SameStyle(out.runs.back(), run)) out.runs.push_back(run);
        out.plain += chars;
        out.runs.back().length += chars.size();
    };
    std::size_t i = 0;
    while (i < text.size())
    {
        std::size_t open = text.find('<', i);
        if (open == std::string_view::npos)
        {
            append(text.substr(i));
            break;
        }
        append(text.substr(i, open - i));
        std::size_t close = text.find('>', open + 1);
        std::size_t nextOpen = text.find('<', open + 1);
        // Another '<' before the '>' means the first one opens no tag. In 1 < 2 <b>x</b> the first
        // '<' is kept as text and the bold tag still works, giving 1 < 2 x.
        if (close != std::string_view::npos && (nextOpen == std::string_view::npos || close < nextOpen) &&
            ApplyTag(text.substr(open + 1, close - open - 1), style))
        {
            i = close + 1;
            continue;
        }
        append(text.substr(open, 1)); // not a tag of ours: the '<' is text
        i = open + 1;
    }
    return out;
}

RichText RichText::Plain(std::string_view text)
{
    RichText out;
    out.plain = std::string(text);
    // Empty text gets no run, as in Parse(), so a run is never of zero length.
    if (!text.empty()) out.runs.push_back({0, text.size(), false, false, false, {}, 0});
    return out;
}

} // namespace Engine
