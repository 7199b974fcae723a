/*
 * Matches taps on the two screen halves against a fixed pattern and, once the last tap has been
 * held long enough, draws the static fields as rows of text over the whole screen. Update moves
 * one index along the pattern; an index past its end means the hold stage. Gesture and drawing
 * meet only in the static showMenu: the gesture sets it, the callback registered in Start draws
 * while it is set, and the close button clears it. Start makes the background texture before
 * registering that callback, because drawing reads its first pixel.
 */
#include "analytics/AnalyticsDebugMenu.h"

#include "engine/core/World.h"
#include "engine/data/ComponentRegistry.h"
#include "engine/input/Input.h"
#include "engine/ui/Screen.h"
#include "sdk/deltadna/DDNA.h"
#include "sdk/max/MaxSdk.h"

#include <array>
#include <imgui.h>

TOKIS_COMPONENT(AnalyticsDebugMenu, "AnalyticsDebugMenu", 0);

// The build's opening pattern (true: left half).
const std::array<bool, 8> AnalyticsDebugMenu::ShareDebugLogInputPattern = {true,  true,  false, true,
                                                                           false, false, true,  false};

namespace
{
constexpr float kTapGap = 0.5f;   // seconds allowed between two taps of the pattern
constexpr float kHoldTime = 3.0f; // seconds the last tap is held
constexpr float kRowHeight = 30;

// A value that was never set leaves the label alone, so the row keeps its place in the list.
std::string Row(const char* label, const std::optional<std::string>& value)
{
    return std::string(label) + value.value_or("");
}

ImU32 ToImColour(AnalyticsDebugMenu::Colour c)
{
    return ImGui::ColorConvertFloat4ToU32({c.r, c.g, c.b, c.a});
}
} // namespace

AnalyticsDebugMenu::Texture AnalyticsDebugMenu::MakeTex(int width, int height, Colour colour)
{
    Texture texture;
    texture.width = width;
    texture.height = height;
    // Both sides are widened before the multiplication, so the product is not computed in int.
    texture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), colour);
    return texture;
}

std::vector<std::string> AnalyticsDebugMenu::RowTexts()
{
    // The token row gives only the length: one asterisk per character, none when the token is
    // unset.
    return {
        Row("Advertising ID: ", AdvertisingID),
        "Adjust Token: " + std::string(AdjustAppToken ? AdjustAppToken->size() : 0, '*'),
        std::string("Adjust Sandbox: ") + (AdjustSandbox ? "True" : "False"),
        Row("Adjust Ad ID: ", AdjustAdID),
        Row("Max Key: ", MaxSdkKey),
        Row("Max UserID: ", MaxUserID),
        Row("Firebase: ", FirebaseID),
        Row("DDNA ID: ", DdnaUserID),
        std::string("DDNA Live: ") + (DdnaLive ? "True" : "False"),
        "Max SDK: " + MaxSdk::Version(),
        "Ddna SDK: " + DeltaDNA::DDNA::Instance().ClientVersion(),
    };
}

void AnalyticsDebugMenu::Start()
{
    tex = MakeTex(1, 1, {0, 0, 0, 0.98f});
    // Hidden, it draws nothing and its last rows go.
    guiId = Engine::ImGuiLayer::For(world()).AddShownWhile(
        GetHandle<Component>(), [this] { OnGui(); }, showMenu, [this] { ForgetRows(); });
}

void AnalyticsDebugMenu::ForgetRows()
{
    drawnRows.clear();
}

// The first update finds input_ still null and goes on to FollowInput, which looks it up; sleeping
// is possible from the second update on.
void AnalyticsDebugMenu::Update()
{
    // No pattern under way and nothing pressed: nothing to count or to time out until the input
    // changes, so the menu sleeps until then.
    if (Engine::Input* input = input_;
        input && debugInputPatternIndex == 0 && input->touches().empty() && !input->GetMouseButtonDown(0))
    {
        input->WakeOnInput(*this);
        SleepUpdates();
        return;
    }
    FollowInput();
}

void AnalyticsDebugMenu::FollowInput()
{
    if (!input_) input_ = &Engine::Input::For(world());
    if (debugInputPatternIndex == 0 && input_->touchCount() == 0 && !input_->GetMouseButtonDown(0)) return;
    FollowPattern(*input_);
}

