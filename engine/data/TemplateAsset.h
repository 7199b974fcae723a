#pragma once
// A template (prefab) file: the scene-file format with exactly one root object. Its text is kept
// (or, made in code, its document); the first instancing (TemplateInstancer) reads it into a
// prototype that later instancings copy instead of reading it again.

#include "engine/data/Asset.h"

#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Engine
{

class TemplatePrototype;

class TemplateAsset : public Asset
{
public:
    explicit TemplateAsset(nlohmann::ordered_json document);
    // A text TakesText accepts; its document is parsed when first asked for.
    static std::unique_ptr<TemplateAsset> FromText(std::string text);
    // True when `text` is an object the JSON reader takes whole (JsonTextParser::TryParse) whose
    // "objects" (its last, if repeated) holds exactly one object: then its document is one the
    // template file's checks accept.
    static bool TakesText(std::string_view text);
    ~TemplateAsset() override;
    const nlohmann::ordered_json& document() const;
    // The file's text; empty for a template made from a document.
    const std::string& text() const { return text_; }

    // The instancer's cache: made from the document, so keeping it changes nothing the asset shows.
    TemplatePrototype* prototype() const { return prototype_.get(); }
    void KeepPrototype(std::unique_ptr<TemplatePrototype> prototype) const;
    // Counts the prototypes kept: tells whether the one in hand is still the asset's.
    std::uint64_t prototypeGeneration() const { return prototypeGeneration_; }

private:
    TemplateAsset() = default;

    std::string text_;
    mutable nlohmann::ordered_json document_;
    mutable bool parsed_ = true; // document_ holds the document
    mutable std::unique_ptr<TemplatePrototype> prototype_;
    mutable std::uint64_t prototypeGeneration_ = 0;
};

} // namespace Engine
