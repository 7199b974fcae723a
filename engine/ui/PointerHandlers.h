#pragma once
// What a pointer event carries, and the interfaces components implement to receive pointer
// events. The event system sends each event to the nearest object, from the one hit upward, that
// has an active and enabled component implementing the interface, and to every such component
// on it, in component order.

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace Engine
{

struct PointerEventData
{
    static constexpr int kMousePointer = -1;

    int pointerId = kMousePointer; // the finger id of a touch
    Vec2 position;                 // screen pixels, origin bottom-left
    Vec2 delta;                    // movement this frame
    Vec2 pressPosition;
    Handle<GameObject> hit;      // under the pointer now
    Handle<GameObject> pressHit; // under the pointer when it went down
    bool dragging = false;
};

class IPointerDownHandler
{
public:
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(const PointerEventData& e) = 0;
};

// Sent, on release, to the handler found from the object pressed.
class IPointerUpHandler
{
public:
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(const PointerEventData& e) = 0;
};

// Press and release on the same handler; not after a cancelled touch, nor after a drag that went
// to another handler.
class IPointerClickHandler
{
public:
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(const PointerEventData& e) = 0;
};

// Each frame the pointer moves while held, once it has moved the drag threshold from its press.
class IDragHandler
{
public:
    virtual ~IDragHandler() = default;
    virtual void OnDrag(const PointerEventData& e) = 0;
};

} // namespace Engine
