#pragma once
// A label. With rich text on (the default), the text's tags are parsed into plain text and styled
// runs (see RichText.h). Auto-size keeps the font size the renderer picks between the bounds.
//
// Authored ("Engine.Text"): the Graphic fields, then text, font, fontSize, fontSizeMin,
// fontSizeMax (not below the minimum), alignment (0 upper left ... 8 lower right, row by row),
// richText, autoSize.

#include "engine/ui/Alignment.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RichText.h"

#include <string>

namespace Engine
{

class Text : public Graphic
{
public:
    // As written, tags included.
    const std::string& text() const { return text_; }
    void SetText(std::string text);
    // What shows: the text without its tags (the text itself with rich text off).
    const std::string& plainText() const { return parsed_.plain; }
    const std::vector<TextRun>& runs() const { return parsed_.runs; }

    bool richText() const { return richText_; }
    void SetRichText(bool on);

    const std::string& font() const { return font_; }
    void SetFont(std::string font) { font_ = std::move(font); }
    float fontSize() const { return fontSize_; }
    void SetFontSize(float size) { fontSize_ = size; }
    Alignment alignment() const { return alignment_; }
    void SetAlignment(Alignment a) { alignment_ = a; }

    bool autoSize() const { return autoSize_; }
    void SetAutoSize(bool on) { autoSize_ = on; }
    float fontSizeMin() const { return fontSizeMin_; }
    float fontSizeMax() const { return fontSizeMax_; }
    // Bounds given the wrong way round are swapped, with a warning.
    void SetAutoSizeBounds(float min, float max);

    // Until fonts are measured by the render back end, a glyph is taken as half an em wide and a
    // line as 1.2 em high, at the font size (the upper bound when auto-sizing).
    bool PreferredSize(Vec2& size) const override;

    template <class V> void Fields(V& v)
    {
        Graphic::Fields(v);
        v("text", text_);
        v("font", font_);
        v("fontSize", fontSize_);
        v("fontSizeMin", fontSizeMin_);
        v("fontSizeMax", fontSizeMax_);
        v("alignment", alignment_);
        v("richText", richText_);
        v("autoSize", autoSize_);
    }
    std::string Validate() const;
    // Parses the authored text.
    void OnFieldsApplied();

private:
    std::string text_;
    RichText parsed_;
    std::string font_;
    float fontSize_ = 14;
    float fontSizeMin_ = 10;
    float fontSizeMax_ = 40;
    Alignment alignment_ = Alignment::UpperLeft;
    bool richText_ = true;
    bool autoSize_ = false;
};

} // namespace Engine
