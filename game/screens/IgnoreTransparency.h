#pragma once
// Makes the image on its object take clicks only on its fully opaque pixels.

#include "engine/core/Component.h"

namespace GameUI
{

class IgnoreTransparency : public Engine::Component
{
public:
    void Start() override;
};

} // namespace GameUI
