#pragma once
// A template (prefab) file: the scene-file format with exactly one root object. The parsed text is
// kept; the first instancing (TemplateInstancer) reads it into a prototype that later instancings
// copy instead of reading the text again.

#include "engine/data/Asset.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>

namespace Engine
{

class TemplatePrototype;

class TemplateAsset : public Asset
{
public:
    explicit TemplateAsset(nlohmann::ordered_json document);
    ~TemplateAsset() override;
    const nlohmann::ordered_json& document() const { return document_; }

    // The instancer's cache: made from the document, so keeping it changes nothing the asset shows.
    TemplatePrototype* prototype() const { return prototype_.get(); }
    void KeepPrototype(std::unique_ptr<TemplatePrototype> prototype) const;
    // Counts the prototypes kept: tells whether the one in hand is still the asset's.
    std::uint64_t prototypeGeneration() const { return prototypeGeneration_; }

private:
    nlohmann::ordered_json document_;
    mutable std::unique_ptr<TemplatePrototype> prototype_;
    mutable std::uint64_t prototypeGeneration_ = 0;
};

} // namespace Engine
