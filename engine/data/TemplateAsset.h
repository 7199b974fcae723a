#pragma once
// A template (prefab) file: the scene-file format with exactly one root object. The parsed text is
// kept; every instancing (TemplateInstancer) builds fresh objects from it.

#include "engine/data/Asset.h"

#include <nlohmann/json.hpp>

namespace Engine
{

class TemplateAsset : public Asset
{
public:
    explicit TemplateAsset(nlohmann::ordered_json document) : document_(std::move(document)) {}
    const nlohmann::ordered_json& document() const { return document_; }

private:
    nlohmann::ordered_json document_;
};

} // namespace Engine
