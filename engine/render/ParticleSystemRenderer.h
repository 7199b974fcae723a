#pragma once
// The renderer beside a ParticleSystem, holding the material its particles would be drawn with.
// Authored with the Renderer fields.

#include "engine/render/Renderer.h"

namespace Engine
{

class ParticleSystemRenderer : public Renderer
{
};

} // namespace Engine
