#pragma once
// A renderer of one sprite, named, tinted by a colour whose alpha animations can drive.

#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

#include <string>

namespace Engine
{

class SpriteRenderer : public Renderer, public IAlphaTarget
{
public:
    std::string sprite;
    Color color;

    template <class V> void Fields(V& v)
    {
        Renderer::Fields(v);
        v("sprite", sprite);
        v("color", color);
    }

    float GetAlpha() const override { return color.a; }
    void SetAlpha(float alpha) override { color.a = alpha; }
};

} // namespace Engine
