#pragma once
// Label text rendered to textures through SDL2_ttf, with the engine's rich text (bold, italic,
// colour and size runs), word-wrapped to the label's width. A texture is kept per owner (a label,
// a caption line) and made again only when what it shows changes (text, size, colour, width,
// alignment), so a steady frame draws from the cache and allocates nothing.
//
// Fonts: DejaVu Sans from fonts-dejavu-core (regular, bold, oblique, bold oblique), or a label's
// own font from content/Fonts/<font>.ttf. A font that cannot be read is named in one warning;
// labels then fall back to DejaVu, or draw no text when that is missing too.

#include "engine/core/Math.h"
#include "engine/ui/Alignment.h"
#include "engine/ui/RichText.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace Engine
{

struct TextRequest
{
    const std::string* text = nullptr; // as written, tags included when `rich`
    bool rich = true;
    std::string_view font;  // empty: the default face
    float pixelSize = 14;   // window pixels
    float minPixelSize = 0; // above 0 (auto-size): the largest size in [min, pixelSize] that fits
    float runScale = 1;     // window pixels per screen pixel, for runs with a size of their own
    Color color;
    int width = 0; // window pixels to wrap in
    int height = 0;
    Alignment alignment = Alignment::UpperLeft;
};

struct TextTexture
{
    SDL_Texture* texture = nullptr; // null for empty text or no font
    int width = 0;                  // the box width: lines are aligned inside it
    int height = 0;                 // of the lines
};

class TextTextures
{
public:
    static constexpr const char* kFontFolder = "/usr/share/fonts/truetype/dejavu";

    TextTextures(SDL_Renderer* renderer, std::filesystem::path contentRoot);
    ~TextTextures();
    TextTextures(const TextTextures&) = delete;
    TextTextures& operator=(const TextTextures&) = delete;

    // The texture for `owner` showing `request`, made now when it changed since the last call.
    const TextTexture& Get(const void* owner, const TextRequest& request, std::int64_t frame);
    // Drops textures whose owners asked for none since `frame`.
    void DropUnusedSince(std::int64_t frame);
    std::size_t size() const { return entries_.size(); }
    std::int64_t renders() const { return renders_; }

private:
    struct Entry
    {
        std::string text;
        bool rich = true;
        std::string font;
        float pixelSize = 0, minPixelSize = 0, runScale = 1;
        Color color;
        int width = 0, height = 0;
        Alignment alignment = Alignment::UpperLeft;
        std::int64_t lastUsed = 0;
        bool made = false;
        TextTexture out;
    };
    bool Same(const Entry& e, const TextRequest& r) const;
    void Render(Entry& e);
    struct Layout;
    void LayOut(const Entry& e, const RichText& rich, int pixelSize, Layout& out);
    TTF_Font* Font(std::string_view name, int pixelSize, bool bold, bool italic);

    SDL_Renderer* renderer_;
    std::filesystem::path contentRoot_;
    std::unordered_map<const void*, Entry> entries_;
    std::unordered_map<std::string, TTF_Font*> fonts_; // "<file>@<size>"
    std::unordered_set<std::string> warned_;
    std::int64_t renders_ = 0;
    bool ttfUp_ = false;
};

} // namespace Engine
