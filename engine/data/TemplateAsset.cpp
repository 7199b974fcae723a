#include "engine/data/TemplateAsset.h"

#include "engine/data/TemplatePrototype.h"

namespace Engine
{

TemplateAsset::TemplateAsset(nlohmann::ordered_json document) : document_(std::move(document)) {}

TemplateAsset::~TemplateAsset() = default;

void TemplateAsset::KeepPrototype(std::unique_ptr<TemplatePrototype> prototype) const
{
    prototype_ = std::move(prototype);
    ++prototypeGeneration_;
}

} // namespace Engine
