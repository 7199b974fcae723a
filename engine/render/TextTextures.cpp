/*
 * Turns label text into SDL textures and keeps one per owner, drawing again only when the request
 * differs from the last. Get compares and, on a change, calls Render, which parses the text, lays
 * it out, shrinks it if asked until it fits, and draws the pieces on one surface that becomes the
 * texture. Fonts are cached by file, size and style and belong to this object. Callers are
 * expected to pass a frame number with each Get, by which DropUnusedSince later frees the textures
 * of owners that stopped asking.
 */
#include "engine/render/TextTextures.h"

#include "engine/core/Log.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine
{

// The result of one layout pass, measured but not drawn, so that Render can throw it away and try
// a smaller size. A piece's line indexes both lineWidths and lineHeights.
struct TextTextures::Layout
{
    struct Piece
    {
        std::string text;
        TTF_Font* font;
        SDL_Color color;
        // x counts from the start of the line, before alignment shifts it.
        int x, width, line;
    };
    std::vector<Piece> pieces;
    std::vector<int> lineWidths, lineHeights;
    int height = 0;
    // Cleared when a single word is wider than the box or the lines together are taller.
    bool fits = true;
};

namespace
{

Uint8 Channel(float v)
{
    // Rounds to the nearest step: 0.5 gives 127.5 and so 128.
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255));
}

} // namespace

TextTextures::TextTextures(SDL_Renderer* renderer, std::filesystem::path contentRoot)
    : renderer_(renderer), contentRoot_(std::move(contentRoot))
{
    ttfUp_ = TTF_Init() == 0;
    if (!ttfUp_) Log::Warning("Text: SDL2_ttf did not start ({0}); labels show no text", TTF_GetError());
}

TextTextures::~TextTextures()
{
    // Textures belong to the SDL renderer, so it must still exist when this runs.
    for (auto& [owner, e] : entries_)
        if (e.out.texture) SDL_DestroyTexture(e.out.texture);
    // A font that could not be read stands for the default face under its own key too: close each once.
    std::unordered_set<TTF_Font*> open;
    for (auto& [key, font] : fonts_)
        if (font) open.insert(font);
    for (TTF_Font* font : open)
        TTF_CloseFont(font);
    // Last, since fonts have to be closed while SDL_ttf is still running.
    if (ttfUp_) TTF_Quit();
}

// The colour's alpha is left out because text is always drawn opaque, so a fading label keeps its
// texture. A new entry has made unset and never matches, even if the request equals its default
// values.
bool TextTextures::Same(const Entry& e, const TextRequest& r) const
{
    return e.made && e.text == *r.text && e.rich == r.rich && e.font == r.font &&
           e.pixelSize == r.pixelSize && e.minPixelSize == r.minPixelSize && e.runScale == r.runScale &&
           e.color.r == r.color.r && e.color.g == r.color.g && e.color.b == r.color.b && e.width == r.width &&
           e.height == r.height && e.alignment == r.alignment;
}

const TextTexture& TextTextures::Get(const void* owner, const TextRequest& r, std::int64_t frame)
{
    Entry& e = entries_[owner];
    // Marked before the comparison, so an unchanged label also counts as used.
    e.lastUsed = frame;
    if (Same(e, r)) return e.out;
    e.made = true;
    // Copies the string itself, because the request only points at it and the next comparison
    // needs the old words.
    e.text = *r.text;
    e.rich = r.rich;
    e.font = r.font;
    e.pixelSize = r.pixelSize;
    e.minPixelSize = r.minPixelSize;
    e.runScale = r.runScale;
    e.color = r.color;
    e.width = r.width;
    e.height = r.height;
    e.alignment = r.alignment;
    Render(e);
    return e.out;
}

void TextTextures::DropUnusedSince(std::int64_t frame)
{
    // An entry last used in the given frame itself stays; only older ones go.
    for (auto it = entries_.begin(); it != entries_.end();)
        if (it->second.lastUsed < frame)
        {
            if (it->second.out.texture) SDL_DestroyTexture(it->second.out.texture);
            it = entries_.erase(it);
        }
        else
            ++it;
}

