#pragma once
// A hidden full-screen panel listing the identifiers and switches of the analytics, attribution and
// ad services, for testers on a device. It opens after the build's pattern of eight taps on the
// left and right halves of the screen with the last one held for 3 s, and closes with its "X".
// The values are static fields that their writers fill; every instance draws the panel while
// `showMenu` is set. Drawn in the engine's immediate-mode GUI pass.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/gui/ImGuiLayer.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Engine
{
class Input;
}

class AnalyticsDebugMenu : public Engine::Component
{
public:
    struct Colour
    {
        float r = 0, g = 0, b = 0, a = 0;
    };
    // Pixels of one colour; stands in for a texture the panel's background is drawn with.
    struct Texture
    {
        int width = 0;
        int height = 0;
        std::vector<Colour> pixels;
    };

    static inline bool showMenu = false;
    static inline std::optional<std::string> AdvertisingID;
    static inline std::optional<std::string> AdjustAppToken;
    static inline bool AdjustSandbox = false;
    static inline std::optional<std::string> AdjustAdID;
    static inline std::optional<std::string> MaxSdkKey;
    static inline std::optional<std::string> MaxUserID;
    static inline std::optional<std::string> FirebaseID;
    static inline std::optional<std::string> DdnaUserID;
    static inline bool DdnaLive = false;
    // true: a tap on the left half. The build's access code to the panel: never shown or logged.
    static const std::array<bool, 8> ShareDebugLogInputPattern;

    static Texture MakeTex(int width, int height, Colour colour);

    // The row texts of the panel as drawn by the last GUI pass of this instance; empty when hidden.
    const std::vector<std::string>& DrawnRows() const { return drawnRows; }
    // The 11 row texts from the current values.
    static std::vector<std::string> RowTexts();

    Engine::Vec2 scroll;
    Texture tex;
    int debugInputPatternIndex = 0;
    float lastTouchTime = 0;

    void Start() override;
    void Update() override;

private:
    void OnGui();
    // Out of line: the idle frame's update and visibility test are a few tests each.
    [[gnu::noinline]] void FollowInput();
    [[gnu::noinline]] void FollowPattern(const Engine::Input& input);
    [[gnu::noinline]] void ForgetRows();

    Engine::ImGuiLayer::CallbackId guiId = 0;
    std::vector<std::string> drawnRows;
    Engine::Input* input_ = nullptr; // the world's, found at the first update
};
