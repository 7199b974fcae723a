#pragma once
// One finger on the screen as the input step saw it this frame.

#include "engine/core/Math.h"

namespace Engine
{

enum class TouchPhase
{
    Began,      // down this frame
    Moved,      // down and moved this frame
    Stationary, // down and still this frame
    Ended,      // lifted this frame; gone next frame
    Canceled    // taken away by the system this frame (not a release); gone next frame
};

const char* ToString(TouchPhase phase);

struct Touch
{
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;      // screen pixels, origin bottom-left
    Vec2 deltaPosition; // movement since the previous frame
};

} // namespace Engine