// Runs in two stages. Below the pattern's size, each new press is compared with the next entry; at
// the size, all taps have matched and only the hold of the last one counts. Times are unscaled, so
// the game's time scale does not stretch the limits.
void AnalyticsDebugMenu::FollowPattern(const Engine::Input& input)
{
    const float now = static_cast<float>(world().clock().unscaledTime());
    const bool touch = input.touchCount() > 0;
    const Engine::Touch* first = touch ? &input.GetTouch(0) : nullptr;
    const bool pressed = input.GetMouseButtonDown(0) || (first && first->phase == Engine::TouchPhase::Began);
    if (debugInputPatternIndex < static_cast<int>(ShareDebugLogInputPattern.size()))
    {
        if (pressed)
        {
            // The gap is measured from press to press. After the last tap this same time is the
            // start of the hold.
            lastTouchTime = now;
            const Engine::Vec2 at = input.GetMouseButtonDown(0) ? input.mousePosition() : first->position;
            // Exactly half the width counts as right: on a 1080 wide screen 539 is left and 540 is
            // right. A mouse press takes precedence over a touch for the position.
            const bool left = at.x / static_cast<float>(Engine::Screen::For(world()).width()) < 0.5f;
            if (left == ShareDebugLogInputPattern[static_cast<std::size_t>(debugInputPatternIndex)])
                ++debugInputPatternIndex;
            else
                debugInputPatternIndex = 0;
        }
        else if (now - lastTouchTime > kTapGap)
            debugInputPatternIndex = 0;
        return;
    }
    // A finger that rests or moves still counts as held; only its end or cancellation lets go.
    const bool held = input.GetMouseButton(0) || (first && first->phase != Engine::TouchPhase::Ended &&
                                                  first->phase != Engine::TouchPhase::Canceled);
    if (!held)
    {
        debugInputPatternIndex = 0;
        return;
    }
    // The index goes back to 0 on opening, so the finger still down does not go on with the hold
    // stage.
    if (now - lastTouchTime > kHoldTime)
    {
        showMenu = true;
        debugInputPatternIndex = 0;
    }
}

void AnalyticsDebugMenu::OnGui()
{
    if (!showMenu)
    {
        drawnRows.clear();
        return;
    }
    const Engine::Screen& screen = Engine::Screen::For(world());
    const float width = static_cast<float>(screen.width());
    const float height = static_cast<float>(screen.height());
    // Screen rectangles have their origin bottom-left; the GUI's is top-left.
    const Engine::Rect safe = screen.safeArea();
    // Turns the safe area's top edge into a distance from the top: with height 1920, y 60 and
    // height 1800 it gives 1920 - 1860 = 60.
    const ImVec2 safeMin(safe.x, height - (safe.y + safe.height));
    const ImVec2 content(safe.width * 0.95f, safe.height * 0.95f);

    ImGui::SetNextWindowPos({0, 0});
    ImGui::SetNextWindowSize({width, height});
    // The window's own background is transparent, so the panel shows only the rectangle drawn
    // below, inset by 15 pixels. This colour and the padding stay pushed until the end, so they
    // hold for the close button's window too.
    ImGui::PushStyleColor(ImGuiCol_WindowBg, IM_COL32(0, 0, 0, 0));
    ImGui::PushStyleVar(ImGuiStyleVar_WindowPadding, {0, 0});
    ImGui::Begin("AnalyticsDebugMenu", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::GetWindowDrawList()->AddRectFilled({15, 15}, {width - 15, height - 15},
                                              ToImColour(tex.pixels.at(0)));

    ImGui::SetCursorScreenPos(safeMin);
    ImGui::PushStyleColor(ImGuiCol_ChildBg, IM_COL32(0, 0, 0, 255));
    ImGui::SetNextWindowContentSize(content);
    ImGui::BeginChild("rows", {safe.width, safe.height}, false, ImGuiWindowFlags_HorizontalScrollbar);
    drawnRows = RowTexts();
    // Rows in the scroll view's own coordinates: 5 % in from the safe area's left and top.
    const float rowX = 0.05f * safe.width;
    // For a safe area 1080 wide, rows start at 54 and are 972 - 25 = 947 wide.
    const float rowWidth = 0.9f * safe.width - 25;
    ImGui::PushStyleColor(ImGuiCol_Text, IM_COL32(255, 255, 255, 255));
    ImGui::PushStyleColor(ImGuiCol_FrameBg, IM_COL32(0, 0, 0, 0));
    for (std::size_t i = 0; i < drawnRows.size(); ++i)
    {
        ImGui::SetCursorPos({rowX, 0.05f * safe.height + kRowHeight * static_cast<float>(i)});
        ImGui::SetNextItemWidth(rowWidth);
        // A fresh copy each pass: whatever is typed into a row is dropped.
        std::array<char, 256> buffer{};
        // Copies at most 255 characters; the zeroed buffer supplies the terminator, and longer
        // texts are cut.
        drawnRows[i].copy(buffer.data(), buffer.size() - 1);
        // All the fields share one label, so the row index is what gives each its own identity in
        // the GUI.
        ImGui::PushID(static_cast<int>(i));
        ImGui::InputText("##row", buffer.data(), buffer.size());
        ImGui::PopID();
    }
    ImGui::PopStyleColor(2);
    // Must be read before EndChild, while the child is still the current window.
    scroll = {ImGui::GetScrollX(), ImGui::GetScrollY()};
    ImGui::EndChild();
    ImGui::PopStyleColor();

    ImGui::End();

    // A window of its own, so the scroll view under it never takes its clicks.
    ImGui::SetNextWindowPos({width - 60, 25});
    ImGui::SetNextWindowSize({40, 40});
    ImGui::Begin("AnalyticsDebugMenuClose", nullptr,
                 ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings);
    ImGui::PushStyleColor(ImGuiCol_Button, IM_COL32(128, 128, 128, 255));
    // The flag is static, so one click closes the panel of every instance.
    if (ImGui::Button("X", {40, 40})) showMenu = false;
    ImGui::PopStyleColor();
    ImGui::End();
    ImGui::PopStyleVar();
    ImGui::PopStyleColor();
}