TTF_Font* TextTextures::Font(std::string_view name, int pixelSize, bool bold, bool italic)
{
    if (!ttfUp_) return nullptr;
    std::filesystem::path file;
    int style = TTF_STYLE_NORMAL;
    if (!name.empty())
    {
        file = contentRoot_ / "Fonts" / (std::string(name) + ".ttf");
        // A named font has one file, so SDL_ttf makes bold and italic from it. The default face
        // has a file for each style and keeps the normal style, or the effect would be applied
        // twice.
        style = (bold ? TTF_STYLE_BOLD : 0) | (italic ? TTF_STYLE_ITALIC : 0);
    }
    else
    {
        const char* face = bold && italic ? "DejaVuSans-BoldOblique.ttf"
                           : bold         ? "DejaVuSans-Bold.ttf"
                           : italic       ? "DejaVuSans-Oblique.ttf"
                                          : "DejaVuSans.ttf";
        file = std::filesystem::path(kFontFolder) / face;
    }
    std::string key = file.string() + "@" + std::to_string(pixelSize) + "@" + std::to_string(style);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.string().c_str(), pixelSize);
    if (font)
        TTF_SetFontStyle(font, style);
    else
    {
        // Warns once per file, however many sizes and styles are asked for.
        if (warned_.insert(file.string()).second)
            Log::Warning("Text: the font '{0}' could not be read ({1}){2}", file.string(), TTF_GetError(),
                         name.empty() ? "; labels show no text" : "; DejaVu Sans is used instead");
        // Goes one level deep at most, as the inner call has an empty name.
        if (!name.empty()) font = Font({}, pixelSize, bold, italic);
    }
    // A failure is stored as well, null included, so a missing file is not opened again on each
    // layout.
    fonts_[key] = font;
    return font;
}

// Breaks the runs into words and places them left to right, wrapping at the box width. With a
// width of 100, a word of 60 followed by one of 50 would reach 110, so the second starts a new
// line at x 0. A width or height of 0 or less sets no limit.
void TextTextures::LayOut(const Entry& e, const RichText& rich, int pixelSize, Layout& out)
{
    out = Layout{};
    int x = 0, line = 0, lineHeight = 0;
    auto endLine = [&]
    {
        out.lineWidths.push_back(x);
        out.lineHeights.push_back(lineHeight);
        out.height += lineHeight;
        x = 0;
        lineHeight = 0;
        ++line;
    };
    for (const TextRun& run : rich.runs)
    {
        // A run with its own size is scaled by runScale and ignores pixelSize, so shrinking the
        // label does not shrink that run.
        int size =
            run.size > 0 ? std::max(1, static_cast<int>(std::lround(run.size * e.runScale))) : pixelSize;
        TTF_Font* font = Font(e.font, size, run.bold, run.italic);
        if (!font) continue;
        Color c = run.hasColor ? run.color : e.color;
        SDL_Color color{Channel(c.r), Channel(c.g), Channel(c.b), 255};
        std::string_view text(rich.plain.data() + run.start, run.length);
        std::size_t i = 0;
        while (i < text.size())
        {
            if (text[i] == '\n')
            {
                // Gives an empty line the height of its font instead of none.
                lineHeight = std::max(lineHeight, TTF_FontLineSkip(font));
                endLine();
                ++i;
                continue;
            }
            // A word with the spaces after it.
            std::size_t end = text.find_first_of(" \n", i);
            if (end == std::string_view::npos) end = text.size();
            while (end < text.size() && text[end] == ' ')
                ++end;
            std::string word(text.substr(i, end - i));
            int w = 0, h = 0;
            TTF_SizeUTF8(font, word.c_str(), &w, &h);
            // Only wraps when something is already on the line, so a word too wide for the box
            // does not leave an empty line before it.
            if (e.width > 0 && x > 0 && x + w > e.width) endLine();
            if (e.width > 0 && w > e.width) out.fits = false;
            out.pieces.push_back({std::move(word), font, color, x, w, line});
            x += w;
            lineHeight = std::max(lineHeight, TTF_FontLineSkip(font));
            i = end;
        }
    }
    // Closes the last line. Text that ends in a line break has both values at 0 here and gets no
    // extra line.
    if (x > 0 || lineHeight > 0) endLine();
    if (e.height > 0 && out.height > e.height) out.fits = false;
}

