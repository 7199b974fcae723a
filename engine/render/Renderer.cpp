/*
 * Tracks whether the material pointer is shared or the renderer's own, and copies a shared one the
 * first time it is asked for as its own.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Material.h"

namespace Engine
{

void Renderer::OnFieldsApplied()
{
    if (!authoredMaterial_.empty()) SetSharedMaterial(authoredMaterial_.Shared());
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material)
{
    material_ = std::move(material);
    // Clearing the flag makes the next material() call copy again.
    own_ = false;
}

const std::shared_ptr<Material>& Renderer::material()
{
    if (!own_ && material_)
    {
        auto copy = std::make_shared<Material>(*material_);
        copy->SetName(material_->name() + " (Instance)");
        material_ = std::move(copy);
        own_ = true;
    }
    return material_;
}

void Renderer::SetMaterial(std::shared_ptr<Material> material)
{
    // Read before the move below, which leaves the parameter null.
    own_ = material != nullptr;
    material_ = std::move(material);
}

} // namespace Engine
