#pragma once
// The screen a world draws to: its size in pixels and the safe area (the part no notch or rounded
// corner covers). Settable, for tests and for the window back end. Default: 1080 x 1920 portrait.

#include "engine/core/Math.h"

namespace Engine
{

class World;

class Screen
{
public:
    explicit Screen(World& world) : world_(world) {}

    static Screen& For(World& world);

    int width() const { return width_; }
    int height() const { return height_; }
    Vec2 size() const { return {static_cast<float>(width_), static_cast<float>(height_)}; }
    // Pixels, origin bottom-left, like every screen position.
    Rect safeArea() const { return safeArea_; }

    // The safe area becomes the whole screen; root rectangles follow the new size at once.
    void SetSize(int width, int height);
    void SetSafeArea(Rect area) { safeArea_ = area; }

private:
    World& world_;
    int width_ = 1080;
    int height_ = 1920;
    Rect safeArea_{0, 0, 1080, 1920};
};

} // namespace Engine
