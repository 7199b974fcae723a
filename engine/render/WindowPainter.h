#pragma once
// Draws a world into a GameWindow each frame, from what the engine's UI and renderers hold: sprite
// renderers of scene objects first, then the canvases in the order the pointer sees them (sort
// order of the outermost canvas, then hierarchy order), each image as its sprite (content/Sprites/
// <sprite>.png) or, without a picture, as a flat colour with the sprite's name on it, filled
// images by their fill, labels through TextTextures; then the lines the playing timelines caption,
// in a band near the bottom of the screen; then the immediate-mode GUI through Dear ImGui's SDL
// renderer back end.
//
// A steady frame allocates nothing: the draw list keeps its capacity, and textures of pictures and
// text are cached (text until it changes). A sprite without a picture, or one that cannot be read,
// is named in one warning and drawn as a flat colour.

#include "engine/core/Math.h"
#include "engine/render/TextTextures.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

struct SDL_Texture;

namespace Engine
{

struct Caption;
class GameObject;
class GameWindow;
class Graphic;
class Image;
class SpriteRenderer;
class Text;
class World;

class WindowPainter
{
public:
    // Screen units, the engine's screen of 1080 x 1920: where captions show.
    static constexpr float kCaptionBottom = 0.16f; // fraction of the screen height
    static constexpr float kCaptionHeight = 0.12f;
    static constexpr float kCaptionFontSize = 44;
    // Behind everything (0xRRGGBB): dark, yet apart from the loading screen's black.
    static constexpr unsigned kClearColor = 0x1a1e2e;

    WindowPainter(World& world, GameWindow& window, std::filesystem::path contentRoot);
    ~WindowPainter();
    WindowPainter(const WindowPainter&) = delete;
    WindowPainter& operator=(const WindowPainter&) = delete;

    // The text a caption reads as (a localised one by its key, in the current language). Without
    // one, a localised caption shows its key.
    using CaptionText = std::function<const std::string&(const Caption&)>;
    void SetCaptionText(CaptionText text) { captionText_ = std::move(text); }

    // Clears and draws the frame; the caller presents it (after any screenshot).
    void Draw();
    // Over what Draw drew: the screen dimmed and a panel in its middle with a title and a line
    // under it (a full-screen ad that holds the game's input).
    void DrawModal(const std::string& title, const std::string& line);

    // The screen rectangles captions and the modal panel are drawn in.
    Rect CaptionRect() const;
    Rect ModalRect() const;
    const TextTextures& texts() const { return texts_; }

private:
    struct Item
    {
        int order;
        std::size_t index;
        Graphic* graphic;
    };
    struct SpriteItem
    {
        int order;
        std::size_t index;
        const SpriteRenderer* sprite;
    };
    void Collect(GameObject* o, bool inCanvas, int order);
    void DrawSprites();
    void DrawImage(const Image& image);
    void DrawLabel(const Text& text);
    void DrawCaptions();
    void DrawGui();
    void FillRect(Rect screenRect, Color color);
    void DrawName(const Image& image, Rect screenRect);
    // A label of its own (self or a direct child) that shows text over the image.
    bool HasLabel(const Image& image) const;
    void DrawLine(const void* owner, const std::string& line, Rect screenRect, float fontSize, Color color);
    // The sprite's name as the fallback shows it: words apart, so it wraps.
    const std::string& ShownName(const std::string& sprite);
    // Null when the sprite has no picture.
    SDL_Texture* Picture(const std::string& sprite);

    World& world_;
    GameWindow& window_;
    std::filesystem::path contentRoot_;
    TextTextures texts_;
    std::vector<Item> items_;
    std::vector<SpriteItem> sprites_;
    std::size_t index_ = 0;
    std::unordered_map<std::string, SDL_Texture*> pictures_; // null: none
    std::unordered_map<std::string, std::string> names_;
    CaptionText captionText_;
    char modalTitle_ = 0, modalLine_ = 0; // owners of the modal panel's text textures
    std::int64_t guiPass_ = 0;
    bool guiUp_ = false;
};

} // namespace Engine
