#pragma once
// The immediate-mode GUI pass of a world (Dear ImGui), run in the frame's GUI step.
//
// Each pass feeds the GUI the screen size, the frame's unscaled delta and the mouse from the
// Input service, then calls the registered callbacks in the order they were added, each inside
// the frame so it can open windows and widgets. A callback whose owner is dead is dropped; one
// whose owner is not active and enabled is skipped. An exception from a callback is logged, the
// windows it left open are closed, and the pass goes on. With no callback registered the pass is
// skipped.
//
// No drawing back end is needed: the draw data of the last pass waits for one (drawData()), and
// the font atlas is built once, its pixels kept for the back end to upload. GUI coordinates are
// pixels from the top-left corner, y down: the mouse's screen position is flipped on the way in.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/World.h"

#include <cstdint>
#include <functional>
#include <vector>

struct ImGuiContext;
struct ImDrawData;

namespace Engine
{

class Input;
class Screen;

class ImGuiLayer : public FrameSystem
{
public:
    using CallbackId = std::uint64_t;

    explicit ImGuiLayer(World& world);
    ~ImGuiLayer() override;
    ImGuiLayer(const ImGuiLayer&) = delete;
    ImGuiLayer& operator=(const ImGuiLayer&) = delete;

    static ImGuiLayer& For(World& world);

    // With `wanted`, the callback takes part in a pass only while it answers true (an overlay that
    // is hidden); a frame in which no callback takes part has no pass at all, which saves the GUI
    // frame's set-up on every frame of the game.
    CallbackId Add(Handle<Component> owner, std::function<void()> draw, std::function<bool()> wanted = {});
    // The same for an overlay shown while a flag is set: a frame reads the flag, with no call while
    // it is clear. `hidden`, if given, runs once in the first frame that finds the flag clear after
    // one found it set, as `wanted` would have on seeing it clear. The flag is read only while the
    // owner lives, so it may be one of the owner's fields.
    CallbackId AddShownWhile(Handle<Component> owner, std::function<void()> draw, const bool& shown,
                             std::function<void()> hidden = {});
    // Removing an unknown or removed id does nothing.
    void Remove(CallbackId id);
    std::size_t callbackCount() const { return callbacks_.size(); }

    // RGBA, 8 bits a channel, row by row from the top.
    int fontTextureWidth() const { return fontWidth_; }
    int fontTextureHeight() const { return fontHeight_; }
    const std::vector<unsigned char>& fontTexturePixels() const { return fontPixels_; }

    ImGuiContext* context() const { return context_; }
    // The last pass's draw lists; null before the first pass.
    ImDrawData* drawData() const;
    std::int64_t passCount() const { return passes_; }

    void OnGui() override;

private:
    struct Callback
    {
        CallbackId id;
        Handle<Component> owner;
        std::function<void()> draw;
        std::function<bool()> wanted;
        const bool* shown = nullptr; // with AddShownWhile
        std::function<void()> hidden;
        bool seenShown = false;
        bool Wanted()
        {
            if (shown) return seenShown = *shown;
            return !wanted || wanted();
        }
    };
    [[gnu::noinline]] void DropDead();
    // The flag of callback `i` was found clear after it was found set.
    [[gnu::noinline]] void Hidden(std::size_t i);
    [[gnu::noinline]] void Pass();
    void Feed();
    void RunCallbacks();

    World& world_;
    Input& input_;
    Screen& screen_;
    ImGuiContext* context_ = nullptr;
    std::vector<Callback> callbacks_;
    std::vector<CallbackId> passIds_;
    CallbackId nextId_ = 1;
    std::vector<unsigned char> fontPixels_;
    int fontWidth_ = 0;
    int fontHeight_ = 0;
    std::int64_t passes_ = 0;
};

} // namespace Engine
