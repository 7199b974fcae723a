#pragma once
// The rich-text subset labels understand: <b>, <i>, <color=#rrggbb> (or #rrggbbaa), <size=n> and
// their closing tags, nested freely. Parsing gives the plain text and its styled runs. Anything
// else that looks like a tag (unknown names, bad values, a closing tag with nothing open) stays
// in the text as written; a tag left open runs to the end.

#include "engine/core/Math.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{

struct TextRun
{
    std::size_t start = 0; // byte offsets into the plain text
    std::size_t length = 0;
    bool bold = false;
    bool italic = false;
    bool hasColor = false; // otherwise the label's colour
    Color color;
    float size = 0; // 0: the label's font size
    friend bool operator==(const TextRun&, const TextRun&) = default;
};

struct RichText
{
    std::string plain;
    std::vector<TextRun> runs; // cover the plain text in order; none for empty text

    static RichText Parse(std::string_view text);
    // The text with no tag read: one unstyled run.
    static RichText Plain(std::string_view text);
};

} // namespace Engine
