#include "engine/gui/ImGuiLayer.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/ui/Screen.h"

#include <algorithm>
#include <cfloat>
#include <cstdarg>
#include <cstdio>
#include <imgui.h>
#include <imgui_internal.h>

namespace Engine
{
namespace
{

// Makes `context` current for a scope: several worlds may each have their own GUI.
class ContextScope
{
public:
    explicit ContextScope(ImGuiContext* context) : previous_(ImGui::GetCurrentContext())
    {
        ImGui::SetCurrentContext(context);
    }
    ~ContextScope() { ImGui::SetCurrentContext(previous_); }
    ContextScope(const ContextScope&) = delete;
    ContextScope& operator=(const ContextScope&) = delete;

private:
    ImGuiContext* previous_;
};

void LogRecovery(void*, const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    Log::Warning("GUI: a callback left this open; closed: {0}", text);
}

} // namespace

ImGuiLayer::ImGuiLayer(World& world) : world_(world), input_(Input::For(world)), screen_(Screen::For(world))
{
    ImGuiContext* previous = ImGui::GetCurrentContext();
    context_ = ImGui::CreateContext();
    ImGui::SetCurrentContext(context_);
    ImGuiIO& io = ImGui::GetIO();
    io.IniFilename = nullptr; // no settings file: runs must not depend on earlier ones
    io.LogFilename = nullptr;
    io.Fonts->AddFontDefault();
    unsigned char* pixels = nullptr;
    io.Fonts->GetTexDataAsRGBA32(&pixels, &fontWidth_, &fontHeight_);
    fontPixels_.assign(pixels, pixels + static_cast<std::size_t>(fontWidth_) *
                                            static_cast<std::size_t>(fontHeight_) * 4);
    io.Fonts->SetTexID(reinterpret_cast<ImTextureID>(static_cast<std::intptr_t>(1)));
    io.Fonts->ClearTexData();
    ImGui::SetCurrentContext(previous);
    world_.AddSystem(this);
}

ImGuiLayer::~ImGuiLayer()
{
    world_.RemoveSystem(this);
    ImGuiContext* previous = ImGui::GetCurrentContext();
    ImGui::DestroyContext(context_);
    if (previous != context_) ImGui::SetCurrentContext(previous);
}

ImGuiLayer& ImGuiLayer::For(World& world)
{
    return world.Service<ImGuiLayer>();
}

ImGuiLayer::CallbackId ImGuiLayer::Add(Handle<Component> owner, std::function<void()> draw,
                                       std::function<bool()> wanted)
{
    CallbackId id = nextId_++;
    callbacks_.push_back({id, owner, std::move(draw), std::move(wanted), nullptr, {}, false});
    return id;
}

ImGuiLayer::CallbackId ImGuiLayer::AddShownWhile(Handle<Component> owner, std::function<void()> draw,
                                                 const bool& shown, std::function<void()> hidden)
{
    CallbackId id = nextId_++;
    callbacks_.push_back({id, owner, std::move(draw), {}, &shown, std::move(hidden), false});
    return id;
}

void ImGuiLayer::Remove(CallbackId id)
{
    std::erase_if(callbacks_, [id](const Callback& c) { return c.id == id; });
}

ImDrawData* ImGuiLayer::drawData() const
{
    if (passes_ == 0) return nullptr;
    ContextScope scope(context_);
    return ImGui::GetDrawData();
}

void ImGuiLayer::Feed()
{
    ImGuiIO& io = ImGui::GetIO();
    io.DisplaySize = {static_cast<float>(screen_.width()), static_cast<float>(screen_.height())};
    io.DeltaTime = std::max(static_cast<float>(world_.clock().unscaledDeltaTime()), 1e-5f);
    if (input_.mousePresent())
    {
        Vec2 p = input_.mousePosition();
        io.MousePos = {p.x, static_cast<float>(screen_.height()) - p.y};
    }
    else
        io.MousePos = {-FLT_MAX, -FLT_MAX};
    for (int b = 0; b < Input::kMouseButtons; ++b)
        io.MouseDown[b] = input_.GetMouseButton(b);
    Vec2 wheel = input_.mouseScrollDelta();
    io.MouseWheel = wheel.y;
    io.MouseWheelH = wheel.x;
}

void ImGuiLayer::RunCallbacks()
{
    // The pass's callbacks, fixed before any runs; the list keeps its capacity between passes.
    std::vector<CallbackId>& ids = passIds_;
    ids.clear();
    for (const Callback& c : callbacks_)
        ids.push_back(c.id);
    for (CallbackId id : ids)
    {
        auto it = std::find_if(callbacks_.begin(), callbacks_.end(),
                               [id](const Callback& c) { return c.id == id; });
        if (it == callbacks_.end()) continue; // removed by an earlier callback
        Component* owner = it->owner.Get();
        if (!owner)
        {
            callbacks_.erase(it);
            continue;
        }
        if (!owner->IsActiveAndEnabled() || !it->Wanted()) continue;
        std::function<void()> draw = it->draw; // the callback may remove itself
        world_.Guard("GUI callback", owner, draw);
        ImGui::ErrorCheckEndFrameRecover(LogRecovery);
    }
}

void ImGuiLayer::OnGui()
{
    // One walk over the few callbacks there are, asking each in turn whether it wants a pass, as
    // if the callbacks of dead owners had gone first: when one is met, they go then (all of them,
    // so the live ones before it keep their places) and the walk goes on where it was. A clear
    // flag is passed over at the cost of its owner check and its load. The pass itself is out of line, so a
    // frame without one pays for this walk only.
    for (std::size_t i = 0; i < callbacks_.size(); ++i)
    {
        Callback* c = &callbacks_[i];
        // The flag is the owner's: it is read only while the owner lives.
        if (c->shown && c->owner.Alive() && !*c->shown) [[likely]]
        {
            if (c->seenShown) [[unlikely]]
                Hidden(i--); // its place is met again: the call may have changed the list
            continue;
        }
        if (!c->owner.Alive()) [[unlikely]]
        {
            DropDead();
            --i; // the one now in its place is met next
            continue;
        }
        if (c->Wanted())
        {
            if (std::any_of(callbacks_.begin() + static_cast<std::ptrdiff_t>(i) + 1, callbacks_.end(),
                            [](const Callback& d) { return !d.owner.Alive(); }))
                DropDead();
            Pass();
            return;
        }
    }
}

void ImGuiLayer::Hidden(std::size_t i)
{
    Callback& c = callbacks_[i];
    c.seenShown = false;
    Component* owner = c.owner.Get();
    if (!owner)
    {
        DropDead();
        return;
    }
    if (!c.hidden) return;
    std::function<void()> hidden = c.hidden; // the callback may remove itself
    world_.Guard("GUI hidden callback", owner, hidden);
}

void ImGuiLayer::DropDead()
{
    std::erase_if(callbacks_, [](const Callback& d) { return !d.owner.Alive(); });
}

void ImGuiLayer::Pass()
{
    ContextScope scope(context_);
    Feed();
    ImGui::NewFrame();
    RunCallbacks();
    ImGui::Render();
    ++passes_;
}

} // namespace Engine
