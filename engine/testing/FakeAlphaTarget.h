#pragma once
// Test support: an alpha target that only keeps the alpha it was given, for timelines and
// animators to drive.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine::Testing
{

class FakeImage : public Component, public IAlphaTarget
{
public:
    float GetAlpha() const override { return alpha; }
    void SetAlpha(float a) override { alpha = a; }
    float alpha = 1;
};

} // namespace Engine::Testing
