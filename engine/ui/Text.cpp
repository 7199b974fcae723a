/*
 * Keeps a label's parsed text in step with its source and estimates its size. The parsed form is
 * derived from the string and the rich-text switch, so SetText, SetRichText and OnFieldsApplied
 * each rebuild it. PreferredSize reads only the parsed plain text, so tags add no width.
 */
#include "engine/ui/Text.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/data/ComponentRegistry.h"

#include <algorithm>

namespace Engine
{

TOKIS_COMPONENT(Text, "Engine.Text", 0);

void Text::SetText(std::string text)
{
    text_ = std::move(text);
    parsed_ = richText_ ? RichText::Parse(text_) : RichText::Plain(text_);
}

std::string Text::Validate() const
{
    if (fontSizeMin_ > fontSizeMax_)
        return Log::Format("fontSizeMin {0} is above fontSizeMax {1}", fontSizeMin_, fontSizeMax_);
    return {};
}

void Text::OnFieldsApplied()
{
    parsed_ = richText_ ? RichText::Parse(text_) : RichText::Plain(text_);
}

void Text::SetRichText(bool on)
{
    richText_ = on;
    parsed_ = richText_ ? RichText::Parse(text_) : RichText::Plain(text_);
}

void Text::SetAutoSizeBounds(float min, float max)
{
    if (min > max)
    {
        Log::Warning("Text on '{0}': auto-size bounds {1} to {2} swapped", gameObject().name(), min, max);
        // Swapped after the warning, so the log shows the bounds as given.
        std::swap(min, max);
    }
    fontSizeMin_ = min;
    fontSizeMax_ = max;
}

bool Text::PreferredSize(Vec2& size) const
{
    float em = autoSize_ ? fontSizeMax_ : fontSize_;
    // Starts at one line, so empty text still has a line's height.
    std::size_t lines = 1, column = 0, widest = 0;
    for (char c : parsed_.plain)
    {
        if (c == '\n')
        {
            ++lines;
            column = 0;
            continue;
        }
        // Counts code points, not bytes: continuation bytes of UTF-8 add no width.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) widest = std::max(widest, ++column);
    }
    // At size 14, "ab\ncde" has 2 lines and a widest of 3, giving 21 by 33.6.
    size = {static_cast<float>(widest) * em * 0.5f, static_cast<float>(lines) * em * 1.2f};
    return true;
}

} // namespace Engine
