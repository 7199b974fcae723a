#pragma once
// Drawing state with no drawing behind it: a material's name, its shader's name and its float,
// colour and texture-offset properties, for code that swaps shaders or scrolls textures and tests
// that look at the result. An unset property reads as its default (0, white, no offset).
//
// An asset: authored as a file named after the material, properties by name:
//
//     {"type": "Engine.Material", "fields": {"shaderName": "UI/Default", "floats": {"_Glow": 0.5},
//      "colors": {"_Color": {"r": 1, "g": 1, "b": 1, "a": 0.5}}, "textureOffsets": {"_MainTex": {"x": 0.25,
//      "y": 0}}}}
//
// Renderers hold materials by std::shared_ptr; a loaded one is shared with the resources service.
// A copy (a renderer's own material) is a run-time material of its own.

#include "engine/core/Math.h"
#include "engine/data/SettingsAsset.h"

#include <map>
#include <string>
#include <string_view>

namespace Engine
{

class Material : public SettingsAsset
{
public:
    Material() = default;
    explicit Material(std::string name, std::string shaderName = {}) : shaderName_(std::move(shaderName))
    {
        SetName(std::move(name));
    }
    // Every property and the name; the copy is an asset of its own.
    Material(const Material& other)
        : SettingsAsset(), shaderName_(other.shaderName_), floats_(other.floats_), colors_(other.colors_),
          offsets_(other.offsets_)
    {
        SetName(other.name());
    }
    Material& operator=(const Material&) = delete;

    const std::string& shaderName() const { return shaderName_; }
    void SetShaderName(std::string shader) { shaderName_ = std::move(shader); }

    void SetFloat(std::string_view property, float value);
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    Color GetColor(std::string_view property) const;
    void SetTextureOffset(std::string_view property, Vec2 offset);
    Vec2 GetTextureOffset(std::string_view property) const;
    // Set as any kind.
    bool HasProperty(std::string_view property) const;

    // The conventional main colour and main texture.
    Color color() const { return GetColor("_Color"); }
    void SetColor(Color value) { SetColor("_Color", value); }
    Vec2 mainTextureOffset() const { return GetTextureOffset("_MainTex"); }
    void SetMainTextureOffset(Vec2 offset) { SetTextureOffset("_MainTex", offset); }

    template <class V> void Fields(V& v)
    {
        SettingsAsset::Fields(v);
        v("shaderName", shaderName_);
        v("floats", floats_);
        v("colors", colors_);
        v("textureOffsets", offsets_);
    }

private:
    std::string shaderName_;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vec2, std::less<>> offsets_;
};

} // namespace Engine
