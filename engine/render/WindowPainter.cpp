/*
 * Flattens the object trees of the world's scenes into two lists in one walk, sorts each by order
 * and then by walk number, and paints them back to front with SDL. Rectangles of images, labels,
 * sprites and captions are worked out in screen pixels with y up, and pass through the window's
 * ToWindow just before they are drawn. Pictures, shown names and text textures outlive the frame
 * in caches, so the draw methods look them up and set only colour or alpha. Draw has to run before
 * DrawModal, because it clears the window.
 */
#include "engine/render/WindowPainter.h"

#include "engine/anim/PlayableDirector.h"
#include "engine/anim/TimelineSystem.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/gui/ImGuiLayer.h"
#include "engine/render/GameWindow.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/SpriteTable.h"
#include "engine/ui/Text.h"

#include <SDL.h>
#include <SDL_image.h>
#include <algorithm>
#include <cctype>
#include <cmath>
#include <imgui.h>
#include <imgui_impl_sdlrenderer.h>

namespace Engine
{
namespace
{

constexpr float kPixelsPerUnit = 100; // scene objects: world units to screen pixels, origin at the centre
constexpr float kNameFontSize = 28;
// Splits 0xRRGGBB into bytes: 0x1a1e2e gives red 26, green 30, blue 46.
constexpr SDL_Color kClear{(WindowPainter::kClearColor >> 16) & 0xff,
                           (WindowPainter::kClearColor >> 8) & 0xff, WindowPainter::kClearColor & 0xff, 255};

// Clamps before scaling, because a value above 1 would wrap in the 8-bit cast: 1.2 would become
// 306 and end as 50. Rounds to nearest, so 0.5 gives 128.
Uint8 Channel(float v)
{
    return static_cast<Uint8>(std::lround(Clamp01(v) * 255));
}

// Accepts null, so callers can pass a child or root pointer unchecked.
bool Usable(const GameObject* o)
{
    return o && o->activeInHierarchy() && !o->IsDestroyMarked();
}

SDL_FRect ToSdl(Rect r)
{
    return {r.x, r.y, r.width, r.height};
}

} // namespace

// The world and the window are held by reference and must outlive the painter: its destructor
// still reaches the world's GUI layer, and its textures belong to the window's renderer.
WindowPainter::WindowPainter(World& world, GameWindow& window, std::filesystem::path contentRoot)
    : world_(world), window_(window), contentRoot_(contentRoot), texts_(window.renderer(), contentRoot)
{
    IMG_Init(IMG_INIT_PNG);
    items_.reserve(256);
    // The GUI's font texture is made before its first pass, which records the texture's id.
    ImGui::SetCurrentContext(ImGuiLayer::For(world_).context());
    // A failed start is not fatal: guiUp_ stays false, and the destructor and DrawGui then skip
    // the back end while the rest of the frame is drawn as usual.
    guiUp_ = ImGui_ImplSDLRenderer_Init(window_.renderer());
    if (guiUp_) ImGui_ImplSDLRenderer_NewFrame();
    sprites_.reserve(64);
}

WindowPainter::~WindowPainter()
{
    if (guiUp_)
    {
        ImGui::SetCurrentContext(ImGuiLayer::For(world_).context());
        ImGui_ImplSDLRenderer_Shutdown();
    }
    // Null entries stand for sprites without a usable picture and have nothing to free.
    for (auto& [name, texture] : pictures_)
        if (texture) SDL_DestroyTexture(texture);
    IMG_Quit();
}

Rect WindowPainter::CaptionRect() const
{
    Screen& screen = Screen::For(world_);
    float h = static_cast<float>(screen.height());
    return {0, h * kCaptionBottom, static_cast<float>(screen.width()), h * kCaptionHeight};
}

// Depth-first walk that passes the canvas state down by value, so siblings do not affect each
// other. An unusable object or a disabled canvas ends the walk there and hides everything below
// it.
void WindowPainter::Collect(GameObject* o, bool inCanvas, int order)
{
    if (!Usable(o)) return;
    if (Canvas* canvas = o->GetComponent<Canvas>())
    {
        if (!canvas->enabled()) return;
        // Only the outermost canvas sets the order; a nested canvas keeps the one handed down, so
        // its own sort order has no effect here.
        if (!inCanvas) order = canvas->sortOrder();
        inCanvas = true;
    }
    // A parent is numbered before its children, so at equal order the children are painted over
    // it.
    ++index_;
    for (std::size_t i = 0; i < o->componentCount(); ++i)
    {
        Component* c = o->component(i);
        if (c->IsDead() || !c->IsActiveAndEnabled()) continue;
        if (inCanvas)
        {
            // Graphics count only inside a canvas and sprite renderers only outside one; the other
            // combinations are not drawn.
            if (auto* g = dynamic_cast<Graphic*>(c)) items_.push_back({order, index_, g});
        }
        else if (auto* sprite = dynamic_cast<SpriteRenderer*>(c))
            sprites_.push_back({sprite->sortingOrder, index_, sprite});
    }
    for (std::size_t i = 0; i < o->childCount(); ++i)
        Collect(o->child(i), inCanvas, order);
}

void WindowPainter::Draw()
{
    SDL_Renderer* r = window_.renderer();
    window_.Fit(Screen::For(world_).size());
    SDL_SetRenderDrawColor(r, kClear.r, kClear.g, kClear.b, 255);
    SDL_RenderClear(r);

    // Clearing keeps the vectors' capacity. The walk number restarts once per frame and not per
    // scene, so at equal order a later scene is painted over an earlier one.
    items_.clear();
    sprites_.clear();
    index_ = 0;
    for (std::size_t s = 0; s < world_.sceneCount(); ++s)
    {
        Scene& scene = world_.scene(s);
        for (std::size_t i = 0; i < scene.rootCount(); ++i)
            Collect(scene.root(i), false, 0);
    }
    // Lower orders come first and end up underneath. Pairs of order and index (1,2), (0,5), (0,3)
    // are drawn as (0,3), (0,5), (1,2).
    std::sort(items_.begin(), items_.end(),
              [](const Item& a, const Item& b)
              { return a.order != b.order ? a.order < b.order : a.index < b.index; });
    std::sort(sprites_.begin(), sprites_.end(),
              [](const SpriteItem& a, const SpriteItem& b)
              { return a.order != b.order ? a.order < b.order : a.index < b.index; });
    DrawSprites();
    for (const Item& item : items_)
    {
        if (auto* image = dynamic_cast<const Image*>(item.graphic))
            DrawImage(*image);
        else if (auto* text = dynamic_cast<const Text*>(item.graphic))
            DrawLabel(*text);
    }
    DrawCaptions();
    DrawGui();
    // The sweep runs at every 600th frame with a cutoff 600 frames back: at frame 1200 it drops
    // text last used before about frame 600. Unused text therefore stays for roughly 600 to 1200
    // frames, and a label that is hidden briefly is not rendered again.
    if (world_.frameCount() % 600 == 0) texts_.DropUnusedSince(world_.frameCount() - 600);
}

void WindowPainter::FillRect(Rect screenRect, Color color)
{
    SDL_Renderer* r = window_.renderer();
    SDL_FRect to = ToSdl(window_.ToWindow(screenRect));
    SDL_SetRenderDrawColor(r, Channel(color.r), Channel(color.g), Channel(color.b), Channel(color.a));
    SDL_RenderFillRectF(r, &to);
}

// Looks at the disk once per sprite name. A failure is cached as null too, which is what keeps the
// warning to one per sprite and spares later frames the file check. The map owns the texture;
// callers must not destroy it.
SDL_Texture* WindowPainter::Picture(const std::string& sprite)
{
    if (auto it = pictures_.find(sprite); it != pictures_.end()) return it->second;
    std::filesystem::path file = contentRoot_ / "Sprites" / (sprite + ".png");
    SDL_Texture* texture = nullptr;
    // With an error code, a failing file check reports false instead of throwing in the middle of
    // a frame.
    std::error_code ec;
    if (!std::filesystem::exists(file, ec))
        Log::Warning(
            "Window: the sprite '{0}' has no picture ({1}); it is drawn as a flat colour with its name",
            sprite, file.string());
    else if (!(texture = IMG_LoadTexture(window_.renderer(), file.string().c_str())))
        Log::Warning("Window: the sprite '{0}' could not be read ({1}); it is drawn as a flat colour",
                     file.string(), IMG_GetError());
    pictures_[sprite] = texture;
    return texture;
}

void WindowPainter::DrawName(const Image& image, Rect screenRect)
{
    Color c = image.color();
    float luminance = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    float shade = luminance > 0.5f ? 0.f : 1.f;
    float scale = window_.scale();
    TextRequest request;
    // The request holds a pointer, so the string has to stay put until Get returns; ShownName
    // hands out a reference into its cache, not a temporary.
    request.text = &ShownName(image.sprite());
    request.rich = false;
    request.pixelSize = kNameFontSize * scale;
    request.minPixelSize = kNameFontSize * 0.5f * scale;
    request.runScale = scale;
    request.color = {shade, shade, shade, 1};
    Rect w = window_.ToWindow(screenRect);
    request.width = static_cast<int>(w.width * 0.92f); // a margin inside the edges
    request.height = static_cast<int>(w.height);
    request.alignment = Alignment::MiddleCenter;
    const TextTexture& t = texts_.Get(&image, request, world_.frameCount());
    if (!t.texture) return;
    // The text is requested opaque and the image's alpha is applied here, so a fading image reuses
    // the same texture instead of rendering one per alpha step.
    SDL_SetTextureAlphaMod(t.texture, Channel(c.a));
    SDL_FRect to{w.x + (w.width - static_cast<float>(t.width)) / 2,
                 w.y + (w.height - static_cast<float>(t.height)) / 2, static_cast<float>(t.width),
                 static_cast<float>(t.height)};
    SDL_RenderCopyF(window_.renderer(), t.texture, nullptr, &to);
}

// Chooses between three ways to draw: a triangle fan for a partly filled radial image, a cropped
// copy of the picture, or a flat rectangle when there is no picture.
void WindowPainter::DrawImage(const Image& image)
{
    Rect drawn = image.DrawnRect();
    Color c = image.color();
    if (c.a <= 0 || drawn.width <= 0 || drawn.height <= 0) return;
    SDL_Renderer* r = window_.renderer();
    SDL_Texture* picture = image.sprite().empty() ? nullptr : Picture(image.sprite());
    const bool filled = image.type() == ImageType::Filled;
    // Unfilled images count as full, so a fill amount left on them is ignored.
    const float fill = filled ? image.fillAmount() : 1;
    if (filled && fill <= 0) return;

    // A radial image filled to 1 skips the fan and is drawn below as a whole rectangle.
    if (filled && image.fillMethod() == FillMethod::Radial360 && fill < 1)
    {
        // A fan from the centre, clockwise from the top, over the filled part of the turn.
        constexpr int kSegments = 64;
        // Room for the centre and up to 65 rim points. Since fill is below 1 here, n cannot exceed
        // kSegments.
        SDL_Vertex vertices[kSegments + 2];
        Rect w = window_.ToWindow(drawn);
        SDL_FPoint centre{w.x + w.width / 2, w.y + w.height / 2};
        // The colour goes into the vertices because SDL_RenderGeometry ignores the texture's
        // colour and alpha modulation. Without a picture the same fan comes out in plain colour.
        SDL_Color colour{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
        vertices[0] = {centre, colour, {0.5f, 0.5f}};
        // The segment count follows the fill, so no wedge is wider than 1/64 of a turn. A fill of
        // 0.25 gives 16 wedges, 18 vertices and 48 indices.
        int n = std::max(1, static_cast<int>(std::ceil(fill * kSegments)));
        for (int i = 0; i <= n; ++i)
        {
            // Window y runs down, so angle 0 gives (0, -1), the top, and a quarter turn gives (1,
            // 0), the right. The rim follows the ellipse inscribed in the rectangle, and the
            // texture coordinates follow the same path in the picture.
            float angle = 2 * static_cast<float>(M_PI) * fill * static_cast<float>(i) / static_cast<float>(n);
            float dx = std::sin(angle), dy = -std::cos(angle);
            vertices[i + 1] = {{centre.x + dx * w.width / 2, centre.y + dy * w.height / 2},
                               colour,
                               {0.5f + dx / 2, 0.5f + dy / 2}};
        }
        int indices[kSegments * 3];
        for (int i = 0; i < n; ++i)
        {
            // Each wedge joins the centre to two neighbouring rim points; the last one ends at
            // vertex n + 1.
            indices[i * 3] = 0;
            indices[i * 3 + 1] = i + 1;
            indices[i * 3 + 2] = i + 2;
        }
        SDL_RenderGeometry(r, picture, vertices, n + 2, indices, n * 3);
        return;
    }

    Rect part = drawn;
    SDL_Rect source{0, 0, 0, 0};
    int tw = 0, th = 0;
    if (picture) SDL_QueryTexture(picture, nullptr, nullptr, &tw, &th);
    source = {0, 0, tw, th};
    if (filled && image.fillMethod() == FillMethod::Horizontal)
    {
        // The rectangle and the source shrink together, so the picture is cut off and not
        // squeezed: at fill 0.25 a picture 200 wide shows its left 50 columns.
        part.width *= fill;
        source.w = static_cast<int>(std::lround(tw * fill));
    }
    else if (filled && image.fillMethod() == FillMethod::Vertical)
    {
        part.height *= fill; // from the bottom up
        source.h = static_cast<int>(std::lround(th * fill));
        // Picture rows count from the top, so the lower part needs an offset: 200 rows at fill
        // 0.25 show rows 150 to 199.
        source.y = th - source.h;
    }
    if (picture)
    {
        // The texture is shared by everything that shows this sprite and keeps the last modulation
        // set on it, so colour and alpha are set again before each copy.
        SDL_SetTextureColorMod(picture, Channel(c.r), Channel(c.g), Channel(c.b));
        SDL_SetTextureAlphaMod(picture, Channel(c.a));
        SDL_FRect to = ToSdl(window_.ToWindow(part));
        SDL_RenderCopyF(r, picture, &source, &to);
        return;
    }
    // Unpainted: a flat colour; the sprite's name on it unless a label of its own says what it is,
    // which then reads on a darker shade of the colour.
    if (HasLabel(image))
    {
        FillRect(part, {c.r * 0.3f, c.g * 0.3f, c.b * 0.3f, c.a});
        return;
    }
    // Only the filled part is coloured, while the name is laid out over the whole rectangle and
    // does not move or shrink as the fill changes.
    FillRect(part, c);
    // An icon too small for its name to read stays a plain patch.
    if (!image.sprite().empty() && std::min(drawn.width, drawn.height) >= 2 * kNameFontSize)
        DrawName(image, drawn);
}

bool WindowPainter::HasLabel(const Image& image) const
{
    // Text that is disabled, empty or fully transparent does not count as a label, so the image
    // still gets its name.
    auto shows = [](const GameObject* o)
    {
        if (!Usable(o)) return false;
        const Text* t = o->GetComponent<Text>();
        return t && t->IsActiveAndEnabled() && !t->text().empty() && t->color().a > 0;
    };
    const GameObject& o = image.gameObject();
    if (shows(&o)) return true;
    for (std::size_t i = 0; i < o.childCount(); ++i)
        if (shows(o.child(i))) return true;
    return false;
}

// Builds the name once per sprite and caches it; map nodes do not move, so the returned reference
// survives later insertions. "BigRed_icon" becomes "Big Red icon". A space goes in only between a
// lower-case and an upper-case letter, so "HPBar" stays whole.
const std::string& WindowPainter::ShownName(const std::string& sprite)
{
    auto [it, added] = names_.try_emplace(sprite);
    if (!added) return it->second;
    std::string& shown = it->second;
    for (std::size_t i = 0; i < sprite.size(); ++i)
    {
        const char ch = sprite[i];
        const bool wordStart = i > 0 && std::isupper(static_cast<unsigned char>(ch)) &&
                               std::islower(static_cast<unsigned char>(sprite[i - 1]));
        if (wordStart) shown += ' ';
        shown += ch == '_' ? ' ' : ch;
    }
    return shown;
}

// Uses the label itself as the cache key, so each label keeps one texture that follows its
// changes.
void WindowPainter::DrawLabel(const Text& text)
{
    Color c = text.color();
    RectTransform* rect = text.rectTransform();
    if (c.a <= 0 || !rect || text.text().empty()) return;
    float scale = window_.scale();
    Rect w = window_.ToWindow(rect->worldRect());
    TextRequest request;
    request.text = &text.text();
    request.rich = text.richText();
    request.font = text.font();
    // Auto-size hands over the largest size and a floor: sizes 20 to 40 at window scale 0.5 ask
    // for 20 with a minimum of 10. A minimum of 0 turns the search off.
    request.pixelSize = (text.autoSize() ? text.fontSizeMax() : text.fontSize()) * scale;
    request.minPixelSize = text.autoSize() ? text.fontSizeMin() * scale : 0;
    request.runScale = scale;
    request.color = c;
    request.width = static_cast<int>(std::lround(w.width));
    request.height = static_cast<int>(std::lround(w.height));
    request.alignment = text.alignment();
    const TextTexture& t = texts_.Get(&text, request, world_.frameCount());
    if (!t.texture) return;
    SDL_SetTextureAlphaMod(t.texture, Channel(c.a));
    float down = VerticalFraction(text.alignment());
    // Horizontal alignment is already inside the texture, so x is the box's left edge; only the
    // spare height is shared out here. Text taller than its box makes that negative: 60 in a box
    // of 40 at fraction 0.5 starts 10 above it.
    SDL_FRect to{w.x, w.y + (w.height - static_cast<float>(t.height)) * down, static_cast<float>(t.width),
                 static_cast<float>(t.height)};
    SDL_RenderCopyF(window_.renderer(), t.texture, nullptr, &to);
}

void WindowPainter::DrawSprites()
{
    Screen& screen = Screen::For(world_);
    SpriteTable& table = SpriteTable::For(world_);
    for (const SpriteItem& item : sprites_)
    {
        const SpriteRenderer& sprite = *item.sprite;
        const Transform& t = sprite.gameObject().transform();
        Vec3 p = t.position();
        Vec3 scale = t.lossyScale();
        const SpriteInfo* info = table.Find(sprite.sprite);
        // A sprite missing from the table counts as one world unit square, 100 x 100 pixels.
        Vec2 size = info ? info->size : Vec2{kPixelsPerUnit, kPixelsPerUnit};
        // Turns a centre in world units into a lower-left corner: on a 1080 x 1920 screen,
        // position (1, 2) with size 100 x 100 and scale 1 starts at (590, 1110).
        Rect r{static_cast<float>(screen.width()) / 2 + p.x * kPixelsPerUnit - size.x * scale.x / 2,
               static_cast<float>(screen.height()) / 2 + p.y * kPixelsPerUnit - size.y * scale.y / 2,
               size.x * scale.x, size.y * scale.y};
        if (SDL_Texture* picture = sprite.sprite.empty() ? nullptr : Picture(sprite.sprite))
        {
            SDL_SetTextureColorMod(picture, Channel(sprite.color.r), Channel(sprite.color.g),
                                   Channel(sprite.color.b));
            SDL_SetTextureAlphaMod(picture, Channel(sprite.color.a));
            SDL_FRect to = ToSdl(window_.ToWindow(r));
            SDL_RenderCopyF(window_.renderer(), picture, nullptr, &to);
        }
        else
            FillRect(r, sprite.color);
    }
}

void WindowPainter::DrawCaptions()
{
    const Caption* shown = nullptr;
    TimelineSystem::For(world_).ForEachDirector(
        [&shown](const PlayableDirector& d)
        {
            // A paused timeline (a puzzle's idle once an option was picked) says no more.
            if (!d.IsActiveAndEnabled() || d.state() != PlayState::Playing) return;
            // Each match replaces the one before, so with several captioned timelines playing the
            // last one visited is shown.
            if (const Caption* c = d.CurrentCaption()) shown = c;
        });
    if (!shown) return;
    const std::string& line = !shown->IsLocalised() ? shown->text
                              : captionText_        ? captionText_(*shown)
                                                    : shown->key;
    if (line.empty()) return;
    Rect band = CaptionRect();
    FillRect(band, {0, 0, 0, 0.55f});
    // The painter itself is the cache key, which gives captions a single texture that is remade
    // when the line changes.
    DrawLine(this, line, band, kCaptionFontSize, {1, 1, 1, 1});
}

// Draws one centred line of rich text, shrinking to 60% of its size if needed: 44 may go down to
// 26.4. Lines shown in the same frame need different owners; sharing one would remake the texture
// on each call.
void WindowPainter::DrawLine(const void* owner, const std::string& line, Rect screenRect, float fontSize,
                             Color color)
{
    float scale = window_.scale();
    Rect w = window_.ToWindow(screenRect);
    TextRequest request;
    request.text = &line;
    request.pixelSize = fontSize * scale;
    request.minPixelSize = fontSize * 0.6f * scale;
    request.runScale = scale;
    request.color = color;
    request.width = static_cast<int>(std::lround(w.width * 0.9f));
    request.height = static_cast<int>(std::lround(w.height));
    request.alignment = Alignment::MiddleCenter;
    const TextTexture& t = texts_.Get(owner, request, world_.frameCount());
    if (!t.texture) return;
    SDL_SetTextureAlphaMod(t.texture, 255);
    SDL_FRect to{w.x + (w.width - static_cast<float>(t.width)) / 2,
                 w.y + (w.height - static_cast<float>(t.height)) / 2, static_cast<float>(t.width),
                 static_cast<float>(t.height)};
    SDL_RenderCopyF(window_.renderer(), t.texture, nullptr, &to);
}

// On a 1080 x 1920 screen this is x 108, y 672, 864 wide and 576 high.
Rect WindowPainter::ModalRect() const
{
    Screen& screen = Screen::For(world_);
    float wide = static_cast<float>(screen.width()), high = static_cast<float>(screen.height());
    return {wide * 0.1f, high * 0.35f, wide * 0.8f, high * 0.3f};
}

void WindowPainter::DrawModal(const std::string& title, const std::string& line)
{
    Screen& screen = Screen::For(world_);
    FillRect({0, 0, static_cast<float>(screen.width()), static_cast<float>(screen.height())},
             {0, 0, 0, 0.8f});
    Rect panel = ModalRect();
    FillRect(panel, {0.16f, 0.18f, 0.27f, 1});
    // The title in the upper half (screen y is up), the line in the lower.
    DrawLine(&modalTitle_, title, {panel.x, panel.y + panel.height / 2, panel.width, panel.height / 2},
             kCaptionFontSize * 1.4f, {1, 1, 1, 1});
    DrawLine(&modalLine_, line, {panel.x, panel.y, panel.width, panel.height / 2}, kCaptionFontSize,
             {1, 0.85f, 0.4f, 1});
}

void WindowPainter::DrawGui()
{
    ImGuiLayer& gui = ImGuiLayer::For(world_);
    // Draw data stays available after its pass, so the pass number tells new data from data
    // already drawn.
    if (gui.passCount() == guiPass_ || !gui.drawData()) return; // no pass this frame
    guiPass_ = gui.passCount();
    if (!guiUp_) return;
    ImGui::SetCurrentContext(gui.context());
    // The GUI works in screen pixels; the renderer's scale maps them into the window. Its text keeps
    // the font's own pixel size in the window (from the next pass on), so it stays readable.
    ImGui::GetIO().FontGlobalScale = window_.scale() > 0 ? 1 / window_.scale() : 1;
    SDL_RenderSetScale(window_.renderer(), window_.scale(), window_.scale());
    ImGui_ImplSDLRenderer_RenderDrawData(gui.drawData());
    // The other draw methods pass window pixels, which a scale left in place would scale a second
    // time.
    SDL_RenderSetScale(window_.renderer(), 1, 1);
}

} // namespace Engine
