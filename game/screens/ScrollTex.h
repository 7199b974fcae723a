#pragma once
// Scrolls the main texture of its object's renderer with the game's scaled time.

#include "engine/core/Component.h"

namespace GameUI
{

class ScrollTex : public Engine::Component
{
public:
    float ScrollX = 0.5f;
    float ScrollY = 0.5f;

    template <class V> void Fields(V& v)
    {
        v("ScrollX", ScrollX);
        v("ScrollY", ScrollY);
    }

    void Update() override;
};

} // namespace GameUI