void TextTextures::Render(Entry& e)
{
    ++renders_;
    if (e.out.texture) SDL_DestroyTexture(e.out.texture);
    // Reset first, so the early returns below leave an entry with no texture instead of a
    // destroyed one.
    e.out = {};
    RichText rich = e.rich ? RichText::Parse(e.text) : RichText::Plain(e.text);
    if (rich.plain.empty()) return;

    Layout layout;
    int size = std::max(1, static_cast<int>(std::lround(e.pixelSize)));
    LayOut(e, rich, size, layout);
    if (e.minPixelSize > 0)
    {
        int least = std::max(1, static_cast<int>(std::lround(e.minPixelSize)));
        // Steps down by 2 without passing the minimum: from 21 with a minimum of 16 it tries 19,
        // 17 and 16. If even that does not fit, the last layout is drawn as it is.
        while (!layout.fits && size > least)
            LayOut(e, rich, size = std::max(least, size - 2), layout);
    }
    if (layout.pieces.empty() || layout.height <= 0) return;

    int width = e.width;
    // Without a box width the texture is as wide as the longest line.
    if (width <= 0)
        for (int w : layout.lineWidths)
            width = std::max(width, w);
    std::vector<int> top(layout.lineHeights.size(), 0);
    // Each top is the sum of the heights above: heights 20, 30 and 20 give 0, 20 and 50.
    for (std::size_t l = 1; l < top.size(); ++l)
        top[l] = top[l - 1] + layout.lineHeights[l - 1];

    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, layout.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) return;
    // Starts fully transparent, so the gaps between words show what lies behind the label.
    SDL_FillRect(surface, nullptr, 0);
    float across = HorizontalFraction(e.alignment);
    for (const auto& p : layout.pieces)
    {
        std::size_t last = p.text.find_last_not_of(' ');
        // A piece of spaces alone draws nothing; its width already moved the next piece along.
        if (last == std::string::npos) continue;
        SDL_Surface* glyphs = TTF_RenderUTF8_Blended(p.font, p.text.substr(0, last + 1).c_str(), p.color);
        if (!glyphs) continue;
        // Pieces never overlap: copy their pixels, alpha included, rather than blend onto nothing.
        SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_NONE);
        int lineWidth = layout.lineWidths[static_cast<std::size_t>(p.line)];
        // Takes a share of the free space: a line of 140 in a width of 200 with a fraction of 0.5
        // moves by 30.
        int shift = static_cast<int>(std::lround((width - lineWidth) * across));
        int lineTop = top[static_cast<std::size_t>(p.line)];
        int baselineShift = layout.lineHeights[static_cast<std::size_t>(p.line)] - TTF_FontLineSkip(p.font);
        // A line wider than the box starts at the left edge instead of being shifted out of it.
        SDL_Rect to{std::max(0, shift) + p.x, lineTop + baselineShift, glyphs->w, glyphs->h};
        SDL_BlitSurface(glyphs, nullptr, surface, &to);
        SDL_FreeSurface(glyphs);
    }
    e.out.texture = SDL_CreateTextureFromSurface(renderer_, surface);
    if (e.out.texture) SDL_SetTextureBlendMode(e.out.texture, SDL_BLENDMODE_BLEND);
    e.out.width = width;
    e.out.height = layout.height;
    SDL_FreeSurface(surface);
}

} // namespace Engine
